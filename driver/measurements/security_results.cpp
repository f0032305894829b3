// The security handshake results of the IP analysis: the applications that
// open TLS connections, their connections, and per flow what the client
// offered and what was negotiated.
#include <algorithm>
#include <string>
#include <vector>

#include "convert.h"
#include "measurement.h"
#include "query.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "caller_text.h"

namespace {

constexpr tvx::Param kBufferSize = {3, "Buffer Size"};

// The text after a leading double quote up to the next one; false when
// nothing is there.
bool QuotedText(const std::string& token, std::string& text) {
  text.clear();
  if (token.empty() || token[0] != '"') return false;
  text = token.substr(1, token.find('"', 1) - 1);
  return !text.empty();
}

// A token with "INV" in it, or without a double quote, as it is; otherwise
// the text between its first two double quotes.
std::string PairText(const std::string& token) {
  const size_t open = token.find('"');
  if (token.find("INV") != std::string::npos || open == std::string::npos) return token;
  const size_t close = token.find('"', open + 1);
  return token.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// The reliability indicator: the response's first token.
ViStatus Reliability(const std::vector<std::string>& tokens, ViInt32* reliability) {
  if (tokens.empty()) return TVX_ERROR_RESPONSE_INCORRECT;
  if (reliability) *reliability = ZrCore_ParseViInt32(tokens[0].c_str());
  return 0;
}

// Reliability, then entries of one double-quoted field per column, at most
// `entries`; the columns are written only when the whole list was read.
ViStatus ParseHandshakeList(const std::string& response, ViInt32 entries, ViInt32 bufferSize,
                            ViInt32* reliability, std::initializer_list<ViChar*> outputs,
                            ViInt32* returnedValues) {
  const std::vector<std::string> tokens = tvx::SplitResponse(response);
  ViStatus status = Reliability(tokens, reliability);
  if (status < 0) return status;
  std::vector<std::string> columns(outputs.size());
  std::string text;
  ViInt32 read = 0;
  for (size_t next = 1; next < tokens.size() && read < entries;) {
    if (!QuotedText(tokens[next++], text)) break;
    columns[0] += text + ',';
    for (size_t column = 1; column < columns.size(); ++column) {
      if (next >= tokens.size()) return TVX_ERROR_RESPONSE_INCORRECT;
      QuotedText(tokens[next++], text);
      columns[column] += text + ',';
    }
    ++read;
  }
  size_t column = 0;
  for (ViChar* out : outputs) {
    std::string& value = columns[column++];
    if (!value.empty()) value.pop_back();
    ZrCore_CopyCut(out, bufferSize, value);
  }
  const bool firstEmpty = bufferSize < 2 || columns[0].empty();
  if (returnedValues) *returnedValues = firstEmpty ? 0 : read;
  return 0;
}

ViStatus FetchHandshakeList(ViSession handle, const char* format, ViInt32 instance, ViInt32 flowID,
                            ViInt32 entries, ViInt32 bufferSize, tvx::Param bufferSizeParam, ViInt32* reliability,
                            std::initializer_list<ViChar*> outputs, ViInt32* returnedValues) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    call.CheckBufferSize(bufferSize, bufferSizeParam).Query(format, {instance, flowID});
    tvx::Then(call, [&] {
      return ParseHandshakeList(call.response(), entries, bufferSize, reliability, outputs, returnedValues);
    });
    call.CheckStatus();
  });
}

// Reliability, then pairs whose first token is not used; the texts joined by
// ",", cut to the buffer.
ViStatus ParseTextPairs(const std::string& response, ViInt32 bufferSize, ViInt32* reliability, ViChar* results,
                        ViInt32* returnedValues) {
  const std::vector<std::string> tokens = tvx::SplitResponse(response);
  ViStatus status = Reliability(tokens, reliability);
  if (status < 0) return status;
  std::string joined;
  for (size_t next = 1; next < tokens.size(); next += 2) {
    if (next + 1 >= tokens.size()) return TVX_ERROR_RESPONSE_INCORRECT;
    if (next > 1) joined += ',';
    joined += PairText(tokens[next + 1]);
  }
  const size_t room = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
  if (joined.size() > room) joined.resize(room);
  ZrCore_CopyCut(results, bufferSize, joined);
  if (returnedValues) *returnedValues = static_cast<ViInt32>(joined.size());
  return 0;
}

// Reliability, then the rest of the first line.
ViStatus ParseConnectionLine(const std::string& response, ViInt32 bufferSize, ViInt32* reliability,
                             ViChar* results, ViInt32* returnedValues) {
  const std::string line = response.substr(0, response.find('\n'));
  const size_t end = line.find(',');
  const std::string first = line.substr(0, end);
  if (first.empty()) return TVX_ERROR_RESPONSE_INCORRECT;
  if (reliability) *reliability = ZrCore_ParseViInt32(first.c_str());
  std::string rest = end == std::string::npos ? std::string() : line.substr(end + 1);
  const size_t room = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
  if (rest.size() > room) rest.resize(room);
  ZrCore_CopyCut(results, bufferSize, rest);
  if (returnedValues) *returnedValues = static_cast<ViInt32>(rest.size());
  return 0;
}

// Reliability, then distribution entries of name, integer and percentage (the
// data-per-protocol response): the names joined, the last integer kept.
ViStatus ParseVersions(const std::string& response, ViInt32 bufferSize, ViInt32* reliability,
                       ViChar* versionString, ViInt32* versionID, ViInt32* returnedValues) {
  constexpr size_t kEntryFields = 3;
  const std::vector<std::string> tokens = tvx::SplitResponse(response);
  ViStatus status = Reliability(tokens, reliability);
  if (status < 0) return status;
  std::string names;
  for (size_t next = 1; next < tokens.size(); next += kEntryFields) {
    if (next + kEntryFields > tokens.size()) return TVX_ERROR_RESPONSE_INCORRECT;
    if (next > 1) names += ',';
    const std::string& token = tokens[next];
    if (token.find("INV") != std::string::npos) {
      names += token;
    } else {
      std::string text;
      QuotedText(token, text);
      names += text;
    }
    if (versionID) *versionID = ZrCore_ParseViInt32(tokens[next + 1].c_str());
  }
  ZrCore_CopyCut(versionString, bufferSize, names);
  if (returnedValues) *returnedValues = 0;
  return 0;
}

// The whole response into the caller's buffer: the response length plus 1
// when it was cut, otherwise 0.
ViStatus QueryStringToBuffer(ViSession handle, const char* query, ViInt32 bufferSize, ViChar* buffer,
                             ViInt32* length) {
  std::string response;
  const ViStatus status = ZrCore_QueryViStringUnknownLength(handle, query, response);
  if (status < 0) return status;
  ZrCore_CopyCut(buffer, bufferSize, response);
  if (length) *length = static_cast<ViInt32>(response.size());
  const bool fits = bufferSize >= 1 && response.size() < static_cast<size_t>(bufferSize);
  return fits ? 0 : static_cast<ViInt32>(response.size()) + 1;
}

}  // namespace

extern "C" {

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
    tvx::CheckInstance(call, instance)
        .CheckBufferSize(bufferSize, kBufferSize)
        .Query("FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP? '%s'\n", {instance, {applicationName, {4, "Application Name"}}})
        .CheckStatus();
    tvx::Then(call, [&] {
      return ParseConnectionLine(call.response(), bufferSize, reliability, results, returnedValues);
    });
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityAllConnectionsOfAllApplication(ViSession instrumentHandle,
                                                                           ViInt32 instance, ViInt32 bufferSize,
                                                                           ViInt32* reliability, ViChar results[],
                                                                           ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance)
        .CheckBufferSize(bufferSize, kBufferSize)
        .Query("FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:ALL?", {instance});
    tvx::Then(call, [&] { return ParseTextPairs(call.response(), bufferSize, reliability, results, returnedValues); });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeVersion(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 bufferSize, ViInt32* reliability,
                                                             ViChar versionString[], ViInt32* versionID,
                                                             ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance)
        .CheckBufferSize(bufferSize, kBufferSize)
        .Query("FETC:DATA:MEAS%ld:IPAN:DPCP:DPPR?", {instance});
    tvx::Then(call, [&] {
      return ParseVersions(call.response(), bufferSize, reliability, versionString, versionID, returnedValues);
    });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeCipherSuites(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 arraySize, ViInt32 bufferSize,
                                                                  ViInt32 flowID, ViInt32* reliability,
                                                                  ViChar cipherSuiteID[], ViChar cipherSuiteName[],
                                                                  ViInt32* returnedValues) {
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:CIPS? %ld", instance,
                            flowID, arraySize, bufferSize, {4, "Buffer Size"}, reliability,
                            {cipherSuiteID, cipherSuiteName}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeCompression(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 arraySize, ViInt32 bufferSize,
                                                                 ViInt32 flowID, ViInt32* reliability,
                                                                 ViChar compressionID[], ViChar compressionName[],
                                                                 ViInt32* returnedValues) {
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:COMP? %ld", instance,
                            flowID, arraySize, bufferSize, {4, "Buffer Size"}, reliability,
                            {compressionID, compressionName}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHashAlgorithms(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 bufferSize, ViInt32 flowID, ViInt32* reliability,
                                                           ViChar algorithmHashID[], ViChar algorithmSignID[],
                                                           ViChar algorithmHashName[], ViChar algorithmSignName[],
                                                           ViInt32* returnedValues) {
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:SHAL? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {algorithmHashID, algorithmSignID, algorithmHashName, algorithmSignName},
                            returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeElipticCurve(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 bufferSize, ViInt32 flowID,
                                                                  ViInt32* reliability, ViChar elipticCurveID[],
                                                                  ViChar elipticCurveName[],
                                                                  ViInt32* returnedValues) {
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:ECUR? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {elipticCurveID, elipticCurveName}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeECPFormat(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 bufferSize, ViInt32 flowID,
                                                               ViInt32* reliability, ViChar ecpFormatID[],
                                                               ViChar ecpFormatName[], ViInt32* returnedValues) {
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:ECPF? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {ecpFormatID, ecpFormatName}, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeServer(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 bufferSize, ViInt32 flowID, ViInt32* reliability,
                                                            ViChar serverID[], ViChar serverName[],
                                                            ViChar serverType[], ViInt32* returnedValues) {
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:OFF:SRIN? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {serverID, serverName, serverType}, returnedValues);
}

// A cut text is still a success: the caller asked for at most bufferSize characters.
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeNegotiated(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 bufferSize, ViInt32 flowID,
                                                                ViChar results[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance).CheckBufferSize(bufferSize, kBufferSize);
    tvx::Then(call, [&] {
      const std::string query =
          tvx::MeasurementQuery("FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:NEG? %ld", {instance, flowID});
      const ViStatus copied = QueryStringToBuffer(instrumentHandle, query.c_str(), bufferSize, results, nullptr);
      return copied < 0 ? copied : 0;
    });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeNegotiatedECPFormat(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViInt32 bufferSize,
                                                                         ViInt32 flowID, ViInt32* reliability,
                                                                         ViChar ecpFormatID[], ViChar ecpFormatName[],
                                                                         ViInt32* returnedValues) {
  return FetchHandshakeList(instrumentHandle, "FETC:DATA:MEAS%ld:IPAN:IPCS:CAPP:HAND:NEG:ECPF? %ld", instance,
                            flowID, bufferSize, bufferSize, {3, "Buffer Size"}, reliability,
                            {ecpFormatID, ecpFormatName}, returnedValues);
}

}  // extern "C"
