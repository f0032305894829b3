// The IP replay measurement: building, reading, starting, stopping and
// clearing the playlist, its progress and state, and what the instrument
// knows about a traffic file and its IP connections.
#include <algorithm>
#include <string>
#include <vector>

#include "convert.h"
#include "measurement.h"
#include "status.h"
#include "tolvanex.h"
#include "caller_text.h"
#include "format.h"

namespace {

// Builds the IP replay commands and turns the responses into caller arrays and text buffers.
// Playlist and file queries go through QueryAndParse, which checks the instance, sends the query
// and hands the tokens to one of the Read functions above it. A reader consumes tokens strictly in
// response order and returns an empty string on success or the reason for a failure. Start, stop,
// clear and state go through attributes instead. The interface table serves both directions: its
// index is the caller's value, its text the instrument's.
constexpr const char* kInterfaces[] = {"LAND", "IP", "MULT", nullptr};
// Upper bound given to both calls that send an iteration count; the lower bound is 0.
constexpr ViInt32 kMaxIteration = 10000;

using tvx::FieldText;

// A null pointer is skipped, so callers may leave out the outputs that are written through here.
void Store(ViInt32* out, ViInt32 value) {
  if (out) *out = value;
}

using Tokens = tvx::TokenReader;

// The file name that starts every playlist response, by the INV rule.
std::string TakeFileName(Tokens& tokens, ViInt32 bufferSize, ViChar* fileName) {
  // A non-empty return is the error text. The readers that begin with a file name pass it straight
  // on, before they touch their own outputs.
  if (tokens.done()) return "the file name is missing";
  ZrCore_CopyCut(fileName, bufferSize, FieldText(tokens.take()));
  return {};
}

// After the file name, pairs of an iteration count and an interface.
std::string ReadPlaylist(Tokens& tokens, ViInt32 arraySize, ViInt32 bufferSize, ViChar* fileName,
                         ViInt32 iteration[], ViInt32 networkInterface[], ViInt32* returnedValues) {
  // Taking the name first leaves the reader at the first iteration count, so the loop below can
  // work in steps of two.
  std::string why = TakeFileName(tokens, bufferSize, fileName);
  if (!why.empty()) return why;
  ViInt32 stored = 0;
  // An iteration without its interface ends the list and is not stored.
  for (ViInt32 pair = 0; tokens.left() >= 2; ++pair) {
    // Both tokens of a pair are taken before the size test, which keeps the reader aligned on pair
    // boundaries even when the pair is dropped.
    const std::string& count = tokens.take();
    const std::string& interface = tokens.take();
    // Pairs beyond the arrays are consumed without being stored. With arraySize 2 and three pairs
    // after the name, pairs 0 and 1 are written, pair 2 is read and dropped, and returnedValues
    // becomes 2.
    if (pair >= arraySize) continue;
    if (iteration) iteration[pair] = ZrCore_ParseViInt32(count.c_str());
    // The caller receives the position in kInterfaces, 0 for LAND, 1 for IP and 2 for MULT, which
    // is the numbering the configure functions accept. Reordering the table changes both
    // directions.
    if (networkInterface) networkInterface[pair] = tvx::FindSubstringIndex(interface.c_str(), kInterfaces);
    // Counts the pair even when one or both arrays are null, so the count tells how many pairs
    // fitted into arraySize.
    ++stored;
  }
  Store(returnedValues, stored);
  return {};
}

// One interface per token follows the file name. Unlike ReadPlaylist, this stops at arraySize and
// leaves the remaining tokens unread: with arraySize 2 and three interfaces, two are stored and
// the third stays in the reader.
std::string ReadInterfaces(Tokens& tokens, ViInt32 arraySize, ViInt32 bufferSize, ViChar* fileName,
                           ViInt32 networkInterface[], ViInt32* returnedValues) {
  std::string why = TakeFileName(tokens, bufferSize, fileName);
  if (!why.empty()) return why;
  ViInt32 stored = 0;
  for (; !tokens.done() && stored < arraySize; ++stored) {
    const std::string& token = tokens.take();
    if (networkInterface) networkInterface[stored] = tvx::FindSubstringIndex(token.c_str(), kInterfaces);
  }
  // With arraySize 0 the loop body never runs, so 0 is reported here although the file name has
  // been copied.
  Store(returnedValues, stored);
  return {};
}

// Iterations and progress: one value after the file name, kept only when the
// caller has room for it.
std::string ReadOneValue(Tokens& tokens, ViInt32 arraySize, ViInt32 bufferSize, ViChar* fileName, ViInt32* value,
                         ViInt32* returnedValues) {
  std::string why = TakeFileName(tokens, bufferSize, fileName);
  if (!why.empty()) return why;
  // A missing value is an error even when arraySize is 0, because this test comes before the one
  // for room.
  if (tokens.done()) return "the value after the file name is missing";
  const std::string& token = tokens.take();
  const bool room = arraySize >= 1;
  // Without room the token is still consumed, value keeps its old content and the count is 0. With
  // room the count is 1 even if value is null.
  if (room) Store(value, ZrCore_ParseViInt32(token.c_str()));
  Store(returnedValues, room ? 1 : 0);
  return {};
}

// The order of outputs must be the order of the response fields, since each buffer simply takes
// the next token. All buffers share one bufferSize.
std::string ReadFileInfo(Tokens& tokens, ViInt32 bufferSize, std::initializer_list<ViChar*> outputs) {
  size_t field = 0;
  for (ViChar* out : outputs) {
    ++field;
    // Clears the buffer before looking for its token, so a missing field leaves empty text instead
    // of old content. With three tokens, fields 1 to 3 are copied, the fourth buffer is cleared,
    // "field 4 is missing" is returned, and the buffers after it stay untouched. The size test
    // prevents a write into a buffer of length zero.
    if (out && bufferSize >= 1) out[0] = '\0';
    if (tokens.done()) return ZrCore_Format(kZrMessageMax, "field %zu is missing", field);
    ZrCore_CopyCut(out, bufferSize, FieldText(tokens.take()));
  }
  return {};
}

// Entries of six fields, one connection each: layer-4 protocol, packet count,
// source address, source port, destination address, destination port. Each
// text output collects its field of the stored entries, joined by ",".
std::string ReadConnections(Tokens& tokens, ViInt32 arraySize, ViInt32 bufferSize, ViChar* l4Protocol,
                            ViInt32 numberOfPackets[], std::initializer_list<ViChar*> endpoints,
                            ViInt32* returnedValues) {
  // Must equal the tokens taken per entry below: protocol, packet count and one for each endpoint
  // output, so endpoints has to hold four pointers.
  constexpr size_t kFields = 6;
  if (tokens.done()) return "the response is empty";
  // Column 0 collects the protocols and the following ones the endpoints in order. Packet counts
  // need no column because they go directly into their array.
  std::vector<std::string> columns(1 + endpoints.size());
  ViInt32 stored = 0;
  for (; !tokens.done() && stored < arraySize; ++stored) {
    // An incomplete entry is an error here, whereas ReadPlaylist drops an incomplete pair. Eight
    // tokens with room for two entries give "entry 2 has 2 of its 6 fields". The text outputs are
    // then still unwritten, but numberOfPackets already holds the first entry's count.
    if (tokens.left() < kFields)
      return ZrCore_Format(kZrMessageMax, "entry %ld has %zu of its %zu fields", static_cast<long>(stored + 1),
                           tokens.left(), kFields);
    // The comma goes in front of every entry but the first, so ports 5001 and 5002 become
    // "5001,5002" with no trailing comma.
    const char* separator = stored > 0 ? "," : "";
    columns[0] += separator + FieldText(tokens.take());
    const std::string& packets = tokens.take();
    if (numberOfPackets) numberOfPackets[stored] = ZrCore_ParseViInt32(packets.c_str());
    for (size_t field = 0; field < endpoints.size(); ++field)
      columns[1 + field] += separator + tvx::LooseText(tokens.take());
  }
  // Text is copied only after all entries have been read. bufferSize limits each joined column as
  // a whole, not the single field, so the caller has to size it for arraySize entries.
  ZrCore_CopyCut(l4Protocol, bufferSize, columns[0]);
  size_t column = 1;
  // Walks the outputs in the same order in which the loop above filled the columns; column starts
  // at 1 to pass over the protocols.
  for (ViChar* out : endpoints) ZrCore_CopyCut(out, bufferSize, columns[column++]);
  Store(returnedValues, stored);
  return {};
}

// Shared path of the queries whose responses are read token by token. The callable receives the
// token reader and returns a string, empty for success. Being a template parameter, it can be a
// lambda capturing the exported function's output pointers, and those must stay valid until this
// call returns.
template <typename Grammar>
ViStatus QueryAndParse(ViSession handle, ViInt32 instance, const char* format, std::initializer_list<tvx::Arg> args,
                       Grammar&& read) {
  return tvx::Run(handle,
                  [&](tvx::Call& call) { tvx::CheckInstance(call, instance).Query(format, args).ParseTokens(read); });
}

// An event carries no value: the instance is selected and the attribute fired, and the command
// text comes from the attribute's row.
ViStatus FireEvent(ViSession handle, ViInt32 instance, ViAttr event) {
  return tvx::Run(handle, [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(event); });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayCreateList(ViSession instrumentHandle, ViInt32 instance,
                                                           ViConstString fileName, ViInt32 iteration,
                                                           ViInt32 networkInterface) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The bounds 0 to 2 match the three names in kInterfaces, leaving out the null at its end. The
    // checks are evaluated before the arguments of Send, so the token lookup follows them.
    // Instance 1, iteration 3 and interface 2 produce MEAS1 in the header and 3,MULT after the
    // quoted file name.
    tvx::CheckInstance(call, instance)
        .CheckRange(iteration, 0, kMaxIteration, {4, "Iteration"})
        .CheckRange(networkInterface, 0, 2, {5, "Network Interface"})
        .Send("CONF:DATA:MEAS%ld:IPR:CRE '%s',%ld,%s\n",
              {instance, {fileName, {3, "File Name"}}, iteration,
               call.Token(kInterfaces, networkInterface, {5, "Network Interface"})});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayInterface(ViSession instrumentHandle, ViInt32 instance,
                                                          ViConstString fileName, ViInt32 networkInterface) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The interface is argument 4 here but 5 when a list is created, so the positions cannot be
    // copied from one function to the other.
    tvx::CheckInstance(call, instance)
        .CheckRange(networkInterface, 0, 2, {4, "Network Interface"})
        .Send("CONF:DATA:MEAS%ld:IPR:INT '%s',%s\n",
              {instance, {fileName, {3, "File Name"}}, call.Token(kInterfaces, networkInterface, {4, "Network Interface"})});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayIteration(ViSession instrumentHandle, ViInt32 instance,
                                                          ViConstString fileName, ViInt32 iteration) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance)
        .CheckRange(iteration, 0, kMaxIteration, {4, "Iteration"})
        .Send("CONF:DATA:MEAS%ld:IPR:ITER '%s',%ld\n", {instance, {fileName, {3, "File Name"}}, iteration});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayStartReplaying(ViSession instrumentHandle, ViInt32 instance) {
  // PLAY, STOP and REM are separate write-only event attributes, so these three functions differ
  // only in the ID they fire.
  return FireEvent(instrumentHandle, instance, TOLVANEX_ATTR_IPR_PLAY);
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayStopReplaying(ViSession instrumentHandle, ViInt32 instance) {
  return FireEvent(instrumentHandle, instance, TOLVANEX_ATTR_IPR_STOP);
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayRemoveAllFilesFromPlaylist(ViSession instrumentHandle,
                                                                          ViInt32 instance) {
  return FireEvent(instrumentHandle, instance, TOLVANEX_ATTR_IPR_REM);
}

TOLVANEX_API ViStatus tolvanex_QueryIPReplayFilesInPlaylist(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 arraySize, ViInt32 bufferSize,
                                                            ViChar fileName[], ViInt32 iteration[],
                                                            ViInt32 networkInterface[], ViInt32* returnedValues) {
  return QueryAndParse(instrumentHandle, instance, "CONF:DATA:MEAS%ld:IPR:CRE?", {instance}, [&](Tokens& tokens) {
    return ReadPlaylist(tokens, arraySize, bufferSize, fileName, iteration, networkInterface, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPReplayInterfaces(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 arraySize, ViInt32 bufferSize, ViChar fileName[],
                                                       ViInt32 networkInterface[], ViInt32* returnedValues) {
  return QueryAndParse(instrumentHandle, instance, "CONF:DATA:MEAS%ld:IPR:INT?", {instance}, [&](Tokens& tokens) {
    return ReadInterfaces(tokens, arraySize, bufferSize, fileName, networkInterface, returnedValues);
  });
}

// iteration points to a single value, not an array: whatever arraySize says, at most one value is
// stored and returnedValues is 0 or 1.
TOLVANEX_API ViStatus tolvanex_QueryIPReplayIterations(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 arraySize, ViInt32 bufferSize, ViChar fileName[],
                                                       ViInt32* iteration, ViInt32* returnedValues) {
  return QueryAndParse(instrumentHandle, instance, "CONF:DATA:MEAS%ld:IPR:ITER?", {instance}, [&](Tokens& tokens) {
    return ReadOneValue(tokens, arraySize, bufferSize, fileName, iteration, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPReplayProgress(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32 arraySize, ViInt32 bufferSize, ViChar fileName[],
                                                     ViInt32* progress, ViInt32* returnedValues) {
  return QueryAndParse(instrumentHandle, instance, "SENS:DATA:MEAS%ld:IPR:PROG?", {instance}, [&](Tokens& tokens) {
    return ReadOneValue(tokens, arraySize, bufferSize, fileName, progress, returnedValues);
  });
}

// Read through an attribute rather than by parsing tokens, which is why the instance is selected
// here and not merely checked.
TOLVANEX_API ViStatus tolvanex_QueryIPReplayState(ViSession instrumentHandle, ViInt32 instance, ViInt32* state) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { tvx::SelectInstance(call, instance).GetInt32(TOLVANEX_ATTR_FETC_IPR_STAT, state, {3, "State"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryIPReplayFileInfo(ViSession instrumentHandle, ViInt32 instance,
                                                     ViConstString fileName, ViInt32 bufferSize, ViChar numberOfPackets[],
                                                     ViChar fileSize[], ViChar bitrate[], ViChar duration[],
                                                     ViChar type[], ViChar encapsulation[]) {
  return QueryAndParse(instrumentHandle, instance, "SENS:DATA:MEAS%ld:IPR:INF? '%s'\n", {instance, {fileName, {3, "File Name"}}},
                       [&](Tokens& tokens) {
                         // This list fixes which field lands in which buffer; it must follow the
                         // response, starting with the packet count and ending with the
                         // encapsulation.
                         return ReadFileInfo(tokens, bufferSize,
                                              {numberOfPackets, fileSize, bitrate, duration, type, encapsulation});
                       });
}

TOLVANEX_API ViStatus tolvanex_QueryIPReplayFileList(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32 bufferSize, ViChar fileList[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("FETC:DATA:MEAS%ld:IPR:FIL?", {instance})
        .ParseCatalog(bufferSize, fileList, nullptr);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPReplayAllIPConnections(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize,
                                                             ViConstString fileName, ViChar l4Protocol[],
                                                             ViInt32 numberOfPackets[], ViChar sourceAddress[],
                                                             ViChar sourcePort[], ViChar destinationAddress[],
                                                             ViChar destinationPort[], ViInt32* returnedValues) {
  // The file name is argument 5 because both sizes come before it in this function.
  return QueryAndParse(instrumentHandle, instance, "SENS:DATA:MEAS%ld:IPR:TRAF? '%s'", {instance, {fileName, {5, "File Name"}}},
                       [&](Tokens& tokens) {
                         // The four endpoint buffers are passed in response order, address before
                         // port and source before destination.
                         return ReadConnections(tokens, arraySize, bufferSize, l4Protocol, numberOfPackets,
                                                 {sourceAddress, sourcePort, destinationAddress, destinationPort},
                                                 returnedValues);
                       });
}

}  // extern "C"
