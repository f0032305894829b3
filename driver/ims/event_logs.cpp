// The IMS event log and the SMS and call histories of one event: text fields
// and groups of enumeration tokens.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "skeleton.h"
#include "status.h"
#include "tolvanex.h"
#include "caller_text.h"

namespace {

// Position 5 repeats "CALL" and is never the value of a reply (the first
// "CALL" is): it is kept so that RCSL, FIL and FILE keep their numbers.
constexpr const char* kEventTypes[] = {"AUD", "VID", "SMS", "CALL", "INV", "CALL", "RCSL", "FIL", "FILE", nullptr};
constexpr const char* kStates[] = {"OK",   "NOK",  "PROG", "RING", "EST", "HOLD", "RES",  "REL",  "MED",
                                   "BUSY", "DECL", "RCST", "INIT", "FIL", "SRVC", "TERM", "CANC", "REJ", nullptr};
constexpr const char* kSmsTypes[] = {"TGPP", "TGPP2", "OGPP", "OGPP2", nullptr};
constexpr const char* kSmsEncodings[] = {"GSM7", "GSM8", "UCS", "ASCI", "IAF5", "ISO", nullptr};
constexpr const char* kSignalingTypes[] = {"PREC", "NOPR", "SIMP", nullptr};
constexpr const char* kAmrTypes[] = {"NARR", "WID", nullptr};
constexpr const char* kAmrAlignments[] = {"OCT", "BAND", nullptr};
constexpr const char* kVideoCodecs[] = {"H263", "H264", nullptr};

constexpr tvx::Param kIms = {2, "IMS"};

// A token equal to an entry is that entry, so "NOK" is not read as "OK" nor
// "FILE" as "FIL"; otherwise the first entry found inside it.
ViInt32 Lookup(const std::string& token, tvx::TokenList list) {
  for (ViInt32 i = 0; list[i]; ++i) {
    if (token == list[i]) return i;
  }
  return tvx::FindSubstringIndex(token.c_str(), list);
}

// A token that holds a text field rather than an enumeration.
bool IsText(const std::string& token) {
  return (!token.empty() && token[0] == '"') || token.find("INV") != std::string::npos;
}

// The text field of one token, copied into the caller's string; a size that
// holds no terminator leaves the string alone.
void CopyText(const std::string& token, ViInt32 bufferSize, ViChar* out) {
  if (!out || bufferSize < 1) return;
  std::string text;
  if (token.find("INV") != std::string::npos) {
    text = token;
  } else if (!token.empty() && token[0] == '"') {
    const size_t end = token.find('"', 1);
    text.assign(token, 1, (end == std::string::npos ? token.size() : end) - 1);
  }
  ZrCore_CopyCut(out, bufferSize, text);
}

using Reader = tvx::TokenReader;

// Whether an enumeration token follows (not a text field, not the end).
bool AtEnumeration(const Reader& reader) { return !reader.done() && !IsText(reader.peek()); }

void Store(ViInt32* array, ViInt32 arraySize, ViInt32 entry, ViInt32 value) {
  if (array && entry < arraySize) array[entry] = value;
}

// One group of enumeration columns, read entry by entry until a text field or
// the end of the response; a last, incomplete entry is dropped. Returns the
// number of entries stored.
struct Column {
  tvx::TokenList tokens;
  ViInt32* values;
};
ViInt32 ReadEntries(Reader& reader, ViInt32 arraySize, std::initializer_list<Column> columns) {
  ViInt32 stored = 0;
  std::vector<ViInt32> values(columns.size());
  for (;;) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!AtEnumeration(reader)) return stored;
      values[i] = Lookup(reader.take(), columns.begin()[i].tokens);
    }
    if (stored >= arraySize) continue;  // read and dropped
    for (size_t i = 0; i < columns.size(); ++i) Store(columns.begin()[i].values, arraySize, stored, values[i]);
    ++stored;
  }
}

// A required text field: its absence is a malformed response.
bool ReadRequiredText(Reader& reader, ViInt32 bufferSize, ViChar* out) {
  if (reader.done()) return false;
  CopyText(reader.take(), bufferSize, out);
  return true;
}

// An optional trailing text field: empty when the response has none.
void ReadText(Reader& reader, ViInt32 bufferSize, ViChar* out) {
  CopyText(reader.done() ? std::string() : reader.take(), bufferSize, out);
}

void StoreCount(ViInt32* returnedValues, ViInt32 count) {
  if (returnedValues) *returnedValues = count;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_QueryIMSEventLog(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                ViInt32 bufferSize, ViChar id[], ViChar timestamp[], ViChar source[],
                                                ViChar destination[], ViInt32 type[], ViInt32 status[],
                                                ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms).CheckIndexes("IMS%ld", {{ims, kIms}}).Query("SENS:DATA:CONT:IMS%ld:EVEN?", {ims}).ParseTokens([&](Reader& reader) -> std::string {
      for (ViChar* field : {id, timestamp, source, destination}) {
        if (!ReadRequiredText(reader, bufferSize, field)) return "the header lacks a text field";
      }
      // Every token after the header is a type or a state, quoted or not.
      ViInt32 entries = 0;
      while (reader.left() >= 2) {
        const ViInt32 eventType = Lookup(reader.take(), kEventTypes);
        const ViInt32 state = Lookup(reader.take(), kStates);
        if (entries < arraySize) {
          Store(type, arraySize, entries, eventType);
          Store(status, arraySize, entries, state);
          ++entries;
        }
      }
      StoreCount(returnedValues, entries);
      return {};
    });
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSSMSEventHistory(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                       ViInt32 bufferSize, ViConstString eventID, ViChar smsTimestamp[],
                                                       ViInt32 smsType[], ViInt32 smsEncoding[], ViChar smsText[],
                                                       ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms).CheckIndexes("IMS%ld", {{ims, kIms}}).Query("SENS:DATA:CONT:IMS%ld:HIST? '%s'", {ims, {eventID, {5, "Event ID"}}});
    call.ParseTokens([&](Reader& reader) -> std::string {
      if (!ReadRequiredText(reader, bufferSize, smsTimestamp)) return "the timestamp is missing";
      const ViInt32 entries = ReadEntries(reader, arraySize, {{kSmsTypes, smsType}, {kSmsEncodings, smsEncoding}});
      ReadText(reader, bufferSize, smsText);
      StoreCount(returnedValues, entries);
      return {};
    });
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSCALLEventHistory(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                        ViInt32 bufferSize, ViConstString eventID,
                                                        ViInt32 historyStatus[], ViChar historyTimestamp[],
                                                        ViInt32 signalingType[], ViInt32 amrType[],
                                                        ViInt32 amrAlignmentMode[], ViChar amrMode[],
                                                        ViInt32 videoCodec[], ViChar videoAttributes[],
                                                        ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms).CheckIndexes("IMS%ld", {{ims, kIms}}).Query("SENS:DATA:CONT:IMS%ld:HIST? '%s'", {ims, {eventID, {5, "Event ID"}}});
    call.ParseTokens([&](Reader& reader) -> std::string {
      ReadEntries(reader, arraySize, {{kStates, historyStatus}});
      if (!ReadRequiredText(reader, bufferSize, historyTimestamp)) return "the timestamp is missing";
      const ViInt32 entries = ReadEntries(
          reader, arraySize,
          {{kSignalingTypes, signalingType}, {kAmrTypes, amrType}, {kAmrAlignments, amrAlignmentMode}});
      ReadText(reader, bufferSize, amrMode);
      ReadEntries(reader, arraySize, {{kVideoCodecs, videoCodec}});
      ReadText(reader, bufferSize, videoAttributes);
      StoreCount(returnedValues, entries);
      return {};
    });
  });
}

}  // extern "C"
