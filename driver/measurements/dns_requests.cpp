// The DNS requests measurement: the maximum index count, the number of
// requests and the request list.
#include <algorithm>
#include <array>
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

// Client, requested domain, resolved address or domain, timestamp.
constexpr size_t kColumns = 4;

// The text after a leading double quote up to the next one; false when the
// token is not quoted or the quotes are empty.
bool QuotedText(const std::string& token, std::string& text) {
  text.clear();
  if (token.empty() || token[0] != '"') return false;
  text = token.substr(1, token.find('"', 1) - 1);
  return !text.empty();
}

ViStatus ParseDnsRequests(const std::string& response, ViInt32 arraySize, ViInt32 bufferSize, ViInt32* reliability,
                          const std::array<ViChar*, kColumns>& outputs, ViInt32* returnedValues) {
  const std::vector<std::string> tokens = tvx::SplitResponse(response);
  if (tokens.empty()) return TVX_ERROR_RESPONSE_INCORRECT;
  if (reliability) *reliability = ZrCore_ParseViInt32(tokens[0].c_str());
  std::array<std::string, kColumns> columns;
  std::string text;
  ViInt32 groups = 0;
  size_t next = 1;
  while (next < tokens.size() && groups < arraySize) {
    if (!QuotedText(tokens[next++], text)) break;
    columns[0] += text + ',';
    for (size_t column = 1; column < kColumns; ++column) {
      if (next >= tokens.size()) return TVX_ERROR_RESPONSE_INCORRECT;
      QuotedText(tokens[next++], text);
      columns[column] += text + ',';
    }
    ++groups;
  }
  for (size_t column = 0; column < kColumns; ++column) {
    if (!columns[column].empty()) columns[column].pop_back();
    ZrCore_CopyCut(outputs[column], bufferSize, columns[column]);
  }
  const bool clientEmpty = bufferSize < 2 || columns[0].empty();
  if (returnedValues) *returnedValues = clientEmpty ? 0 : groups;
  return 0;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureDNSRequestsMaxIndexCount(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 maxCount) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_DNSR_MIC, maxCount, {3, "Max Count"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryNumberOfDNSRequests(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32* numberOfDNSRequests) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).GetInt32(TOLVANEX_ATTR_DNSR_RCO, numberOfDNSRequests, {3, "Number Of DNS Requests"});
  });
}

// The instance is not checked: the instrument reports a number it does not know.
TOLVANEX_API ViStatus tolvanex_QueryDNSRequests(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                ViInt32 bufferSize, ViInt32* reliability, ViChar clientIP[],
                                                ViChar requestedDomain[], ViChar resolvedIPDomain[],
                                                ViChar timestamp[], ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckMin(bufferSize, 1, {4, "Buffer Size"}).Query("SENS:DATA:MEAS%ld:DNSR?", {instance});
    tvx::Then(call, [&] {
      return ParseDnsRequests(call.response(), arraySize, bufferSize, reliability,
                              {clientIP, requestedDomain, resolvedIPDomain, timestamp}, returnedValues);
    });
    call.CheckStatus();
  });
}

}  // extern "C"
