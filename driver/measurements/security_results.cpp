// The security handshake results of the IP analysis: the applications that
// open TLS connections, their connections, and per flow what the client
// offered and what was negotiated.
#include <algorithm>
#include <string>

#include "caller_text.h"
#include "convert.h"
#include "measurement.h"
#include "tolvanex.h"

namespace {

// For functions whose buffer size directly follows the instance. Where an array size stands
// between the two, the position is 4 and the caller passes its own Param.
constexpr tvx::Param kBufferSize = {3, "Buffer Size"};

// Reliability, then entries of one double-quoted field per column, at most
// `entries`; the columns are written only when the whole list was read.
ViStatus FetchHandshakeList(ViSession handle, const char* format, ViInt32 instance, ViInt32 flowID,
                            ViInt32 entries, ViInt32 bufferSize, tvx::Param bufferSizeParam, ViInt32* reliability,
                            std::initializer_list<tvx::Field> columns, ViInt32* returnedValues) {
  // Common body of the handshake queries that return a table. The format must take two %ld, first
  // the instance and then the flow. The columns must be listed in the order in which the
  // instrument sends the fields of an entry, since nothing else ties a field to its output.
  return tvx::Run(handle, [&](tvx::Call& call) {
    // The buffer size is checked before the query goes out. TakeReliability has to come before
    // ParseList: it removes the leading token, and if that token stayed, the fields would no
    // longer line up with the columns.
    call.CheckBufferSize(bufferSize, bufferSizeParam)
        .Query(format, {instance, flowID})
        .TakeReliability(reliability)
        .ParseList(entries, bufferSize, returnedValues, columns, ZrCut::Terminate);
  });
}

// Pairs whose first token is not used; the texts joined by ",", cut to the
// buffer.
std::string ReadTextPairs(tvx::TokenReader& tokens, ViInt32 bufferSize, ViChar* results, ViInt32* returnedValues) {
  // Collects the full text first and writes the outputs only after the loop, so a broken list
  // leaves results and returnedValues untouched.
  std::string joined;
  // An empty list is not an error: the loop is skipped, results becomes an empty text and the
  // count 0.
  for (size_t pair = 0; !tokens.done(); ++pair) {
    // Drops the first token of the pair; it must still be consumed to reach the text behind it.
    tokens.take();
    std::string text;
    // Reached with an odd number of tokens, when the last pair ends after its first half.
    if (!tokens.Take(text)) return "the last pair has no text";
    // The separator depends on the pair index, not on whether joined is empty. A first text that
    // comes out empty therefore keeps its place, and a second text "b" gives ",b".
    if (pair > 0) joined += ',';
    joined += tvx::LooseText(text);
  }
  const size_t room = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
  // Cut before the copy so that the length reported below matches the text delivered. With
  // bufferSize 6, "abc,def" becomes "abc,d" and the count is 5. The cut can fall inside a text.
  if (joined.size() > room) joined.resize(room);
  ZrCore_CopyCut(results, bufferSize, joined);
  // The number of characters without the terminating null, not the number of pairs.
  if (returnedValues) *returnedValues = static_cast<ViInt32>(joined.size());
  return {};
}

// The reliability indicator, the text up to the first comma, then the rest
// of the first line.
tvx::Call& ParseConnectionLine(tvx::Call& call, ViInt32 bufferSize, ViInt32* reliability, ViChar* results,
                               ViInt32* returnedValues) {
  // This function reads the response directly instead of through a chained step, so it must itself
  // stop when an earlier step has ended the call. The outputs then stay as they were.
  if (!call.running()) return call;
  const std::string& response = call.response();
  // Without a line feed, find gives npos and the whole response counts as the line.
  const std::string line = response.substr(0, response.find('\n'));
  const size_t end = line.find(',');
  const std::string first = line.substr(0, end);
  // True for an empty line and for one that starts with a comma. No output has been written at
  // this point.
  if (first.empty()) return call.IncorrectResponse("the reliability indicator is missing");
  if (reliability) *reliability = ZrCore_ParseViInt32(first.c_str());
  // The rest is passed on raw, with its commas and quotes. "0,ab,cd" followed by a line feed gives
  // reliability 0 and the text "ab,cd"; a line without a comma gives an empty text.
  std::string rest = end == std::string::npos ? std::string() : line.substr(end + 1);
  const size_t room = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
  // Shortened before the copy so that returnedValues reports the characters delivered: "ab,cd"
  // with bufferSize 4 becomes "ab," and the count is 3.
  if (rest.size() > room) rest.resize(room);
  ZrCore_CopyCut(results, bufferSize, rest);
  if (returnedValues) *returnedValues = static_cast<ViInt32>(rest.size());
  return call;
}

// Distribution entries of name, integer and percentage (the data-per-protocol
// response): the names joined, the last integer kept.
std::string ReadVersions(tvx::TokenReader& tokens, ViInt32 bufferSize, ViChar* versionString, ViInt32* versionID,
                         ViInt32* returnedValues) {
  // Walks the list in steps of three tokens. The names are gathered here and copied once at the
  // end, while versionID is written as the entries go by.
  std::string names;
  for (size_t entry = 0; !tokens.done(); ++entry) {
    constexpr size_t kEntryFields = 3;
    // Checked before the entry is touched, so the three takes below always have a token. On this
    // return versionString is unwritten, but complete entries before it have already set
    // versionID.
    if (tokens.left() < kEntryFields) return "the last entry is incomplete";
    // Placed by entry index, so an entry without a name still leaves an empty place: names "A",
    // none and "B" give "A,,B".
    if (entry > 0) names += ',';
    // A name without its leading quote stands for no name.
    const std::string& name = tokens.take();
    // A token containing "INV" is tested first and kept whole, including its quotes. Otherwise the
    // text between the quotes is taken: for "TLSv1.2" in quotes the closing quote is at index 8,
    // so 7 characters are copied from index 1. With no closing quote the rest of the token is
    // used. An empty token is fine, because name[0] then reads the null character.
    if (name.find("INV") != std::string::npos) names += name;
    else if (name[0] == '"') names += name.substr(1, name.find('"', 1) - 1);
    // Overwritten by each entry, so the last one remains. An empty list leaves the caller's value
    // unchanged.
    if (versionID) *versionID = ZrCore_ParseViInt32(tokens.take().c_str());
    // The percentage is not delivered, but it must be consumed or the next entry would start one
    // token early.
    tokens.take();
  }
  ZrCore_CopyCut(versionString, bufferSize, names);
  if (returnedValues) *returnedValues = 0;
  return {};
}

}  // namespace

extern "C" {

// Goes through the attribute instead of a query of its own. The command in the attribute's row
// contains {instance}, which is why the instance is selected here and not merely checked.
TOLVANEX_API ViStatus tolvanex_FetchSecurityApplications(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 bufferSize, ViChar results[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).GetString(TOLVANEX_ATTR_IPAN_IPCS_APPL, bufferSize, results, {4, "Results"});
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityAllConnectionsOfSelectedApplication(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize, ViConstString applicationName,
    ViInt32* reliability, ViChar results[], ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The status is checked before the parsing, so ParseConnectionLine runs last and sees through
    // running() whether the steps before it succeeded. The application name is sent between single
    // quotes.
    tvx::CheckInstance(call, instance)
        .CheckBufferSize(bufferSize, kBufferSize)
        .Query("FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP? '%s'\n", {instance, {applicationName, {4, "Application Name"}}})
        .CheckStatus();
    ParseConnectionLine(call, bufferSize, reliability, results, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityAllConnectionsOfAllApplication(ViSession instrumentHandle,
                                                                           ViInt32 instance, ViInt32 bufferSize,
                                                                           ViInt32* reliability, ViChar results[],
                                                                           ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The reliability must be taken off first. ReadTextPairs counts tokens in twos, and one extra
    // token in front would make it drop the texts and keep the tokens it should skip.
    tvx::CheckInstance(call, instance)
        .CheckBufferSize(bufferSize, kBufferSize)
        .Query("FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:ALL?", {instance})
        .TakeReliability(reliability)
        .ParseTokens([&](tvx::TokenReader& tokens) { return ReadTextPairs(tokens, bufferSize, results, returnedValues); });
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeVersion(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 bufferSize, ViInt32* reliability,
                                                             ViChar versionString[], ViInt32* versionID,
                                                             ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The query is the data-per-protocol one, whose entries have three fields. As ReadVersions
    // reads in threes, the reliability has to be gone before it starts.
    tvx::CheckInstance(call, instance)
        .CheckBufferSize(bufferSize, kBufferSize)
        .Query("FETC:DATA:MEAS%ld:IPAN:DPCP:DPPR?", {instance})
        .TakeReliability(reliability)
        .ParseTokens([&](tvx::TokenReader& tokens) {
          return ReadVersions(tokens, bufferSize, versionString, versionID, returnedValues);
        });
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeCipherSuites(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 arraySize, ViInt32 bufferSize,
                                                                  ViInt32 flowID, ViInt32* reliability,
                                                                  ViChar cipherSuiteID[], ViChar cipherSuiteName[],
                                                                  ViInt32* returnedValues) {
  // Here the two limits are separate: arraySize bounds the number of entries and bufferSize is the
  // size given for the texts. The array size moves the buffer size to position 4.
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:CIPS? %ld", instance,
                            flowID, arraySize, bufferSize, {4, "Buffer Size"}, reliability,
                            {tvx::TextField(cipherSuiteID), tvx::TextField(cipherSuiteName)}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeCompression(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 arraySize, ViInt32 bufferSize,
                                                                 ViInt32 flowID, ViInt32* reliability,
                                                                 ViChar compressionID[], ViChar compressionName[],
                                                                 ViInt32* returnedValues) {
  // Same shape as the cipher suite query, with ID and name per entry; only the last node of the
  // command differs.
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:COMP? %ld", instance,
                            flowID, arraySize, bufferSize, {4, "Buffer Size"}, reliability,
                            {tvx::TextField(compressionID), tvx::TextField(compressionName)}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHashAlgorithms(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 bufferSize, ViInt32 flowID, ViInt32* reliability,
                                                           ViChar algorithmHashID[], ViChar algorithmSignID[],
                                                           ViChar algorithmHashName[], ViChar algorithmSignName[],
                                                           ViInt32* returnedValues) {
  // There is no array size parameter, so bufferSize is passed twice, as entry limit and as text
  // size. A buffer of 64 thus also limits the list to 64 entries. The columns come as both IDs,
  // then both names, not as ID and name side by side.
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:SHAL? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {tvx::TextField(algorithmHashID), tvx::TextField(algorithmSignID), tvx::TextField(algorithmHashName), tvx::TextField(algorithmSignName)}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeElipticCurve(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 bufferSize, ViInt32 flowID,
                                                                  ViInt32* reliability, ViChar elipticCurveID[],
                                                                  ViChar elipticCurveName[],
                                                                  ViInt32* returnedValues) {
  // bufferSize serves as entry limit and as text size. Each entry has two fields, ID before name.
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:ECUR? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {tvx::TextField(elipticCurveID), tvx::TextField(elipticCurveName)}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeECPFormat(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 bufferSize, ViInt32 flowID,
                                                               ViInt32* reliability, ViChar ecpFormatID[],
                                                               ViChar ecpFormatName[], ViInt32* returnedValues) {
  // Asks for the formats the client offered, under HAND:OFF. The function for the negotiated
  // format uses the same two columns under HAND:NEG, so a change to the columns probably concerns
  // both.
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:ECPF? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {tvx::TextField(ecpFormatID), tvx::TextField(ecpFormatName)}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeServer(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 bufferSize, ViInt32 flowID, ViInt32* reliability,
                                                            ViChar serverID[], ViChar serverName[],
                                                            ViChar serverType[], ViInt32* returnedValues) {
  // Three fields per entry. An entry with a different number of fields would not fit this column
  // list, so the list has to follow the response.
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:SRIN? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {tvx::TextField(serverID), tvx::TextField(serverName), tvx::TextField(serverType)}, returnedValues);
}

// A cut text is still a success: the caller asked for at most bufferSize characters.
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeNegotiated(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 bufferSize, ViInt32 flowID,
                                                                ViChar results[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The response is copied as it arrives: no reliability is taken off and no list is parsed, so
    // a caller has to split the text. The copy comes before the status check, so results may be
    // filled even if that check then reports an error.
    tvx::CheckInstance(call, instance)
        .CheckBufferSize(bufferSize, kBufferSize)
        .Query("FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:NEG? %ld", {instance, flowID})
        .CopyResponse(bufferSize, results)
        .CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeNegotiatedECPFormat(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViInt32 bufferSize,
                                                                         ViInt32 flowID, ViInt32* reliability,
                                                                         ViChar ecpFormatID[], ViChar ecpFormatName[],
                                                                         ViInt32* returnedValues) {
  // The negotiated counterpart of the offered formats. It still reads a list with reliability and
  // count, unlike the negotiated query above, which returns plain text.
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:NEG:ECPF? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {tvx::TextField(ecpFormatID), tvx::TextField(ecpFormatName)}, returnedValues);
}

}  // extern "C"
