/*
 * Brings a session to its starting state, first in the record and then on the instrument. The
 * driver attributes return to their defaults, the identity attributes are written over them, and
 * the revision text is composed from the prefix and version numbers just stored. Only then do the
 * event registers, response format and display setting go out, closed by a query that waits for
 * the instrument. A negative status ends the sequence at that step, and whatever earlier steps
 * stored or sent stays in place.
 */
#include "default_setup.h"

#include <cstring>

#include "attributes.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "pipeline.h"
#include "query.h"
#include "session.h"
#include "status.h"
#include "tvx_version.h"

namespace {

constexpr ViInt32 kInternal = 0;
constexpr double kCoreComponentVersion = 4.1;
constexpr char kSimulatedVisa[] = "Orvanta Visa 5.8.5";

#if defined(__clang__)
// Clang defines __GNUC__ as well, so it has to be tested first or it would be reported as GCC.
constexpr char kCompilerName[] = "Clang";
constexpr double kCompilerVersion = __clang_major__ + __clang_minor__ / 100.0;
#elif defined(__GNUC__)
constexpr char kCompilerName[] = "GCC";
// The minor number becomes hundredths: GCC 13.2 gives 13.02, which stays distinct from 13.20 for a
// minor of 20.
constexpr double kCompilerVersion = __GNUC__ + __GNUC_MINOR__ / 100.0;
#else
constexpr char kCompilerName[] = "C++";
constexpr double kCompilerVersion = 0.0;
#endif

// The identity the driver reports about itself. Text rows with no text are
// set to the empty string.
struct IdentityRow {
  ViAttr id;
  ViInt32 number = 0;
  const char* text = nullptr;
  // Selects which member is stored: a row with text but without this flag would be written as the
  // integer in number.
  bool isText = false;
};

// ZR_ATTR_SPECIFIC_DRIVER_REVISION has no row, because its text is built from the prefix and
// version rows once the whole table is stored.
constexpr IdentityRow kIdentity[] = {
    {.id = ZR_ATTR_CLASS_DRIVER_DESCRIPTION, .isText = true},
    {.id = ZR_ATTR_CLASS_DRIVER_PREFIX, .isText = true},
    {.id = ZR_ATTR_CLASS_DRIVER_VENDOR, .isText = true},
    {.id = ZR_ATTR_CLASS_DRIVER_REVISION, .isText = true},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_DESCRIPTION, .isText = true},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_LOCATOR, .isText = true},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_VENDOR, .isText = true},
    {.id = ZR_ATTR_SUPPORTED_INSTRUMENT_MODELS, .isText = true},
    {.id = ZR_ATTR_GROUP_CAPABILITIES, .isText = true},
    {.id = ZR_ATTR_FUNCTION_CAPABILITIES, .isText = true},
    {.id = ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MAJOR_VERSION, .number = 1},
    {.id = ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MINOR_VERSION, .number = 0},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, .number = 1},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION, .number = 0},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_PREFIX, .text = "TOLVANEX", .isText = true},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_MAJOR_VERSION, .number = TVX_VERSION_MAJOR},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_MINOR_VERSION, .number = TVX_VERSION_MINOR},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_BUILD_VERSION, .number = TVX_VERSION_BUILD},
    {.id = ZR_ATTR_CLASS_DRIVER_MAJOR_VERSION, .number = 1},
    {.id = ZR_ATTR_CLASS_DRIVER_MINOR_VERSION, .number = 0},
};

// Records with an id below kZrDriverAttributeFirst keep their current values. A failed string
// store stops the loop, leaving the records after it as they were.
ViStatus ReloadDriverDefaults(ZrSession& session) {
  for (ZrCoreAttribute& record : session.attributes.records()) {
    if (static_cast<ViAttr>(record.id) < kZrDriverAttributeFirst) continue;
    // The session's copy keeps the table's defaults, except that a text
    // record's size field now holds its buffer size.
    if (record.dataType == ZR_VAL_STRING || record.dataType == ZR_VAL_RAWSTRING) {
      const ViStatus status = ZrCoreInt_StoreString(&record, record.defaultString);
      if (status < 0) return status;
    } else {
      ZrCoreInt_LoadDefaultValue(&record, record);
    }
  }
  return VI_SUCCESS;
}

// The table has to be stored before the revision is composed, since ZrCoreInt_DriverRevision reads
// the prefix and the three version numbers back from the attributes.
ViStatus SetIdentity(ZrSession& session) {
  for (const IdentityRow& row : kIdentity) {
    const ViStatus status =
        row.isText ? ZrCoreInt_SetAttribute(session, nullptr, row.id, kInternal, ZR_VAL_STRING, row.text ? row.text : "")
                   : ZrCoreInt_SetAttribute(session, nullptr, row.id, kInternal, ZR_VAL_INT32, &row.number);
    if (status < 0) return status;
  }
  std::string revision;
  ViStatus status = ZrCoreInt_DriverRevision(session, revision);
  if (status < 0) return status;
  return ZrCoreInt_SetAttribute(session, nullptr, ZR_ATTR_SPECIFIC_DRIVER_REVISION, kInternal, ZR_VAL_STRING,
                                revision.c_str());
}

// Simulation returns a fixed text, so the VISA attributes are read only for a real session.
ViStatus VisaText(ZrSession& session, std::string& text) {
  if (ZrCoreInt_IsSimulated(session)) {
    text = kSimulatedVisa;
    return VI_SUCCESS;
  }
  char manufacturer[256] = {};
  ViStatus status = ZrCoreInt_GetVisaAttribute(session, VI_ATTR_RSRC_MANF_NAME, manufacturer);
  if (status < 0) return status;
  manufacturer[sizeof manufacturer - 1] = '\0';
  ViUInt32 version = 0;
  status = ZrCoreInt_GetVisaAttribute(session, VI_ATTR_RSRC_IMPL_VERSION, &version);
  if (status < 0) return status;
  // The version word holds 12 bits major, 12 bits minor and 8 bits sub-minor. For example
  // 0x00500805 splits into 5, 8 and 5, giving 500 + 80 + 0.05, printed as 580.05.
  const double number = ((version >> 20) & 0xFFFu) * 100.0 + ((version >> 8) & 0xFFFu) * 10.0 + (version & 0xFFu) / 100.0;
  text = ZrCore_Format(kZrMessageMax, "%s VISA %0.2f", manufacturer, number);
  return VI_SUCCESS;
}

}  // namespace

ViStatus ZrCoreInt_DriverRevision(ZrSession& session, std::string& revision) {
  std::string prefix;
  ViInt32 major = 0, minor = 0, build = 0;
  ViStatus status;
  // The chain stops at the first negative status and returns it; revision is assigned only after
  // every read has succeeded, so on failure the caller's text is unchanged.
  if ((status = ZrCoreInt_GetAttributeString(session, ZR_ATTR_SPECIFIC_DRIVER_PREFIX, prefix)) < 0 ||
      (status = ZrCoreInt_GetAttributeInt32(session, ZR_ATTR_SPECIFIC_DRIVER_MAJOR_VERSION, &major)) < 0 ||
      (status = ZrCoreInt_GetAttributeInt32(session, ZR_ATTR_SPECIFIC_DRIVER_MINOR_VERSION, &minor)) < 0 ||
      (status = ZrCoreInt_GetAttributeInt32(session, ZR_ATTR_SPECIFIC_DRIVER_BUILD_VERSION, &build)) < 0)
    return status;
  std::string visa;
  if ((status = VisaText(session, visa)) < 0) return status;
  revision = ZrCore_Format(kZrMessageMax,
                           "Driver: %s %ld.%ld.%ld, Compiler: %s %3.2f, Components: ZrCore Component %.2f, VISA-Spec %s",
                           prefix.c_str(), static_cast<long>(major), static_cast<long>(minor),
                           static_cast<long>(build), kCompilerName, kCompilerVersion, kCoreComponentVersion,
                           visa.c_str());
  return VI_SUCCESS;
}

ViStatus ZrCore_ApplyDefaultSetup(ViSession handle) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_ApplyDefaultSetup(*session);
}

ViStatus ZrCoreInt_ApplyDefaultSetup(ZrSession& call) {
  ZrSession* session = &call;
  ViStatus status = VI_SUCCESS;
  // Defaults come first: in the other order the reload would overwrite identity values that
  // SetIdentity had just written.
  if ((status = ReloadDriverDefaults(call)) < 0) return status;
  if ((status = SetIdentity(call)) < 0) return status;
  session->fastSweep = 0;

  // Interfaces that read up to the termination character have no service
  // requests: they poll slowly instead.
  if (session->endTerminatesReads != VI_TRUE && session->opcWaitMode == ZR_OPC_WAIT_SERVICE_REQUEST)
    session->opcWaitMode = ZR_OPC_WAIT_STB_POLLING_SLOW;
  // Bit 0 of the event status register is operation complete. Enabling it lets completion show up
  // as the event summary, bit 5 of the status byte.
  if ((status = ZrCoreInt_Write(call, "*ESE 1")) < 0) return status;
  // 32 is bit 5, the event summary, so completion raises a service request. The polling modes and
  // the query mode need no request, and the mask is cleared.
  const char* serviceRequestEnable = session->opcWaitMode == ZR_OPC_WAIT_SERVICE_REQUEST ? "*SRE 32" : "*SRE 0";
  if ((status = ZrCoreInt_Write(call, serviceRequestEnable)) < 0) return status;
  if ((status = ZrCoreInt_Write(call, ":FORM:BASE ASC,10")) < 0) return status;
  if ((status = ZrCoreInt_Write(call, ":SYST:DISP:UPD OFF")) < 0) return status;
  // The answer arrives only when the preceding commands have finished, so the setup is complete on
  // return. The value itself is not wanted, hence the null.
  return ZrCoreInt_QueryViInt32(call, "*OPC?", nullptr);
}
