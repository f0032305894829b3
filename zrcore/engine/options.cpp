/*
 * Applies an option string to a session that already exists. Each item is split into name and
 * value and looked up in a table, whose row says how to parse the value and where it goes: an
 * attribute, the VISA timeout, a checked setting or directly a field of the record. Items that
 * match no row are gathered, in order, into the driver setup attribute. The first token that fails
 * ends the work, with the tokens before it already in effect.
 */
#include "options.h"

#include <cstring>
#include <new>
#include <string>

#include "attributes.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "pipeline.h"
#include "session.h"
#include "status.h"

namespace {

enum class Target {
  Prescan,      // read before the session existed; skipped here
  Attribute,    // an engine attribute, set through the engine
  VisaTimeout,  // VI_ATTR_TMO_VALUE at once
  OpcWaitMode,  // a keyword
  MaxResponseSize,  // bytes, 1 or more
  Field,        // a field of the session record
};

enum class ValueType { Boolean, Integer, Keyword };

// The type decides how the value is parsed, so a Field row needs flag with Boolean and number with
// Integer. Crossing them would store a constant VI_FALSE or 0 whatever the option says.
struct OptionToken {
  const char* name;  // as compared, lowered
  Target target;
  ValueType type;
  ViAttr attribute = 0;
  // Pointers to members: the table names a field once and ApplyToken binds it to the session at
  // hand. The unused one stays null.
  ViBoolean ZrSession::*flag = nullptr;
  ViInt32 ZrSession::*number = nullptr;
};

// Names must be in lower case, because ZrCoreInt_SplitOption lowers the name and FindToken
// compares exactly; a row with a capital letter would never match.
constexpr OptionToken kOptionTokens[] = {
    {.name = "simulate", .target = Target::Prescan, .type = ValueType::Boolean},
    {.name = "reusesession", .target = Target::Prescan, .type = ValueType::Boolean},
    {.name = "useexternalsession", .target = Target::Prescan, .type = ValueType::Boolean},
    {.name = "additionalflags", .target = Target::Prescan, .type = ValueType::Integer},
    {.name = "multithreadlocking", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::multiThreadLocking},
    {.name = "rangecheck", .target = Target::Attribute, .type = ValueType::Boolean, .attribute = ZR_ATTR_RANGE_CHECK},
    {.name = "queryinstrstatus", .target = Target::Attribute, .type = ValueType::Boolean,
     .attribute = ZR_ATTR_QUERY_INSTRUMENT_STATUS},
    {.name = "fastsweep", .target = Target::Field, .type = ValueType::Integer, .number = &ZrSession::fastSweep},
    {.name = "readdelay", .target = Target::Field, .type = ValueType::Integer, .number = &ZrSession::readDelay},
    {.name = "writedelay", .target = Target::Field, .type = ValueType::Integer, .number = &ZrSession::writeDelay},
    {.name = "cache", .target = Target::Attribute, .type = ValueType::Boolean, .attribute = ZR_ATTR_CACHE},
    {.name = "visatimeout", .target = Target::VisaTimeout, .type = ValueType::Integer},
    {.name = "opctimeout", .target = Target::Attribute, .type = ValueType::Integer, .attribute = ZR_ATTR_OPC_TIMEOUT},
    {.name = "sendopcqueryincheckstatus", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::sendOpcQueryInCheckStatus},
    {.name = "recogniselongresponses", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::recogniseLongResponses},
    {.name = "reportattrdatatypemismatch", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::reportAttrDataTypeMismatch},
    {.name = "vireadstbvisatimeout", .target = Target::Field, .type = ValueType::Integer,
     .number = &ZrSession::viReadStbVisaTimeout},
    {.name = "iosegmentsize", .target = Target::Field, .type = ValueType::Integer,
     .number = &ZrSession::ioSegmentSize},
    {.name = "assurewritewithlf", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::assureWriteWithLf},
    {.name = "addtermchartowritebinblock", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::addTermCharToWriteBinBlock},
    {.name = "autosystemerrorquery", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::autoSystemErrorQuery},
    {.name = "recognisescalarnumberbinformat", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::recogniseScalarNumberBinFormat},
    {.name = "instrstatusstbqueryfirst", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::instrStatusStbQueryFirst},
    {.name = "assureresponseendwithlf", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::assureResponseEndWithLf},
    {.name = "selftesttimeout", .target = Target::Field, .type = ValueType::Integer,
     .number = &ZrSession::selfTestTimeout},
    {.name = "allowk0override", .target = Target::Field, .type = ValueType::Boolean,
     .flag = &ZrSession::allowK0Override},
    {.name = "opcwaitmode", .target = Target::OpcWaitMode, .type = ValueType::Keyword},
    {.name = "maxresponsesize", .target = Target::MaxResponseSize, .type = ValueType::Integer},
};

struct OpcWaitModeKeyword {
  const char* keyword;  // lowered
  ViInt32 mode;
};

constexpr OpcWaitModeKeyword kOpcWaitModes[] = {
    {.keyword = "stbpolling", .mode = ZR_OPC_WAIT_STB_POLLING},
    {.keyword = "stbpollingslow", .mode = ZR_OPC_WAIT_STB_POLLING_SLOW},
    {.keyword = "stbpollingsuperslow", .mode = ZR_OPC_WAIT_STB_POLLING_SUPER_SLOW},
    {.keyword = "servicerequest", .mode = ZR_OPC_WAIT_SERVICE_REQUEST},
    {.keyword = "opcquery", .mode = ZR_OPC_WAIT_OPC_QUERY},
};

// Returns a pointer into the constant table, or null for an unknown name, which the caller treats
// as driver setup text.
const OptionToken* FindToken(const std::string& name) {
  for (const OptionToken& token : kOptionTokens)
    if (name == token.name) return &token;
  return nullptr;
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The value is lowered here because splitting lowers only the name. On an unknown keyword the mode
// is left unchanged. A later default setup can still turn service request into slow polling on
// interfaces where the termination character ends reads.
ViStatus ApplyOpcWaitMode(ViSession handle, ZrSession& session, const std::string& value) {
  const std::string lowered = Lowered(value);
  for (const OpcWaitModeKeyword& entry : kOpcWaitModes) {
    if (lowered == entry.keyword) {
      session.opcWaitMode = entry.mode;
      return VI_SUCCESS;
    }
  }
  const std::string message =
      ZrCore_Format(kZrMessageMax,
                    "Option string token 'OpcWaitMode', value '%s' is unrecognised.Defined values: "
                    "'StbPolling / StbPollingSlow / StbPollingSuperSlow / ServiceRequest'",
                    lowered.c_str());
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0, message.c_str());
  return ZR_ERROR_INVALID_VALUE;
}

// A limit of 0 or less would refuse every answer: it is refused itself.
ViStatus ApplyMaxResponseSize(ViSession handle, ZrSession& session, const std::string& value, ViInt32 bytes) {
  if (bytes >= 1) {
    constexpr ViInt32 kLargest = 2147483646;  // the largest block length
    // Only 2147483647 is above the limit, and it is lowered by one without an error.
    session.maxResponseSize = bytes > kLargest ? kLargest : bytes;
    return VI_SUCCESS;
  }
  ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0,
                       "Option string token 'MaxResponseSize', value '%s' is out of range. Defined values: 1 to "
                       "2147483646 bytes",
                       value.c_str());
  return ZR_ERROR_INVALID_VALUE;
}

// Carries out one table row. Only the parse that matches the row's type is made; the other local
// keeps VI_FALSE or 0 and must not be used.
ViStatus ApplyToken(ViSession handle, ZrSession& session, const OptionToken& token, const std::string& value) {
  const ViBoolean flag = token.type == ValueType::Boolean ? ZrCoreInt_OptionBoolean(value.c_str()) : VI_FALSE;
  const ViInt32 number = token.type == ValueType::Integer ? ZrCore_ParseViInt32(value.c_str()) : 0;
  switch (token.target) {
    case Target::Prescan:
      // The values were needed to create the session and changing them now has no effect, but the
      // row must exist or the item would end up in the driver setup text.
      return VI_SUCCESS;
    case Target::Attribute:
      // An internal call: the OPC timeout is not the user's to set, but the option string's.
      return token.type == ValueType::Boolean
                 ? ZrCore_SetAttributeViBoolean(handle, nullptr, token.attribute, 0, flag)
                 : ZrCore_SetAttributeViInt32(handle, nullptr, token.attribute, 0, number);
    case Target::VisaTimeout:
      return ZrCore_SetVisaTimeout(handle, static_cast<ViUInt32>(number));
    case Target::OpcWaitMode:
      return ApplyOpcWaitMode(handle, session, value);
    case Target::MaxResponseSize:
      return ApplyMaxResponseSize(handle, session, value, number);
    case Target::Field:
      // At most one of the two pointers is set in a row, so a single field changes. These writes
      // bypass the attribute engine, so no range check or callback applies.
      if (token.flag) session.*token.flag = flag;
      if (token.number) session.*token.number = number;
      return VI_SUCCESS;
  }
  return VI_SUCCESS;
}

}  // namespace

ViStatus ZrCore_ApplyOptions(ViSession handle, const char* optionString) {
  ZrSession* session = nullptr;
  // The handle is checked before the string, so an unknown handle is an error even with no
  // options.
  ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  // An absent string leaves the driver setup attribute as it was, unlike a string of known tokens
  // only, which sets it to the empty text.
  if (!optionString || !*optionString) return VI_SUCCESS;

  // Every appended item comes out of the option string, so its length bounds the text.
  const size_t capacity = strlen(optionString);
  std::string driverSetup;
  try {
    // Reserving the bound here reports a lack of memory as a status before any option is applied,
    // and the appends to driverSetup below never need to grow it.
    driverSetup.reserve(capacity);
  } catch (const std::bad_alloc&) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_ALLOCATION, 0,
                        "Driver setup string in parsing zrxxx_InitWithOptions option string");
    return ZR_ERROR_ALLOCATION;
  }
  // A copy, not a reference, because an unmatched item is trimmed in place.
  for (std::string item : ZrCoreInt_OptionItems(optionString)) {
    std::string name, value;
    // An item without an equals sign or with an empty name takes the same path as one with an
    // unknown name.
    const OptionToken* token = ZrCoreInt_SplitOption(item, name, value) ? FindToken(name) : nullptr;
    if (!token) {
      ZrCore_TrimString(item, ZR_TRIM_ALL_QUOTES);
      // The item itself is kept, not the split parts, so its case survives. "Cache=1,Foo=2,Bar"
      // sets the cache and leaves "Foo=2,Bar" as driver setup.
      std::string piece = driverSetup.empty() ? item : "," + item;
      // The third argument caps the copy at the room left. The size never exceeds capacity, so the
      // subtraction cannot wrap around.
      driverSetup.append(piece, 0, capacity - driverSetup.size());
      continue;
    }
    status = ApplyToken(handle, *session, *token, value);
    // Returning here skips the final store, so the driver setup attribute keeps its former value
    // when a token fails.
    if (status < 0) return status;
  }
  return ZrCore_SetAttributeViString(handle, nullptr, ZR_ATTR_DRIVER_SETUP, 0, driverSetup.c_str());
}
