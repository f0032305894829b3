/*
 * Checks how command templates with repCap names in braces become the text to send. Driver rows
 * are copied into a ZrRepCapTable, and the tests go up in layers: cutting one item out of a comma
 * list, finding an entry by name, resolving a placeholder against a selection, building whole
 * commands, and asking which repCaps an attribute allows. Many tests walk an array of cases. Where
 * a function takes a session, kNoSession is passed and messages are read with TakeError, so a
 * message has to be taken before a later call records its own.
 */
#include "repcap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "repcap_table.h"
#include "status.h"
#include "table_test_support.h"

namespace {

class RepCapTest : public ::testing::Test {
 protected:
  // Discards an error that an earlier test may have left, since several tests expect an empty
  // message and would otherwise fail.
  void SetUp() override { TakeError(); }
  const ZrRepCapTable driver_ = ZrCoreInt_CopyRepCapRows(kDriverRepCaps);
};

// ---- list items -----------------------------------------------------------

struct ListItemCase {
  const char* list;
  ViInt32 index;
  ViInt32 bufferSize;
  ViStatus status;
  const char* item;
  // Where the item starts in the list, in characters. Failed calls expect -1, the value the test
  // presets, which shows that a failure leaves this output alone.
  ViInt32 offset;
};

// An item is whatever lies between two separators, even nothing. In "i1,i2,i16" item 2 starts at
// 6, after two items of two characters and two commas; in "trailing," item 1 is empty and starts
// at 9, just past the comma. An empty list still has one empty item, so index 0 succeeds and index
// 1 does not. A cut item counts as success and keeps its offset.
const ListItemCase kListItems[] = {
    {"i1,i2,i16", 0, 16, 0, "i1", 0},
    {"i1,i2,i16", 2, 16, 0, "i16", 6},
    {"i1,i2,i16", 3, 16, ZR_ERROR_INDEX_OUT_OF_RANGE, nullptr, -1},
    {"i1,i2,i16", -1, 16, ZR_ERROR_INDEX_OUT_OF_RANGE, nullptr, -1},
    {"i1,i2,i16", 2, 3, 0, "i1", 6},  // cut to bufferSize - 1
    {"i1,i2,i16", 2, 1, 0, "", 6},
    {"i1,i2,i16", 0, 0, ZR_ERROR_INVALID_PARAMETER, nullptr, -1},
    {"i1,i2,i16", 0, -5, ZR_ERROR_INVALID_PARAMETER, nullptr, -1},
    {"a,,c", 1, 16, 0, "", 2},
    {"a,,c", 2, 16, 0, "c", 3},
    {"", 0, 16, 0, "", 0},
    {"", 1, 16, ZR_ERROR_INDEX_OUT_OF_RANGE, nullptr, -1},
    {"trailing,", 1, 16, 0, "", 9},
    {nullptr, 0, 16, ZR_ERROR_NULL_POINTER, nullptr, -1},
};

TEST_F(RepCapTest, GetListItem) {
  for (const auto& c : kListItems) {
    char text[32];
    memset(text, '#', sizeof text);
    ViInt32 offset = -1;
    const ViStatus status = ZrCoreInt_GetListItem(c.list, ',', c.index, text, c.bufferSize, &offset);
    const std::string what = std::string(c.list ? c.list : "(null)") + " [" + std::to_string(c.index) + "]";
    EXPECT_EQ(Hex(c.status), Hex(status)) << what;
    EXPECT_EQ(c.offset, offset) << what;
    if (c.item) {
      EXPECT_STREQ(c.item, text) << what;
    }
    // A negative size is raised to 0 first, so the whole buffer is checked. Cast directly, -5
    // would become a huge size_t and the loop would check nothing.
    for (size_t i = static_cast<size_t>(std::max(c.bufferSize, 0)); i < sizeof text; ++i) {
      ASSERT_EQ('#', text[i]) << what << ": written past bufferSize";
    }
    EXPECT_EQ("", TakeError().elaboration) << what << ": the extractor records no message";
  }
  EXPECT_EQ(ZR_ERROR_NULL_POINTER, ZrCoreInt_GetListItem("a", ',', 0, nullptr, 8, nullptr));
}

// The count is the number of separators plus one: "a,," has two commas and so three items, and an
// empty string has one. A null list, unlike an empty one, counts as 0.
TEST_F(RepCapTest, ListItemCount) {
  EXPECT_EQ(16, ZrCoreInt_ListItemCount("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", ','));
  EXPECT_EQ(1, ZrCoreInt_ListItemCount("", ','));
  EXPECT_EQ(3, ZrCoreInt_ListItemCount("a,,", ','));
  EXPECT_EQ(0, ZrCoreInt_ListItemCount(nullptr, ','));
}

// ---- finding a repCap and its items ---------------------------------------

TEST_F(RepCapTest, DriverTableCopiesInOrder) {
  ASSERT_EQ(19u, driver_.entries.size());
  EXPECT_EQ("instance", driver_.entries.front().name);
  EXPECT_EQ("RAN", driver_.entries.back().name);
  // Resolving finds the position of a value name in one list and reads the token at the same
  // position in the other, as DNSSecondary at 1 gives SEC. Lists of different lengths would leave
  // a name without its token.
  for (const ZrRepCapEntry& entry : driver_.entries)
    EXPECT_EQ(ZrCoreInt_ListItemCount(entry.valueNames.c_str(), ','),
              ZrCoreInt_ListItemCount(entry.commands.c_str(), ','))
        << entry.name << ": value names and command tokens are parallel";
  EXPECT_TRUE(ZrCoreInt_CopyRepCapRows(nullptr).entries.empty());
}

struct FindCase {
  const char* name;
  ViStatus status;
  const char* message;
};

// Names must match exactly: another letter case or a trailing blank is enough to miss, and the
// blank shows inside the quotes of the message. An empty name gets the same status and text as a
// null one instead of being reported as not found.
const FindCase kFinds[] = {
    {"IMS", 0, ""},
    {"VirtualSubscriber", 0, ""},
    {"ims", ZR_ERROR_INVALID_REPCAP_NAME, "FindRepCap: repCapNameId 'ims' not found"},
    {"IMS ", ZR_ERROR_INVALID_REPCAP_NAME, "FindRepCap: repCapNameId 'IMS ' not found"},
    {"Bogus", ZR_ERROR_INVALID_REPCAP_NAME, "FindRepCap: repCapNameId 'Bogus' not found"},
    {"", ZR_ERROR_NULL_POINTER, "FindRepCap: repCapNameId is NULL or empty"},
    {nullptr, ZR_ERROR_NULL_POINTER, "FindRepCap: repCapNameId is NULL or empty"},
};

TEST_F(RepCapTest, FindRepCap) {
  for (const auto& c : kFinds) {
    const ZrRepCapEntry* entry = nullptr;
    const ViStatus status = ZrCoreInt_FindRepCapIn(kNoSession, &driver_, c.name, &entry);
    const RecordedError error = TakeError();
    EXPECT_EQ(Hex(c.status), Hex(status)) << (c.name ? c.name : "(null)");
    EXPECT_EQ(c.message, error.elaboration);
    if (c.status == 0) {
      ASSERT_NE(nullptr, entry);
      EXPECT_EQ(c.name, entry->name);
    }
  }
  // A null table acts like one without rows, so a name the driver does have is simply not found.
  // The null output pointer is accepted on this path.
  EXPECT_EQ(ZR_ERROR_INVALID_REPCAP_NAME, ZrCoreInt_FindRepCapIn(kNoSession, nullptr, "IMS", nullptr));
  EXPECT_EQ("FindRepCap: repCapNameId 'IMS' not found", TakeError().elaboration);
}

struct IndexCase {
  const char* repCap;
  ViInt32 index;
  ViStatus status;
  const char* name;     // value name, or its message
  const char* command;  // command token, or its message
};

const IndexCase kIndexes[] = {
    {"DNSServer", 1, 0, "DNSSecondary", "SEC"},
    {"instance", 15, 0, "i16", "16"},
    {"IMS", 2, ZR_ERROR_INDEX_OUT_OF_RANGE,
     "GetRepCapNameAtIndex: 0-based index 2 is out of range. Valid range: 0..1 (RepCapName count is 2)",
     "GetRepCapCmdAtIndex: 0-based index 2 is out of range. Valid range: 0..1 (RepCapCmds count is 2)"},
    {"IMS", -1, ZR_ERROR_INDEX_OUT_OF_RANGE,
     "GetRepCapNameAtIndex: 0-based index -1 is out of range. Valid range: 0..1 (RepCapName count is 2)",
     "GetRepCapCmdAtIndex: 0-based index -1 is out of range. Valid range: 0..1 (RepCapCmds count is 2)"},
    {"VirtualSubscriber", 20, ZR_ERROR_INDEX_OUT_OF_RANGE,
     "GetRepCapNameAtIndex: 0-based index 20 is out of range. Valid range: 0..19 (RepCapName count is 20)",
     "GetRepCapCmdAtIndex: 0-based index 20 is out of range. Valid range: 0..19 (RepCapCmds count is 20)"},
};

TEST_F(RepCapTest, NameAndCommandAtIndex) {
  for (const auto& c : kIndexes) {
    const ZrRepCapEntry* entry = nullptr;
    ASSERT_EQ(VI_SUCCESS, ZrCoreInt_FindRepCapIn(kNoSession, &driver_, c.repCap, &entry));
    char text[64] = "";
    EXPECT_EQ(Hex(c.status), Hex(GetRepCapNameAtIndex(kNoSession, entry, c.index, sizeof text, text)));
    // On failure the message is compared instead of the buffer, and it has to be taken before the
    // command lookup below records its own.
    EXPECT_EQ(c.name, c.status == 0 ? std::string(text) : TakeError().elaboration) << c.repCap << c.index;
    EXPECT_EQ(Hex(c.status), Hex(GetRepCapCmdAtIndex(kNoSession, entry, c.index, sizeof text, text)));
    EXPECT_EQ(c.command, c.status == 0 ? std::string(text) : TakeError().elaboration) << c.repCap << c.index;
  }
}

// An index out of range gets a message of its own, but a zero buffer size, a null buffer and a
// null entry come back as a bare status. The single check for an empty message covers all three.
TEST_F(RepCapTest, ItemLookupsPassOtherFailuresOnSilently) {
  const ZrRepCapEntry& ims = driver_.entries[11];
  ASSERT_EQ("IMS", ims.name);
  char text[8];
  EXPECT_EQ(ZR_ERROR_INVALID_PARAMETER, GetRepCapNameAtIndex(kNoSession, &ims, 0, 0, text));
  EXPECT_EQ(ZR_ERROR_NULL_POINTER, GetRepCapCmdAtIndex(kNoSession, &ims, 0, 8, nullptr));
  EXPECT_EQ(ZR_ERROR_NULL_POINTER, GetRepCapCmdAtIndex(kNoSession, nullptr, 0, 8, text));
  EXPECT_EQ("", TakeError().elaboration);
  EXPECT_EQ(VI_SUCCESS, GetRepCapNameAtIndex(kNoSession, &ims, 1, 4, text));
  EXPECT_STREQ("IMS", text);
}

// ---- resolving one placeholder --------------------------------------------

struct ResolveCase {
  const char* what;
  const char* placeholder;
  const char* selection;
  ViStatus status;
  const char* token;
};

// The selection is walked from the left, and the first item that is one of the placeholder's value
// names decides. For clientServer with "i3,Server,iperf2", i3 is passed over, Server stands at
// position 1, and the token at position 1 is SERV. If no item matches, the token at position 0 is
// used without an error, so "IMS7" gives 1 just as an empty selection does. An unknown
// placeholder, by contrast, is an error.
const ResolveCase kResolves[] = {
    {"selected value", "IMS", "IMS2", 0, "2"},
    {"order-free", "Subscriber", "IMS2,S3", 0, "3"},
    {"order-free, other way round", "IMS", "S3,IMS2", 0, "2"},
    {"empty selection gives the first value", "Subscriber", "", 0, "1"},
    {"null selection gives the first value", "DNSServer", nullptr, 0, "PRIM"},
    {"unknown value silently gives the first", "IMS", "IMS7", 0, "1"},
    {"case-sensitive value names", "IMS", "ims2", 0, "1"},
    {"blank is part of the item", "IMS", " IMS2", 0, "1"},
    {"a prefix of a value name is no match", "clientServer", "Serv", 0, "CLI"},
    {"whole names only", "instance", "i16", 0, "16"},
    {"first matching item wins", "IMS", "IMS2,IMS1", 0, "2"},
    {"items of other repCaps are passed over", "clientServer", "i3,Server,iperf2", 0, "SERV"},
    {"empty item", "IMS", ",IMS2", 0, "2"},
    {"unknown placeholder", "Bogus", "IMS2", ZR_ERROR_INVALID_REPCAP_NAME, nullptr},
    {"case-sensitive placeholder", "ims", "IMS2", ZR_ERROR_INVALID_REPCAP_NAME, nullptr},
};

TEST_F(RepCapTest, ResolvePlaceholder) {
  for (const auto& c : kResolves) {
    char token[255] = "";
    const ViStatus status =
        ZrCoreInt_ResolveRepCapPlaceholderIn(kNoSession, &driver_, c.placeholder, c.selection, sizeof token, token);
    const RecordedError error = TakeError();
    EXPECT_EQ(Hex(c.status), Hex(status)) << c.what << ": " << error.elaboration;
    if (c.token) {
      EXPECT_STREQ(c.token, token) << c.what;
    }
  }
}

// The selection item has 258 characters, 254 of v and then "tail", yet it matches a value name
// made of just the 254. Without a match the token at position 0, X, would be used, so Y proves the
// match.
TEST_F(RepCapTest, SelectionItemsAreComparedOnTheirFirst254Characters) {
  const std::string longName(254, 'v');
  const ZrCoreRepCap rows[] = {{.name = "Long", .valueNames = "a,b", .commands = "A,B"},
                               {.name = "Wide", .valueNames = "x,y", .commands = "X,Y"},
                               {}};
  std::string wideValues = "x," + longName;
  ZrRepCapTable table = ZrCoreInt_CopyRepCapRows(rows);
  table.entries[1].valueNames = wideValues;
  char token[16];
  const std::string selection = longName + "tail";
  EXPECT_EQ(VI_SUCCESS,
            ZrCoreInt_ResolveRepCapPlaceholderIn(kNoSession, &table, "Wide", selection.c_str(), sizeof token, token));
  EXPECT_STREQ("Y", token);
}

// ---- building commands with the driver's templates ------------------------

struct BuildCase {
  const char* command;
  const char* selection;
  const char* built;
};

// The braces are replaced together with the name in them, and the text around them is kept. With
// "i3,Server,iperf2" the neighbouring {clientServer}{IPerfInstance} become SERV and 2, hence
// SERV2. A closing brace ahead of the first opening one is plain text, so "A}{IMS}" gives "A}2".
// Each placeholder falls back on its own: "ims2,S3" gives IMS1 but SUBS3.
const BuildCase kBuilds[] = {
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", "IMS2,S3", "CONF:DATA:CONT:IMS2:SUBS3:AUTH:ALG"},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", "S3,IMS2", "CONF:DATA:CONT:IMS2:SUBS3:AUTH:ALG"},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", "", "CONF:DATA:CONT:IMS1:SUBS1:AUTH:ALG"},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", nullptr, "CONF:DATA:CONT:IMS1:SUBS1:AUTH:ALG"},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", "IMS7", "CONF:DATA:CONT:IMS1:SUBS1:AUTH:ALG"},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", "ims2,S3", "CONF:DATA:CONT:IMS1:SUBS3:AUTH:ALG"},
    {"CONF:DATA:MEAS{instance}:IPER:{clientServer}{IPerfInstance}:PORT", "i3,Server,iperf2",
     "CONF:DATA:MEAS3:IPER:SERV2:PORT"},
    {"CONF:DATA:CONT:DNS:{DNSServer}:STYP", "DNSSecondary", "CONF:DATA:CONT:DNS:SEC:STYP"},
    {"CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:BEH", "IMS2,VS7", "CONF:DATA:CONT:IMS2:VIRT7:BEH"},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PUBL{UserIndex}", "UserIdx10,S5,IMS2",
     "CONF:DATA:CONT:IMS2:SUBS5:PUBL10"},
    {"CONF:DATA:MEAS{instance}:NIMP{Index}:JDIS", "i2,IMP3", "CONF:DATA:MEAS2:NIMP3:JDIS"},
    {"CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PLR", "i16,QoS15", "CONF:DATA:MEAS16:QOS:FILT15:PLR"},
    {"CONF:DATA:CONT:IPVF:STAT:DNS{DNSType}:IPAD", "Secondary", "CONF:DATA:CONT:IPVF:STAT:DNSS:IPAD"},
    {"SOUR:DATA:CONT:{service}:STAT", "IMS", "SOUR:DATA:CONT:IMS:STAT"},
    {"INIT:DATA:MEAS{instance}:{measurement}", "i2,IPerf", "INIT:DATA:MEAS2:IPER"},  // placeholder at the end
    {"SENS:DATA:CONT:IMS{IMS}:MOB{UserEquipment}:STAT?", "UE5", "SENS:DATA:CONT:IMS1:MOB5:STAT?"},
    {"CONF:DATA:CONT:MTU", "IMS2", "CONF:DATA:CONT:MTU"},
    {"", "IMS2", ""},
    {"A{IMS", "IMS2", "A{IMS"},                 // no closing brace: stop
    {"A}{IMS}", "IMS2", "A}2"},
    {"{IMS}{IMS}", "IMS2", "22"},
};

TEST_F(RepCapTest, BuildCommand) {
  for (const auto& c : kBuilds) {
    // Holds old text on purpose: the result has to replace it, even for an empty command, and not
    // be appended.
    std::string built = "stale";
    const ViStatus status = ZrCoreInt_BuildCommandIn(kNoSession, &driver_, c.command, VI_TRUE, c.selection, built);
    EXPECT_EQ(VI_SUCCESS, status) << c.command << ": " << TakeError().elaboration;
    EXPECT_EQ(c.built, built) << c.command << " with " << (c.selection ? c.selection : "(null)");
  }
}

TEST_F(RepCapTest, WithoutUsercapsTheCommandIsSentUnchanged) {
  // Placeholders are replaced when usercaps equals VI_TRUE; 2 is non-zero as well but still leaves
  // the braces in the command.
  for (ViBoolean usercaps : {VI_FALSE, ViBoolean{2}}) {
    std::string built;
    EXPECT_EQ(VI_SUCCESS, ZrCoreInt_BuildCommandIn(kNoSession, &driver_, "CONF:DATA:CONT:IMS{IMS}:SUS", usercaps,
                                                   "IMS2", built));
    EXPECT_EQ("CONF:DATA:CONT:IMS{IMS}:SUS", built);
  }
  std::string built = "stale";
  EXPECT_EQ(VI_SUCCESS, ZrCoreInt_BuildCommandIn(kNoSession, &driver_, nullptr, VI_TRUE, "", built));
  EXPECT_EQ("", built);
}

// Eleven placeholders are passed in: ten become 12, the eleventh stays as literal text, and the
// call still reports success.
TEST_F(RepCapTest, AtMostTenPlaceholdersAreSubstituted) {
  std::string command;
  for (int i = 0; i < 11; ++i) command += "{instance}:";
  std::string built;
  ASSERT_EQ(VI_SUCCESS, ZrCoreInt_BuildCommandIn(kNoSession, &driver_, command.c_str(), VI_TRUE, "i12", built));
  EXPECT_EQ("12:12:12:12:12:12:12:12:12:12:{instance}:", built);
}

// A name runs from an opening brace to the next closing one, so "A{B{IMS}" asks for 'B{IMS'. One
// failing placeholder fails the whole call: in "CONF:{IMS}:{ims}" the first would resolve, but the
// second ends the build. Empty braces give an empty name, which the lookup refuses like a null
// one.
TEST_F(RepCapTest, ResolutionFailureEndsTheBuild) {
  struct {
    const char* command;
    ViStatus status;
    const char* message;
  } const cases[] = {
      {"CONF:DATA:CONT:{Bogus}:X", ZR_ERROR_INVALID_REPCAP_NAME, "FindRepCap: repCapNameId 'Bogus' not found"},
      {"CONF:{IMS}:{ims}", ZR_ERROR_INVALID_REPCAP_NAME, "FindRepCap: repCapNameId 'ims' not found"},
      {"CONF:{}", ZR_ERROR_NULL_POINTER, "FindRepCap: repCapNameId is NULL or empty"},
      {"A{B{IMS}", ZR_ERROR_INVALID_REPCAP_NAME, "FindRepCap: repCapNameId 'B{IMS' not found"},
  };
  for (const auto& c : cases) {
    std::string built;
    EXPECT_EQ(Hex(c.status), Hex(ZrCoreInt_BuildCommandIn(kNoSession, &driver_, c.command, VI_TRUE, "IMS2", built)))
        << c.command;
    const RecordedError error = TakeError();
    EXPECT_EQ(Hex(c.status), Hex(error.primary)) << c.command;
    EXPECT_EQ(c.message, error.elaboration) << c.command;
  }
}

// The nine characters of "A{X}B{X}C" grow to 403: two tokens of 200 and the three letters. The
// second placeholder must still be found although the first token is far longer than the braces it
// replaces.
TEST_F(RepCapTest, TokensLongerThanTheirPlaceholderGrowTheCommand) {
  const std::string longToken(200, 'T');
  const ZrCoreRepCap rows[] = {{.name = "X", .valueNames = "x1,x2", .commands = "short"}, {}};
  ZrRepCapTable table = ZrCoreInt_CopyRepCapRows(rows);
  table.entries[0].commands = "s," + longToken;
  std::string built;
  ASSERT_EQ(VI_SUCCESS, ZrCoreInt_BuildCommandIn(kNoSession, &table, "A{X}B{X}C", VI_TRUE, "x2", built));
  EXPECT_EQ("A" + longToken + "B" + longToken + "C", built);

  // Tokens are cut to 254 characters, as their buffer holds no more.
  table.entries[0].commands = "s," + std::string(300, 'L');
  ASSERT_EQ(VI_SUCCESS, ZrCoreInt_BuildCommandIn(kNoSession, &table, "{X}", VI_TRUE, "x2", built));
  EXPECT_EQ(std::string(254, 'L'), built);
}

// ---- which repCaps an attribute uses --------------------------------------

ZrCoreAttribute Attribute(const char* command, ViBoolean usercaps) {
  return ZrCoreAttribute{.id = 1150001, .command = command, .usercaps = usercaps};
}

struct IdsCase {
  const char* command;
  ViInt32 bufferSize;
  const char* ids;
};

// Names appear in command order, repeats included, and each is listed whole or left out.
// "IMS,Subscriber" has 14 characters and needs 15 with the terminator, so a size of 14 returns
// just "IMS". Running out of room is still a success, so the status does not reveal a shortened
// list.
const IdsCase kIds[] = {
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PUBL{UserIndex}", 64, "IMS,Subscriber,UserIndex"},
    {"CONF:DATA:MEAS{instance}:IPER:{clientServer}{IPerfInstance}:PORT", 64, "instance,clientServer,IPerfInstance"},
    {"A{IMS}B{IMS}", 64, "IMS,IMS"},  // listed twice
    {"A{IMS}B{Sub", 64, "IMS"},       // stops at a brace without its end
    {"A{B{C}D}", 64, "B{C"},
    {"A{}B", 64, ""},
    {"NO:PLACEHOLDERS", 64, ""},
    {"{IMS}{Subscriber}", 4, "IMS"},  // "IMS," fits 4 characters; the comma becomes the terminator
    {"{IMS}{Subscriber}", 3, ""},
    {"{IMS}{Subscriber}", 14, "IMS"},
    {"{IMS}{Subscriber}", 15, "IMS,Subscriber"},
    {"{IMS}{Subscriber}", 1, ""},
};

TEST_F(RepCapTest, AttributeRepCapIds) {
  for (const auto& c : kIds) {
    const ZrCoreAttribute attribute = Attribute(c.command, VI_TRUE);
    // Eight marked bytes lie past the size that is passed on, so a small overrun shows up in the
    // loop below.
    std::vector<char> list(static_cast<size_t>(c.bufferSize) + 8, '#');
    EXPECT_EQ(VI_SUCCESS, ZrCoreInt_GetAttributeRepCapIds(kNoSession, &attribute, c.bufferSize, list.data()))
        << c.command;
    EXPECT_STREQ(c.ids, list.data()) << c.command << " in " << c.bufferSize;
    for (size_t i = static_cast<size_t>(c.bufferSize); i < list.size(); ++i)
      ASSERT_EQ('#', list[i]) << c.command << ": written past bufferSize";
  }
}

TEST_F(RepCapTest, AttributeRepCapIdsRefusals) {
  // This text serves as a mark: neither refusal that is handed this buffer may change it, as the
  // last check confirms.
  char list[8] = "x";
  const ZrCoreAttribute plain = Attribute("CONF:DATA:CONT:MTU", VI_FALSE);
  EXPECT_EQ(ZR_ERROR_NOT_REPCAP_ATTRIBUTE, ZrCoreInt_GetAttributeRepCapIds(kNoSession, &plain, 8, list));
  RecordedError error = TakeError();
  EXPECT_EQ(Hex(ZR_ERROR_NOT_REPCAP_ATTRIBUTE), Hex(error.primary));
  EXPECT_EQ("", error.elaboration);

  const ZrCoreAttribute ims = Attribute("A{IMS}", VI_TRUE);
  EXPECT_EQ(ZR_ERROR_NULL_POINTER, ZrCoreInt_GetAttributeRepCapIds(kNoSession, &ims, 8, nullptr));
  EXPECT_EQ(Hex(ZR_ERROR_NULL_POINTER), Hex(TakeError().primary));
  EXPECT_EQ(ZR_ERROR_INVALID_PARAMETER, ZrCoreInt_GetAttributeRepCapIds(kNoSession, &ims, 0, list));
  EXPECT_STREQ("x", list) << "a buffer of size 0 is not written";
}

struct MembershipCase {
  const char* command;
  ViBoolean usercaps;
  const char* repCap;
  ViStatus status;
  const char* message;
};

// Three refusals are told apart: usercaps is off, usercaps is on but the command has no
// placeholder, and the command's list lacks the name. "S" passes because it occurs inside
// "IMS,Subscriber", so success does not prove that the command has a placeholder of exactly that
// name.
const MembershipCase kMemberships[] = {
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", VI_TRUE, "Subscriber", 0, ""},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", VI_TRUE, "IMS", 0, ""},
    // The membership test is a substring test, so a short name inside another passes.
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", VI_TRUE, "S", 0, ""},
    {"CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", VI_TRUE, "Profile", ZR_ERROR_REPCAP_NOT_ALLOWED,
     "Required repCapNameId 'Profile' is not in the attribute's list of repCapIDs 'IMS,Subscriber'"},
    {"CONF:DATA:CONT:MTU", VI_FALSE, "IMS", ZR_ERROR_NOT_REPCAP_ATTRIBUTE,
     "Attribute has no repCaps allowed (property usercaps is FALSE)"},
    {"CONF:DATA:CONT:MTU", VI_TRUE, "IMS", ZR_ERROR_NO_REPCAP_STRINGS,
     "Attribute has empty RepCaps list, required repCapNameId: 'IMS'"},
};

TEST_F(RepCapTest, AttributeAllowsRepCap) {
  for (const auto& c : kMemberships) {
    const ZrCoreRepCap rows[] = {{.name = c.repCap, .valueNames = "v", .commands = "c"}, {}};
    const ZrRepCapTable table = ZrCoreInt_CopyRepCapRows(rows);
    const ZrCoreAttribute attribute = Attribute(c.command, c.usercaps);
    const ViStatus status = ZrCoreInt_CheckAttributeRepCap(kNoSession, &table.entries[0], &attribute);
    const RecordedError error = TakeError();
    EXPECT_EQ(Hex(c.status), Hex(status)) << c.command << " / " << c.repCap;
    EXPECT_EQ(c.message, error.elaboration);
  }
}

// Forty names of 17 characters with their commas would make a list of 719 characters. The message
// is cut, while the status stays the same as for a short list.
TEST_F(RepCapTest, MembershipMessagesAreCutAt254Characters) {
  std::string command;
  for (int i = 0; i < 40; ++i) command += "{VirtualSubscriber}";
  const ZrCoreAttribute attribute = Attribute(command.c_str(), VI_TRUE);
  const ZrRepCapEntry entry{"Profile", "P1", "1"};
  EXPECT_EQ(ZR_ERROR_REPCAP_NOT_ALLOWED, ZrCoreInt_CheckAttributeRepCap(kNoSession, &entry, &attribute));
  EXPECT_EQ(254u, TakeError().elaboration.size());
}

}  // namespace
