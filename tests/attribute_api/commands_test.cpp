// A set of every writable driver attribute through the public accessors sends
// the command of its row: the template with the default repeated
// capabilities, and the value formatted by its type, range table or callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attribute_table.h"
#include "attributes.h"
#include "convert.h"
#include "init_fixture.h"
#include "query.h"
#include "rangetable.h"
#include "repcap_table.h"
#include "special_callbacks.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

// Builds, for each writable driver row of the attribute table, a value the row accepts and the
// command text it should produce, then sets the value and compares that text with what the
// instrument received. ExpectedCommand has to run before Set, because it fills the Example that
// Set sends. Both sides use the default repeated capabilities: Set passes a null selection, and
// the expected text gets first tokens in place of the template's braces.
constexpr char kText[] = "0A1B";  // hexadecimal digits, so every string callback takes it

// The first command token of a repCap: what an empty selection picks.
std::string DefaultToken(const std::string& repCap) {
  for (const ZrCoreRepCap* row = kDriverRepCaps; row->name; ++row) {
    if (repCap != row->name) continue;
    const std::string commands = row->commands;
    // For a list of one token, find returns npos and substr keeps the whole string.
    return commands.substr(0, commands.find(','));
  }
  // The function returns a value, so a fatal gtest assertion cannot be used here; the '?' keeps
  // the run going and shows up in the mismatched command.
  ADD_FAILURE() << "unknown repCap " << repCap;
  return "?";
}

std::string WithDefaultRepCaps(const std::string& command) {
  std::string built;
  size_t position = 0;
  for (;;) {
    const size_t open = command.find('{', position);
    if (open == std::string::npos) break;
    // Relies on each '{' being closed. In IMS{IMS}:SUBS{Subscriber} the first pass copies IMS,
    // adds the first token and moves on to :SUBS.
    const size_t close = command.find('}', open);
    built += command.substr(position, open - position) + DefaultToken(command.substr(open + 1, close - open - 1));
    position = close + 1;
  }
  return built + command.substr(position);
}

// A value the row accepts and the argument text it must become.
struct Example {
  ViInt32 int32 = 5;
  ViReal64 real64 = 2.5;
  std::string argument;
};

// Takes the first entry of the range table, so a table needs at least one. For a ranged table that
// is the lower limit, which must itself be accepted. Without a table the defaults 5 and 2.5 of
// Example are sent.
Example NumericExample(const ZrCoreAttribute& row) {
  Example example;
  const bool isInt = row.dataType == ZR_VAL_INT32;
  auto format = [&](ViReal64 value) {
    return isInt ? std::to_string(static_cast<long>(value)) : ZrCoreInt_FormatReal64(value);
  };
  if (!row.rangeTable) {
    example.argument = isInt ? "5" : "2.5";
    return example;
  }
  const ZrCoreRangeTableEntry& first = row.rangeTable->entries[0];
  ViReal64 value = first.discreteOrMinValue;
  if (row.rangeTable->kind == ZR_RT_DISCRETE) {
    example.argument = first.cmdString ? first.cmdString : format(value);
  } else if (row.rangeTable->kind == ZR_RT_COERCED) {
    // The caller passes the entry's own value, but the command must carry the coerced one.
    example.argument = format(first.coercedValue);
  } else {
    example.argument = format(value);
  }
  example.int32 = ZrCoreInt_TruncToInt32(value);
  example.real64 = value;
  return example;
}

std::string ExpectedCommand(const ZrCoreAttribute& row, Example& example) {
  const std::string command = WithDefaultRepCaps(row.command);
  switch (row.dataType) {
    case ZR_VAL_EVENT:
      return command;
    case ZR_VAL_BOOLEAN:
      return command + " ON";
    case ZR_VAL_STRING:
      // The write callback decides the quoting: 0A1B becomes "0A1B", #H0A1B or, with any other
      // callback, '0A1B'.
      if (row.writeCallback == WriteQuotedStringCallback) return command + " \"" + kText + "\"";
      if (row.writeCallback == WriteHexStringCallback) return command + " #H" + kText;
      return command + " '" + kText + "'";
    default:
      example = NumericExample(row);
      return command + " " + example.argument;
  }
}

ViStatus Set(ViSession handle, const ZrCoreAttribute& row, const Example& example) {
  const ViUInt32 id = static_cast<ViUInt32>(row.id);
  switch (row.dataType) {
    case ZR_VAL_INT32:
      return tolvanex_SetAttributeViInt32(handle, nullptr, id, example.int32);
    case ZR_VAL_REAL64:
      return tolvanex_SetAttributeViReal64(handle, nullptr, id, example.real64);
    case ZR_VAL_BOOLEAN:
      return tolvanex_SetAttributeViBoolean(handle, nullptr, id, VI_TRUE);
    case ZR_VAL_EVENT:
      // An event carries no value, so null stands in its place and the command goes out without an
      // argument.
      return tolvanex_SetAttributeViString(handle, nullptr, id, nullptr);
    default:
      return tolvanex_SetAttributeViString(handle, nullptr, id, const_cast<ViChar*>(kText));
  }
}

class AttributeCommandsTest : public ::testing::TestWithParam<Link> {};

TEST_P(AttributeCommandsTest, EveryWritableAttributeSendsTheCommandOfItsRow) {
  InstrumentServer server(GetParam());
  ViSession handle = 0;
  // Unknown commands raise instrument errors; only the bytes matter here.
  ASSERT_EQ(tolvanex_InitWithOptions(const_cast<ViChar*>(server.resource().c_str()), VI_FALSE, VI_FALSE,
                                     const_cast<ViChar*>("QueryInstrStatus=0"), &handle),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  int checked = 0;
  for (const ZrCoreAttribute* const* entry = DriverAttributeTable(); *entry; ++entry) {
    const ZrCoreAttribute& row = **entry;
    if (static_cast<ViAttr>(row.id) < kZrDriverAttributeFirst || row.access == ZR_ACCESS_READ_ONLY) continue;
    SCOPED_TRACE("attribute " + std::to_string(row.id) + " " + row.command);
    Example example;
    const std::string expected = ExpectedCommand(row, example);
    server.instrument().clearLog();
    ASSERT_EQ(Set(handle, row, example), VI_SUCCESS) << ErrorOf(handle);
    // Everything sent before this query has been handled once it answers.
    ASSERT_EQ(ZrCoreInt_QueryViString64(handle, "*OPC?", nullptr), VI_SUCCESS) << ErrorOf(handle);
    const std::vector<std::string> sent = server.received();
    ASSERT_GE(sent.size(), 2u);
    auto matches = [&](const std::string& message) {
      // The ';' matters: a bare prefix test would let X 5 match X 50.
      return message == expected || message.rfind(expected + ";", 0) == 0;
    };
    // Rows with this flag may have other messages ahead of the command, so the whole log is
    // searched for exactly one match. The others must send it first, with nothing appended.
    if (row.flags & ZR_VAL_OPC_SYNC) {
      // Framed by the operation-complete wait, possibly carrying its "*OPC".
      EXPECT_EQ(std::count_if(sent.begin(), sent.end(), matches), 1) << "expected [" << expected << "]";
    } else {
      EXPECT_EQ(sent.front(), expected);
    }
    ++checked;
  }
  // Guards against a filter or table change that skips most rows and leaves the loop passing with
  // little checked.
  EXPECT_GT(checked, 200);
  EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Transports, AttributeCommandsTest,
                         ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip), LinkName);

}  // namespace
}  // namespace tvx::test
