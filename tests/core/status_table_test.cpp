// Every message of the core's status table and of the driver's own table,
// word for word, through the core lookup and through tolvanex_error_message.
#include <gtest/gtest.h>

#include <string>

#include "core_test_support.h"
#include "tolvanex.h"

namespace {

using tvx::coretest::Hex;

struct StatusRow {
  ViUInt32 code;
  const char* message;
};

// clang-format off
constexpr StatusRow kCoreRows[] = {
    {.code = 0x00000000, .message = "The call was successful."},
    {.code = 0xBFFC0000, .message = "Unrecoverable failure."},
    {.code = 0xBFFC0101, .message = "Instrument error detected."},
    {.code = 0xBFFC0102, .message = "File could not be opened."},
    {.code = 0xBFFC0107, .message = "Driver module has invalid file format or contains invalid data."},
    {.code = 0xBFFC000C, .message = "Attribute ID not recognized."},
    {.code = 0xBFFC000D, .message = "Attribute is read-only."},
    {.code = 0xBFFC000E, .message = "Attribute is write-only."},
    {.code = 0xBFFC000F, .message = "Invalid parameter."},
    {.code = 0xBFFC0010, .message = "Invalid value for parameter or property."},
    {.code = 0xBFFC0112, .message = "Attribute or property not supported."},
    {.code = 0xBFFC006B, .message = "The selected session type is not supported."},
    {.code = 0xBFFC0014, .message = "Invalid Type."},
    {.code = 0xBFFC001C, .message = "The range table is invalid."},
    {.code = 0xBFFC0020, .message = "Channel or repeated capability name specified is not valid for the instrument."},
    {.code = 0xBFFC003D, .message = "Unable to find any channel or repeated capability strings."},
    {.code = 0xBFFC0045, .message = "The channel or repeated capability name is not allowed."},
    {.code = 0xBFFC0047, .message = "This operation requires a channel or repeated capability based attribute. The specified attribute is not channel or repeated capability based."},
    {.code = 0xBFFC0051, .message = "The index exceeds the number of items available."},
    {.code = 0xBFFC0058, .message = "NULL pointer passed for parameter or property."},
    {.code = 0xBFFC0059, .message = "Unexpected response from the instrument."},
    {.code = 0xBFFC1190, .message = "The session handle is not valid."},
    {.code = 0xBFFC6002, .message = "The repeated capability table cannot be built because it already exists."},
    {.code = 0x3FFC006A, .message = "Instrument status not checked."},
    {.code = 0xBFFC0011, .message = "Instrument failed the ID Query."},
    {.code = 0xBFFC0012, .message = "Invalid response from instrument."},
    {.code = 0xBFFC09F1, .message = "Required instrument option(s) not present."},
    {.code = 0xBFFC09F2, .message = "Required instrument model(s) not present."},
    {.code = 0xBFFC006C, .message = "The length of the data exceeded the allowed maximum"},
    {.code = 0xBFFC006D, .message = "The maximum allowed number of active sessions (50) have been reached"},
    {.code = 0xBFFC006E, .message = "Allocation or re-allocation of memory resource failed"},
    {.code = 0xBFFC0103, .message = "File is being read."},
    {.code = 0xBFFC0104, .message = "File is being modified."},
    {.code = 0xBFFC0105, .message = "Driver module file not found."},
    {.code = 0xBFFC0106, .message = "Cannot open driver module file for reading."},
    {.code = 0xBFFC0108, .message = "Driver module contains undefined references."},
    {.code = 0xBFFC0109, .message = "Cannot find function in driver module."},
    {.code = 0xBFFC000A, .message = "Failure loading driver module."},
    {.code = 0xBFFC000B, .message = "The path name is invalid."},
    {.code = 0xBFFC0111, .message = "Function or method not supported."},
    {.code = 0xBFFC0013, .message = "The enumeration value for the parameter is not supported."},
    {.code = 0xBFFC0015, .message = "The attribute and function parameter types do not match."},
    {.code = 0xBFFC0016, .message = "The specified attribute already has a value waiting to be updated."},
    {.code = 0xBFFC0017, .message = "The specified item already exists."},
    {.code = 0xBFFC0018, .message = "Not a valid configuration."},
    {.code = 0xBFFC0019, .message = "The requested item or value does not exist or is not available."},
    {.code = 0xBFFC001A, .message = "The requested attribute value not known and cannot be determined."},
    {.code = 0xBFFC001B, .message = "There is no range table for this attribute."},
    {.code = 0xBFFC001D, .message = "A connection to the instrument has not been initialized."},
    {.code = 0xBFFC001E, .message = "The class instrument driver has encountered underspecified instrument configurations that limit interchangeability."},
    {.code = 0xBFFC001F, .message = "No channel table has been built for the session. The instrument driver must call ZrCore_BuildChannelTable in its ZrInit function."},
    {.code = 0xBFFC0021, .message = "Unable to allocate system resource."},
    {.code = 0xBFFC0022, .message = "Permission to access file was denied."},
    {.code = 0xBFFC0023, .message = "Too many files opened."},
    {.code = 0xBFFC0024, .message = "Unable to create temporary file in target directory."},
    {.code = 0xBFFC0025, .message = "All temporary file-names already used in target directory."},
    {.code = 0xBFFC0026, .message = "Disk is full."},
    {.code = 0xBFFC0027, .message = "Configuration file was not found on disk."},
    {.code = 0xBFFC0028, .message = "Cannot open configuration file."},
    {.code = 0xBFFC0029, .message = "Error reading configuration file."},
    {.code = 0xBFFC002A, .message = "Invalid ViInt32 value in configuration file."},
    {.code = 0xBFFC002B, .message = "Invalid ViReal64 value in configuration file."},
    {.code = 0xBFFC002C, .message = "Invalid ViBoolean value in configuration file."},
    {.code = 0xBFFC002D, .message = "Entry missing from configuration file."},
    {.code = 0xBFFC002E, .message = "Initialization failed in driver DLL."},
    {.code = 0xBFFC002F, .message = "Driver module could not be loaded because of an unresolved external reference."},
    {.code = 0xBFFC0030, .message = "Cannot find CVI Run-Time Engine."},
    {.code = 0xBFFC0031, .message = "Cannot open CVI Run-Time Engine."},
    {.code = 0xBFFC0032, .message = "CVI Run-Time Engine has invalid format."},
    {.code = 0xBFFC0033, .message = "CVI Run-Time Engine is missing one or more required functions."},
    {.code = 0xBFFC0034, .message = "CVI Run-Time Engine initialization failed, probably because of insufficient memory."},
    {.code = 0xBFFC0035, .message = "CVI Run-Time Engine could not be loaded because of an unresolved external reference."},
    {.code = 0xBFFC0036, .message = "Failure loading CVI Run-Time Engine."},
    {.code = 0xBFFC0037, .message = "Cannot open DLL to read exports."},
    {.code = 0xBFFC0038, .message = "DLL file is corrupt."},
    {.code = 0xBFFC0039, .message = "No export table in DLL."},
    {.code = 0xBFFC003A, .message = "Unknown attribute name for initial setting in configuration file."},
    {.code = 0xBFFC003B, .message = "Invalid attribute value for initial setting in configuration file."},
    {.code = 0xBFFC003C, .message = "Memory pointer specified is not known."},
    {.code = 0xBFFC003E, .message = "The channel or repeated capability list contains two instances of the same name."},
    {.code = 0xBFFC003F, .message = "The VirtualChannelNames item in the configuration file contains a duplicate virtual channel name."},
    {.code = 0xBFFC0040, .message = "The VirtualChannelNames item in the configuration file contains an entry without a virtual channel name (nothing before the '=')."},
    {.code = 0xBFFC0041, .message = "The VirtualChannelNames item in the configuration file contains an invalid virtual channel name. Channel names must contain only alphanumerics, underscores, or an exclamation point."},
    {.code = 0xBFFC0042, .message = "The VirtualChannelNames item in the configuration file contains a virtual channel name without an assigned channel string (i.e., nothing after '=')."},
    {.code = 0xBFFC0043, .message = "The VirtualChannelNames item in the configuration file contains a virtual channel name that is assigned to an unknown or invalid channel string."},
    {.code = 0xBFFC0044, .message = "Channel or repeated capability name required."},
    {.code = 0xBFFC0046, .message = "The attribute is not valid for the specified channel or repeated capability."},
    {.code = 0xBFFC0048, .message = "The channel has already been excluded for the specified attribute and cannot be re-included."},
    {.code = 0xBFFC0049, .message = "The option string parameter contains an entry without a name."},
    {.code = 0xBFFC004A, .message = "The option string parameter contains an entry without a value."},
    {.code = 0xBFFC004B, .message = "The option string parameter contains an entry with an unknown option name."},
    {.code = 0xBFFC004C, .message = "The option string parameter contains an entry with an unknown option value."},
    {.code = 0xBFFC004D, .message = "This operation is valid only on a session created by a class driver."},
    {.code = 0xBFFC004E, .message = "You cannot create a configuration file named \"zr.ini\". That filename is reserved."},
    {.code = 0xBFFC004F, .message = "There already is an entry of the same name in the run-time configuration."},
    {.code = 0xBFFC0050, .message = "The index parameter is one-based. You must pass a number greater than or equal to 1."},
    {.code = 0xBFFC0052, .message = "You cannot set the cache for an attribute that has the ZR_VAL_NEVER_CACHE flag."},
    {.code = 0xBFFC0053, .message = "An instrument driver cannot export a ViAddr attribute to the end-user. Use the ZR_VAL_HIDDEN flag macro to make it a private attribute."},
    {.code = 0xBFFC0054, .message = "Channel or repeated capability strings must contain only alphanumerics, underscores, or an exclamation point."},
    {.code = 0xBFFC0055, .message = "The Prefix item in the configuration file does not match the specific driver's prefix."},
    {.code = 0xBFFC0056, .message = "The necessary memory could not be allocated."},
    {.code = 0xBFFC0057, .message = "Operation in progress."},
    {.code = 0xBFFC005B, .message = "File not found."},
    {.code = 0xBFFC005C, .message = "The file format is invalid."},
    {.code = 0xBFFC005D, .message = "The instrument status is not available."},
    {.code = 0xBFFC005E, .message = "Instrument ID Query failed."},
    {.code = 0xBFFC005F, .message = "Instrument reset failed."},
    {.code = 0xBFFC0060, .message = "Insufficient location information or resource not present in the system."},
    {.code = 0xBFFC0061, .message = "The driver is already initialized."},
    {.code = 0xBFFC0062, .message = "The simulation state cannot be changed."},
    {.code = 0xBFFC0063, .message = "Invalid number of levels in selector."},
    {.code = 0xBFFC0064, .message = "Invalid range in selector."},
    {.code = 0xBFFC0065, .message = "Unknown name in selector."},
    {.code = 0xBFFC0066, .message = "Badly-formed selector."},
    {.code = 0xBFFC0067, .message = "Unknown physical selector."},
    {.code = 0xBFFC1198, .message = "The session handle is not valid."},
    {.code = 0xBFFC11A0, .message = "Could not create thread local."},
    {.code = 0xBFFC1200, .message = "The specified configuration store file could not be deserialized."},
    {.code = 0xBFFC1201, .message = "A deserialize was attempted after a previous deserialize had already succeeded."},
    {.code = 0xBFFC1202, .message = "The specified configuration store file could not be serialized."},
    {.code = 0xBFFC1203, .message = "The session name or logical name could not be resolved to a session or driver session."},
    {.code = 0xBFFC1204, .message = "The item does not exist in the global collection."},
    {.code = 0xBFFC1205, .message = "An entry with name already exists in the collection."},
    {.code = 0xBFFC1206, .message = "The registry entry for the master configuration store does not exist or the file could not be found."},
    {.code = 0xBFFC1207, .message = "The item does not exist in the collection."},
    {.code = 0xBFFC1208, .message = "The data component is not a valid data component."},
    {.code = 0xBFFC1209, .message = "The element cannot be removed from the global collection when it is referenced in the local collections."},
    {.code = 0xBFFC1232, .message = "The specified handle is invalid or of an incorrect type."},
    {.code = 0xBFFC1233, .message = "The specified property ID is not valid for this function."},
    {.code = 0xBFFC6000, .message = "Repeated Capability lists cannot be modified after attributes have been added to them."},
    {.code = 0xBFFC6001, .message = "An attribute can only be restricted to a subset of a repeated capability once."},
    {.code = 0xBFFC6003, .message = "The repeated capability has not been defined yet."},
    {.code = 0xBFFC6004, .message = "The repeated capability name cannot be an empty or NULL string."},
    {.code = 0xBFFC600D, .message = "The Config Server module is not present on the system."},
    {.code = 0x3FFC0101, .message = "Identification query not supported."},
    {.code = 0x3FFC0102, .message = "Reset operation not supported."},
    {.code = 0x3FFC0103, .message = "Self test operation not supported."},
    {.code = 0x3FFC0104, .message = "Error query operation not supported."},
    {.code = 0x3FFC0105, .message = "Revision query not supported."},
    {.code = 0xBFFC0001, .message = "Parameter 1 out of range, or error trying to set it."},
    {.code = 0xBFFC0002, .message = "Parameter 2 out of range, or error trying to set it."},
    {.code = 0xBFFC0003, .message = "Parameter 3 out of range, or error trying to set it."},
    {.code = 0xBFFC0004, .message = "Parameter 4 out of range, or error trying to set it."},
    {.code = 0xBFFC0005, .message = "Parameter 5 out of range, or error trying to set it."},
    {.code = 0xBFFC0006, .message = "Parameter 6 out of range, or error trying to set it."},
    {.code = 0xBFFC0007, .message = "Parameter 7 out of range, or error trying to set it."},
    {.code = 0xBFFC0008, .message = "Parameter 8 out of range, or error trying to set it."},
};

constexpr StatusRow kDriverRows[] = {
    {.code = 0x3FFC2001, .message = "Uncalibrated measurement"},
    {.code = 0x3FFC2002, .message = "Measurement overrange"},
    {.code = 0xBFFC2003, .message = "Instrument in incorrect state"},
    {.code = 0xBFFC2002, .message = "Response incorrect; report problem to Orvanta support!"},
    {.code = 0xBFFC2001, .message = "Max Time Exceeded"},
    {.code = 0xBFFC4004, .message = "Reliability Indicator error"},
};
// clang-format on

TEST(StatusTables, EveryCoreMessageWordForWord) {
  for (const StatusRow& row : kCoreRows) {
    const ViStatus code = static_cast<ViStatus>(row.code);
    SCOPED_TRACE(Hex(code));
    char core[256] = "stale";
    EXPECT_EQ(ZrCore_StatusMessage(code, sizeof core, core), VI_SUCCESS);
    EXPECT_STREQ(core, row.message);
    char exported[256] = "stale";
    EXPECT_EQ(tolvanex_error_message(VI_NULL, code, exported), VI_SUCCESS);
    EXPECT_STREQ(exported, row.message);
  }
}

TEST(StatusTables, DriverMessagesComeOnlyThroughTheExportedLookup) {
  for (const StatusRow& row : kDriverRows) {
    const ViStatus code = static_cast<ViStatus>(row.code);
    SCOPED_TRACE(Hex(code));
    char core[256] = "stale";
    EXPECT_EQ(ZrCore_StatusMessage(code, sizeof core, core), VI_WARN_UNKNOWN_STATUS);
    EXPECT_STREQ(core, "The status code passed to the operation could not be interpreted.");
    char exported[256] = "stale";
    EXPECT_EQ(tolvanex_error_message(VI_NULL, code, exported), VI_SUCCESS);
    EXPECT_STREQ(exported, row.message);
  }
}

}  // namespace
