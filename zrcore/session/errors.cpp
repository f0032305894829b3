#include "errors.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "attributes.h"
#include "session.h"
#include "visa_library.h"

namespace {

struct ZrStatusRow {
  ViStatus code;
  const char* message;
};

// The core's messages, in lookup order (the first row with a code wins).
constexpr ZrStatusRow kCoreStatusTable[] = {
    {.code = static_cast<ViStatus>(0x00000000), .message = "The call was successful."},
    {.code = static_cast<ViStatus>(0xBFFC0000), .message = "Unrecoverable failure."},
    {.code = static_cast<ViStatus>(0xBFFC0101), .message = "Instrument error detected."},
    {.code = static_cast<ViStatus>(0xBFFC0102), .message = "File could not be opened."},
    {.code = static_cast<ViStatus>(0xBFFC0103), .message = "File is being read."},
    {.code = static_cast<ViStatus>(0xBFFC0104), .message = "File is being modified."},
    {.code = static_cast<ViStatus>(0xBFFC0105), .message = "Driver module file not found."},
    {.code = static_cast<ViStatus>(0xBFFC0106), .message = "Cannot open driver module file for reading."},
    {.code = static_cast<ViStatus>(0xBFFC0107), .message = "Driver module has invalid file format or contains invalid data."},
    {.code = static_cast<ViStatus>(0xBFFC0108), .message = "Driver module contains undefined references."},
    {.code = static_cast<ViStatus>(0xBFFC0109), .message = "Cannot find function in driver module."},
    {.code = static_cast<ViStatus>(0xBFFC000A), .message = "Failure loading driver module."},
    {.code = static_cast<ViStatus>(0xBFFC000B), .message = "The path name is invalid."},
    {.code = static_cast<ViStatus>(0xBFFC000C), .message = "Attribute ID not recognized."},
    {.code = static_cast<ViStatus>(0xBFFC000D), .message = "Attribute is read-only."},
    {.code = static_cast<ViStatus>(0xBFFC000E), .message = "Attribute is write-only."},
    {.code = static_cast<ViStatus>(0xBFFC000F), .message = "Invalid parameter."},
    {.code = static_cast<ViStatus>(0xBFFC0010), .message = "Invalid value for parameter or property."},
    {.code = static_cast<ViStatus>(0xBFFC0111), .message = "Function or method not supported."},
    {.code = static_cast<ViStatus>(0xBFFC0112), .message = "Attribute or property not supported."},
    {.code = static_cast<ViStatus>(0xBFFC0013), .message = "The enumeration value for the parameter is not supported."},
    {.code = static_cast<ViStatus>(0xBFFC006B), .message = "The selected session type is not supported."},
    {.code = static_cast<ViStatus>(0xBFFC0014), .message = "Invalid Type."},
    {.code = static_cast<ViStatus>(0xBFFC0015), .message = "The attribute and function parameter types do not match."},
    {.code = static_cast<ViStatus>(0xBFFC0016), .message = "The specified attribute already has a value waiting to be updated."},
    {.code = static_cast<ViStatus>(0xBFFC0017), .message = "The specified item already exists."},
    {.code = static_cast<ViStatus>(0xBFFC0018), .message = "Not a valid configuration."},
    {.code = static_cast<ViStatus>(0xBFFC0019), .message = "The requested item or value does not exist or is not available."},
    {.code = static_cast<ViStatus>(0xBFFC001A), .message = "The requested attribute value not known and cannot be determined."},
    {.code = static_cast<ViStatus>(0xBFFC001B), .message = "There is no range table for this attribute."},
    {.code = static_cast<ViStatus>(0xBFFC001C), .message = "The range table is invalid."},
    {.code = static_cast<ViStatus>(0xBFFC001D), .message = "A connection to the instrument has not been initialized."},
    {.code = static_cast<ViStatus>(0xBFFC001E), .message = "The class instrument driver has encountered underspecified instrument configurations that limit interchangeability."},
    {.code = static_cast<ViStatus>(0xBFFC001F), .message = "No channel table has been built for the session. The instrument driver must call ZrCore_BuildChannelTable in its ZrInit function."},
    {.code = static_cast<ViStatus>(0xBFFC0020), .message = "Channel or repeated capability name specified is not valid for the instrument."},
    {.code = static_cast<ViStatus>(0xBFFC0021), .message = "Unable to allocate system resource."},
    {.code = static_cast<ViStatus>(0xBFFC0022), .message = "Permission to access file was denied."},
    {.code = static_cast<ViStatus>(0xBFFC0023), .message = "Too many files opened."},
    {.code = static_cast<ViStatus>(0xBFFC0024), .message = "Unable to create temporary file in target directory."},
    {.code = static_cast<ViStatus>(0xBFFC0025), .message = "All temporary file-names already used in target directory."},
    {.code = static_cast<ViStatus>(0xBFFC0026), .message = "Disk is full."},
    {.code = static_cast<ViStatus>(0xBFFC0027), .message = "Configuration file was not found on disk."},
    {.code = static_cast<ViStatus>(0xBFFC0028), .message = "Cannot open configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC0029), .message = "Error reading configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC002A), .message = "Invalid ViInt32 value in configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC002B), .message = "Invalid ViReal64 value in configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC002C), .message = "Invalid ViBoolean value in configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC002D), .message = "Entry missing from configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC002E), .message = "Initialization failed in driver DLL."},
    {.code = static_cast<ViStatus>(0xBFFC002F), .message = "Driver module could not be loaded because of an unresolved external reference."},
    {.code = static_cast<ViStatus>(0xBFFC0030), .message = "Cannot find CVI Run-Time Engine."},
    {.code = static_cast<ViStatus>(0xBFFC0031), .message = "Cannot open CVI Run-Time Engine."},
    {.code = static_cast<ViStatus>(0xBFFC0032), .message = "CVI Run-Time Engine has invalid format."},
    {.code = static_cast<ViStatus>(0xBFFC0033), .message = "CVI Run-Time Engine is missing one or more required functions."},
    {.code = static_cast<ViStatus>(0xBFFC0034), .message = "CVI Run-Time Engine initialization failed, probably because of insufficient memory."},
    {.code = static_cast<ViStatus>(0xBFFC0035), .message = "CVI Run-Time Engine could not be loaded because of an unresolved external reference."},
    {.code = static_cast<ViStatus>(0xBFFC0036), .message = "Failure loading CVI Run-Time Engine."},
    {.code = static_cast<ViStatus>(0xBFFC0037), .message = "Cannot open DLL to read exports."},
    {.code = static_cast<ViStatus>(0xBFFC0038), .message = "DLL file is corrupt."},
    {.code = static_cast<ViStatus>(0xBFFC0039), .message = "No export table in DLL."},
    {.code = static_cast<ViStatus>(0xBFFC003A), .message = "Unknown attribute name for initial setting in configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC003B), .message = "Invalid attribute value for initial setting in configuration file."},
    {.code = static_cast<ViStatus>(0xBFFC003C), .message = "Memory pointer specified is not known."},
    {.code = static_cast<ViStatus>(0xBFFC003D), .message = "Unable to find any channel or repeated capability strings."},
    {.code = static_cast<ViStatus>(0xBFFC003E), .message = "The channel or repeated capability list contains two instances of the same name."},
    {.code = static_cast<ViStatus>(0xBFFC003F), .message = "The VirtualChannelNames item in the configuration file contains a duplicate virtual channel name."},
    {.code = static_cast<ViStatus>(0xBFFC0040), .message = "The VirtualChannelNames item in the configuration file contains an entry without a virtual channel name (nothing before the '=')."},
    {.code = static_cast<ViStatus>(0xBFFC0041), .message = "The VirtualChannelNames item in the configuration file contains an invalid virtual channel name. Channel names must contain only alphanumerics, underscores, or an exclamation point."},
    {.code = static_cast<ViStatus>(0xBFFC0042), .message = "The VirtualChannelNames item in the configuration file contains a virtual channel name without an assigned channel string (i.e., nothing after '=')."},
    {.code = static_cast<ViStatus>(0xBFFC0043), .message = "The VirtualChannelNames item in the configuration file contains a virtual channel name that is assigned to an unknown or invalid channel string."},
    {.code = static_cast<ViStatus>(0xBFFC0044), .message = "Channel or repeated capability name required."},
    {.code = static_cast<ViStatus>(0xBFFC0045), .message = "The channel or repeated capability name is not allowed."},
    {.code = static_cast<ViStatus>(0xBFFC0046), .message = "The attribute is not valid for the specified channel or repeated capability."},
    {.code = static_cast<ViStatus>(0xBFFC0047), .message = "This operation requires a channel or repeated capability based attribute. The specified attribute is not channel or repeated capability based."},
    {.code = static_cast<ViStatus>(0xBFFC0048), .message = "The channel has already been excluded for the specified attribute and cannot be re-included."},
    {.code = static_cast<ViStatus>(0xBFFC0049), .message = "The option string parameter contains an entry without a name."},
    {.code = static_cast<ViStatus>(0xBFFC004A), .message = "The option string parameter contains an entry without a value."},
    {.code = static_cast<ViStatus>(0xBFFC004B), .message = "The option string parameter contains an entry with an unknown option name."},
    {.code = static_cast<ViStatus>(0xBFFC004C), .message = "The option string parameter contains an entry with an unknown option value."},
    {.code = static_cast<ViStatus>(0xBFFC004D), .message = "This operation is valid only on a session created by a class driver."},
    {.code = static_cast<ViStatus>(0xBFFC004E), .message = "You cannot create a configuration file named \"zr.ini\". That filename is reserved."},
    {.code = static_cast<ViStatus>(0xBFFC004F), .message = "There already is an entry of the same name in the run-time configuration."},
    {.code = static_cast<ViStatus>(0xBFFC0050), .message = "The index parameter is one-based. You must pass a number greater than or equal to 1."},
    {.code = static_cast<ViStatus>(0xBFFC0051), .message = "The index exceeds the number of items available."},
    {.code = static_cast<ViStatus>(0xBFFC0052), .message = "You cannot set the cache for an attribute that has the ZR_VAL_NEVER_CACHE flag."},
    {.code = static_cast<ViStatus>(0xBFFC0053), .message = "An instrument driver cannot export a ViAddr attribute to the end-user. Use the ZR_VAL_HIDDEN flag macro to make it a private attribute."},
    {.code = static_cast<ViStatus>(0xBFFC0054), .message = "Channel or repeated capability strings must contain only alphanumerics, underscores, or an exclamation point."},
    {.code = static_cast<ViStatus>(0xBFFC0055), .message = "The Prefix item in the configuration file does not match the specific driver's prefix."},
    {.code = static_cast<ViStatus>(0xBFFC0056), .message = "The necessary memory could not be allocated."},
    {.code = static_cast<ViStatus>(0xBFFC0057), .message = "Operation in progress."},
    {.code = static_cast<ViStatus>(0xBFFC0058), .message = "NULL pointer passed for parameter or property."},
    {.code = static_cast<ViStatus>(0xBFFC0059), .message = "Unexpected response from the instrument."},
    {.code = static_cast<ViStatus>(0xBFFC005B), .message = "File not found."},
    {.code = static_cast<ViStatus>(0xBFFC005C), .message = "The file format is invalid."},
    {.code = static_cast<ViStatus>(0xBFFC005D), .message = "The instrument status is not available."},
    {.code = static_cast<ViStatus>(0xBFFC005E), .message = "Instrument ID Query failed."},
    {.code = static_cast<ViStatus>(0xBFFC005F), .message = "Instrument reset failed."},
    {.code = static_cast<ViStatus>(0xBFFC0060), .message = "Insufficient location information or resource not present in the system."},
    {.code = static_cast<ViStatus>(0xBFFC0061), .message = "The driver is already initialized."},
    {.code = static_cast<ViStatus>(0xBFFC0062), .message = "The simulation state cannot be changed."},
    {.code = static_cast<ViStatus>(0xBFFC0063), .message = "Invalid number of levels in selector."},
    {.code = static_cast<ViStatus>(0xBFFC0064), .message = "Invalid range in selector."},
    {.code = static_cast<ViStatus>(0xBFFC0065), .message = "Unknown name in selector."},
    {.code = static_cast<ViStatus>(0xBFFC0066), .message = "Badly-formed selector."},
    {.code = static_cast<ViStatus>(0xBFFC0067), .message = "Unknown physical selector."},
    {.code = static_cast<ViStatus>(0xBFFC1190), .message = "The session handle is not valid."},
    {.code = static_cast<ViStatus>(0xBFFC1198), .message = "The session handle is not valid."},
    {.code = static_cast<ViStatus>(0xBFFC11A0), .message = "Could not create thread local."},
    {.code = static_cast<ViStatus>(0xBFFC1200), .message = "The specified configuration store file could not be deserialized."},
    {.code = static_cast<ViStatus>(0xBFFC1201), .message = "A deserialize was attempted after a previous deserialize had already succeeded."},
    {.code = static_cast<ViStatus>(0xBFFC1202), .message = "The specified configuration store file could not be serialized."},
    {.code = static_cast<ViStatus>(0xBFFC1203), .message = "The session name or logical name could not be resolved to a session or driver session."},
    {.code = static_cast<ViStatus>(0xBFFC1204), .message = "The item does not exist in the global collection."},
    {.code = static_cast<ViStatus>(0xBFFC1205), .message = "An entry with name already exists in the collection."},
    {.code = static_cast<ViStatus>(0xBFFC1206), .message = "The registry entry for the master configuration store does not exist or the file could not be found."},
    {.code = static_cast<ViStatus>(0xBFFC1207), .message = "The item does not exist in the collection."},
    {.code = static_cast<ViStatus>(0xBFFC1208), .message = "The data component is not a valid data component."},
    {.code = static_cast<ViStatus>(0xBFFC1209), .message = "The element cannot be removed from the global collection when it is referenced in the local collections."},
    {.code = static_cast<ViStatus>(0xBFFC1232), .message = "The specified handle is invalid or of an incorrect type."},
    {.code = static_cast<ViStatus>(0xBFFC1233), .message = "The specified property ID is not valid for this function."},
    {.code = static_cast<ViStatus>(0xBFFC6000), .message = "Repeated Capability lists cannot be modified after attributes have been added to them."},
    {.code = static_cast<ViStatus>(0xBFFC6001), .message = "An attribute can only be restricted to a subset of a repeated capability once."},
    {.code = static_cast<ViStatus>(0xBFFC6002), .message = "The repeated capability table cannot be built because it already exists."},
    {.code = static_cast<ViStatus>(0xBFFC6003), .message = "The repeated capability has not been defined yet."},
    {.code = static_cast<ViStatus>(0xBFFC6004), .message = "The repeated capability name cannot be an empty or NULL string."},
    {.code = static_cast<ViStatus>(0xBFFC600D), .message = "The Config Server module is not present on the system."},
    {.code = static_cast<ViStatus>(0x3FFC006A), .message = "Instrument status not checked."},
    {.code = static_cast<ViStatus>(0x3FFC0101), .message = "Identification query not supported."},
    {.code = static_cast<ViStatus>(0x3FFC0102), .message = "Reset operation not supported."},
    {.code = static_cast<ViStatus>(0x3FFC0103), .message = "Self test operation not supported."},
    {.code = static_cast<ViStatus>(0x3FFC0104), .message = "Error query operation not supported."},
    {.code = static_cast<ViStatus>(0x3FFC0105), .message = "Revision query not supported."},
    {.code = static_cast<ViStatus>(0xBFFC0001), .message = "Parameter 1 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0002), .message = "Parameter 2 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0003), .message = "Parameter 3 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0004), .message = "Parameter 4 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0005), .message = "Parameter 5 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0006), .message = "Parameter 6 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0007), .message = "Parameter 7 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0008), .message = "Parameter 8 out of range, or error trying to set it."},
    {.code = static_cast<ViStatus>(0xBFFC0011), .message = "Instrument failed the ID Query."},
    {.code = static_cast<ViStatus>(0xBFFC0012), .message = "Invalid response from instrument."},
    {.code = static_cast<ViStatus>(0xBFFC09F1), .message = "Required instrument option(s) not present."},
    {.code = static_cast<ViStatus>(0xBFFC09F2), .message = "Required instrument model(s) not present."},
    {.code = static_cast<ViStatus>(0xBFFC006C), .message = "The length of the data exceeded the allowed maximum"},
    {.code = static_cast<ViStatus>(0xBFFC006D), .message = "The maximum allowed number of active sessions (50) have been reached"},
    {.code = static_cast<ViStatus>(0xBFFC006E), .message = "Allocation or re-allocation of memory resource failed"},
};

constexpr const char* kUnknownStatusText = "The status code passed to the operation could not be interpreted.";

// The process error information. It has a lock of its own because any thread
// may write it while another reads it.
struct ZrProcessErrorInfo {
  std::mutex mutex;
  ViStatus primary = 0;
  ViStatus secondary = 0;
  std::string elaboration;
};

ZrProcessErrorInfo& ProcessErrorInfo() {
  static ZrProcessErrorInfo info;
  return info;
}

std::string CutElaboration(const char* text) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, kZrElaborationMax));
}

void StoreProcess(ViStatus primary, ViStatus secondary, const std::string& elaboration) {
  ZrProcessErrorInfo& info = ProcessErrorInfo();
  info.primary = primary;
  info.secondary = secondary;
  try {
    info.elaboration = elaboration;
  } catch (const std::bad_alloc&) {
    info.elaboration.clear();  // the statuses remain readable
  }
}

// The session's set and its three mirror attributes.
void StoreSession(ZrSession& session, ViStatus primary, ViStatus secondary, const std::string& elaboration) {
  session.primaryError = primary;
  session.secondaryError = secondary;
  try {
    session.elaboration = elaboration;
  } catch (const std::bad_alloc&) {
    session.elaboration.clear();
  }
  if (ZrCoreAttribute* record = session.attributes.findInTable(ZR_ATTR_PRIMARY_ERROR)) ZrCoreInt_StoreInt32(record, primary);
  if (ZrCoreAttribute* record = session.attributes.findInTable(ZR_ATTR_SECONDARY_ERROR))
    ZrCoreInt_StoreInt32(record, secondary);
  if (ZrCoreAttribute* record = session.attributes.findInTable(ZR_ATTR_ERROR_ELABORATION))
    ZrCoreInt_StoreString(record, session.elaboration.c_str());
}

void TrimWhiteSpace(std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(blanks) + 1);
  text.erase(0, first);
}

void CopyCut(char* buffer, ViInt32 bufferSize, const char* text) {
  if (bufferSize <= 0 || !buffer) return;
  size_t length = strnlen(text, static_cast<size_t>(bufferSize) - 1);
  memcpy(buffer, text, length);
  buffer[length] = '\0';
}

ViStatus RecordCheckFailure(ViSession handle, const std::string& text) {
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_PARAMETER, 0, text.c_str());
  return ZR_ERROR_INVALID_PARAMETER;
}

}  // namespace

ViStatus ZrCore_SetErrorInfo(ViSession handle, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                             const char* elaboration) {
  std::string text = CutElaboration(elaboration);
  ZrProcessErrorInfo& process = ProcessErrorInfo();
  if (ZrSession* session = ZrCoreInt_Session(handle)) {
    if (overwrite == VI_TRUE || (session->primaryError >= 0 && primary < 0)) {
      StoreSession(*session, primary, secondary, text);
      std::lock_guard<std::mutex> guard(process.mutex);
      StoreProcess(primary, secondary, text);
    }
    return 0;
  }
  std::lock_guard<std::mutex> guard(process.mutex);
  if (overwrite == VI_TRUE || (process.primary >= 0 && primary < 0)) {
    StoreProcess(primary, secondary, text);
    return primary;
  }
  return VI_ERROR_INV_OBJECT;
}

ViStatus ZrCore_SetErrorInfoF(ViSession handle, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                              const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[kZrElaborationMax + 1];
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return ZrCore_SetErrorInfo(handle, overwrite, primary, secondary, buffer);
}

ViStatus ZrCore_ClearErrorInfo(ViSession handle) {
  {
    ZrProcessErrorInfo& process = ProcessErrorInfo();
    std::lock_guard<std::mutex> guard(process.mutex);
    StoreProcess(0, 0, std::string());
  }
  if (ZrSession* session = ZrCoreInt_Session(handle)) StoreSession(*session, 0, 0, std::string());
  return 0;
}

ViStatus ZrCore_GetErrorInfo(ViSession handle, ViStatus* primary, ViStatus* secondary, char* elaboration) {
  ViStatus first = 0;
  ViStatus second = 0;
  std::string text;
  if (ZrSession* session = ZrCoreInt_Session(handle)) {
    first = session->primaryError;
    second = session->secondaryError;
    text.swap(session->elaboration);
    StoreSession(*session, 0, 0, std::string());
    ZrProcessErrorInfo& process = ProcessErrorInfo();
    std::lock_guard<std::mutex> guard(process.mutex);
    StoreProcess(0, 0, std::string());
  } else {
    ZrProcessErrorInfo& process = ProcessErrorInfo();
    std::lock_guard<std::mutex> guard(process.mutex);
    first = process.primary;
    second = process.secondary;
    text.swap(process.elaboration);
    StoreProcess(0, 0, std::string());
  }
  if (primary) *primary = first;
  if (secondary) *secondary = second;
  if (elaboration) CopyCut(elaboration, static_cast<ViInt32>(kZrElaborationMax + 1), text.c_str());
  return 0;
}

ViStatus ZrCore_ParamErrorCode(ViInt32 position) {
  if (position >= 1 && position <= 8) return ZR_ERROR_PARAMETER1 + (position - 1);
  return ZR_ERROR_INVALID_PARAMETER;
}

ViStatus ZrCore_AddParamErrorInfo(ViSession handle, ViStatus status, ViStatus paramErrorCode, const char* label) {
  if (status == 0) return 0;
  long position = -1;
  if (paramErrorCode >= ZR_ERROR_PARAMETER1 && paramErrorCode <= ZR_ERROR_PARAMETER1 + 7)
    position = static_cast<long>(paramErrorCode - ZR_ERROR_PARAMETER1) + 1;
  else if (paramErrorCode == ZR_ERROR_INVALID_PARAMETER)
    position = 0;
  std::string previous(kZrElaborationMax + 1, '\0');
  ZrCore_GetErrorInfo(handle, nullptr, nullptr, previous.data());
  previous.resize(strlen(previous.c_str()));
  const char* name = label ? label : "";
  const char* e = previous.c_str();
  std::string text;
  if (position < 0)
    text = ZrCore_Format(kZrElaborationMax, "%s\n%s", e, name);
  else if (*name && position > 0)
    text = ZrCore_Format(kZrElaborationMax, "Error related to function parameter no. %ld - '%s'.\n%s", position, name, e);
  else if (*name)
    text = ZrCore_Format(kZrElaborationMax, "Error related to function parameter '%s'.\n%s", name, e);
  else if (position > 0)
    text = ZrCore_Format(kZrElaborationMax, "Error related to function parameter no. %ld.\n%s", position, e);
  else
    text = ZrCore_Format(kZrElaborationMax, "Error related to unknown function parameter.\n%s", e);
  TrimWhiteSpace(text);
  ZrCore_SetErrorInfo(handle, VI_TRUE, status, paramErrorCode, text.c_str());
  return 0;
}

const char* ZrCoreInt_CoreStatusText(ViStatus status) {
  for (const ZrStatusRow& row : kCoreStatusTable)
    if (row.code == status) return row.message;
  return nullptr;
}

const char* ZrCoreInt_UnknownStatusText() { return kUnknownStatusText; }

ViStatus ZrCore_StatusMessage(ViStatus status, ViInt32 bufferSize, char* buffer) {
  if (bufferSize > 0 && buffer) buffer[0] = '\0';
  if (const char* message = ZrCoreInt_CoreStatusText(status)) {
    CopyCut(buffer, bufferSize, message);
    return 0;
  }
  char description[512] = {};
  ViStatus visaStatus = ZrCoreInt_BuiltInVisa().viStatusDesc(VI_NULL, status, description);
  description[sizeof description - 1] = '\0';
  if (visaStatus < 0 || strstr(description, "Unknown status value")) {
    CopyCut(buffer, bufferSize, kUnknownStatusText);
    return VI_WARN_UNKNOWN_STATUS;
  }
  const char* text = description;
  if (strncmp(text, "VI_ERROR_", 9) == 0) {
    if (const char* colon = strstr(text, ": ")) text = colon + 2;
  }
  CopyCut(buffer, bufferSize, text);
  return 0;
}

ViStatus InvalidViInt32Range(ViSession handle, ViInt32 value, ViInt32 minimum, ViInt32 maximum) {
  if (!ZrCoreInt_RangeCheckOn(handle) || (value >= minimum && value <= maximum)) return 0;
  return RecordCheckFailure(handle,
                            ZrCore_Format(kZrMessageMax, "InvalidViInt32Range: value %ld is out of allowed range %ld..%ld",
                                          static_cast<long>(value), static_cast<long>(minimum),
                                          static_cast<long>(maximum)));
}

ViStatus InvalidViInt32RangeMin(ViSession handle, ViInt32 value, ViInt32 minimum) {
  if (!ZrCoreInt_RangeCheckOn(handle) || value >= minimum) return 0;
  return RecordCheckFailure(
      handle, ZrCore_Format(kZrMessageMax, "InvalidViInt32RangeMin: value %ld is smaller than allowed minimum %ld",
                            static_cast<long>(value), static_cast<long>(minimum)));
}

ViStatus InvalidViInt32Value(ViSession handle, ViInt32 value) {
  if (!ZrCoreInt_RangeCheckOn(handle)) return 0;
  return RecordCheckFailure(
      handle, ZrCore_Format(kZrMessageMax, "InvalidViInt32Value: value %ld is invalid", static_cast<long>(value)));
}

ViStatus InvalidNullPointer(ViSession handle, const void* pointer) {
  if (pointer) return 0;
  return RecordCheckFailure(handle, "InvalidNullPointer: parameter pointer is NULL");
}

ViStatus InvalidStringLength(ViSession handle, const char* text, ViInt32 minimumLength, ViInt32 maximumLength) {
  if (!text) return InvalidNullPointer(handle, text);
  if (!ZrCoreInt_RangeCheckOn(handle)) return 0;
  size_t size = strlen(text);
  long length = size > 0x7FFFFFFF ? 0x7FFFFFFFL : static_cast<long>(size);
  if (maximumLength < 0) {
    if (length >= minimumLength) return 0;
    return RecordCheckFailure(
        handle,
        ZrCore_Format(kZrMessageMax,
                      "InvalidStringLength: string length %ld is below defined minimum length %ld. String value: '%s'",
                      length, static_cast<long>(minimumLength), text));
  }
  if (length >= minimumLength && length <= maximumLength) return 0;
  return RecordCheckFailure(
      handle, ZrCore_Format(kZrMessageMax,
                            "InvalidStringLength: string length %ld is out of defined range %ld..%ld. String value: '%s'",
                            length, static_cast<long>(minimumLength), static_cast<long>(maximumLength), text));
}

void ZrCoreInt_PeekErrorInfo(ViSession handle, ViStatus* primary, ViStatus* secondary, std::string* elaboration) {
  if (ZrSession* session = ZrCoreInt_Session(handle)) {
    if (primary) *primary = session->primaryError;
    if (secondary) *secondary = session->secondaryError;
    if (elaboration) *elaboration = session->elaboration;
    return;
  }
  ZrProcessErrorInfo& process = ProcessErrorInfo();
  std::lock_guard<std::mutex> guard(process.mutex);
  if (primary) *primary = process.primary;
  if (secondary) *secondary = process.secondary;
  if (elaboration) *elaboration = process.elaboration;
}
