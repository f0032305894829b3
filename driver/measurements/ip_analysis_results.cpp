// The IP analysis results: TCP analysis, IP connectivity, data distribution,
// flow-throughput trigger traces, keyword search and port scan. Each response
// is taken apart token by token; null outputs are skipped, never written.
#include <algorithm>
#include <string>
#include <vector>

#include "binblock.h"
#include "convert.h"
#include "errors.h"
#include "measurement.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "caller_text.h"

namespace {

constexpr const char* kOkList[] = {"NOK", "OK", nullptr};
constexpr const char* kWindowList[] = {"FULL", "OK", nullptr};
constexpr const char* kConnectionList[] = {"CLOS", "OPEN", nullptr};
constexpr const char* kTransportList[] = {"UDP", "TCP", nullptr};
constexpr const char* kServiceList[] = {"FTP", "HTTP", "DNS", "IMS", nullptr};
constexpr const char* kLayerDepths[] = {"FEAT", "APP", "L7", "L4", "L3", nullptr};
constexpr ViInt32 kLayerDepthCount = 5;
constexpr ViInt32 kTraceCount = 10;

// Values per entry of the TCP and IP connectivity lists.
constexpr ViInt32 kEntryValues = 12;

using Tokens = tvx::TokenReader;
using tvx::FieldText;

// A caller text of bufferSize characters: at most bufferSize - 1 of them and
// the terminator. Below 1 it cannot hold a terminator and is left untouched.
class TextOut {
 public:
  TextOut(ViChar* out, ViInt32 bufferSize) : out_(out), size_(bufferSize) {}
  void Set(const std::string& text) {
    text_ = text.substr(0, room());
    ZrCore_CopyCut(out_, size_, text_);
  }
  // Appends to a list, with "," from the second item on.
  void Append(const std::string& item) {
    Set(items_++ ? text_ + ',' + item : item);
  }
  size_t length() const { return text_.size(); }

 private:
  size_t room() const { return size_ > 0 ? static_cast<size_t>(size_) - 1 : 0; }
  ViChar* out_;
  ViInt32 size_;
  std::string text_;
  ViInt32 items_ = 0;
};

template <typename T>
void Store(T* values, ViInt32 index, T value) {
  if (values) values[index] = value;
}

// One token of a record as the grammar reads it.
enum class Kind { Int, Real, Ok, Window, Connection, Transport, Service };

ViReal64 ValueOf(Kind kind, const std::string& token) {
  switch (kind) {
    case Kind::Int: return ZrCore_ParseViInt32(token.c_str());
    case Kind::Real: return ZrCore_ParseViReal64(token.c_str());
    case Kind::Ok: return ZrCore_FindStringIndex(kOkList, token.c_str());
    case Kind::Window: return ZrCore_FindStringIndex(kWindowList, token.c_str());
    case Kind::Connection: return ZrCore_FindStringIndex(kConnectionList, token.c_str());
    case Kind::Transport: return ZrCore_FindStringIndex(kTransportList, token.c_str());
    case Kind::Service: return ZrCore_FindStringIndex(kServiceList, token.c_str());
  }
  return 0;
}

// The reliability indicator that begins every FETC response.
bool TakeReliability(Tokens& tokens, ViInt32* reliability) {
  std::string token;
  if (!tokens.Take(token)) return false;
  if (reliability) *reliability = ZrCore_ParseViInt32(token.c_str());
  return true;
}

// Formats and sends the query, then runs parse(tokens) on its response; the
// status check follows a successful parse.
template <typename Parse>
ViStatus QueryAndParse(ViSession instrumentHandle, ViInt32 instance, const char* format,
                       std::initializer_list<tvx::Arg> args, Parse&& parse, tvx::Param check = tvx::kInstance,
                       ViInt32 checked = 0, ViInt32 checkMax = 0) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    // The one further index is the trace's, formatted into the query ("TRAC%ld").
    if (check.position != tvx::kInstance.position)
      call.CheckRange(checked, 1, checkMax, check).CheckIndexes("TI%ld", {{checked, check}});
    call.Query(format, args).ParseTokens([&](Tokens& tokens) -> std::string {
      if (tokens.done()) return "the response is empty";
      return parse(tokens) ? "" : "the response does not have the fields expected";
    });
  });
}

// A text output of fewer than 1 character holds no terminator: such a call is
// refused (after the instance check) and sends nothing.
ViStatus RefuseBufferSize(ViSession instrumentHandle, ViInt32 instance, ViInt32 size, tvx::Param param) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { tvx::CheckInstance(call, instance).CheckBufferSize(size, param); });
}

constexpr tvx::Param kBufferSize3 = {3, "Buffer Size"};
constexpr tvx::Param kBufferSize4 = {4, "Buffer Size"};
constexpr tvx::Param kDestinationArraySize = {4, "Destination Array Size"};

// Entries of name, data volume and percentage.
ViStatus FetchDistribution(ViSession instrumentHandle, ViInt32 instance, const char* format,
                           std::initializer_list<tvx::Arg> args, ViInt32 arraySize, ViInt32 bufferSize,
                           ViInt32* reliability, ViChar names[], ViInt32 data[], ViReal64 percent[],
                           ViInt32* returnedValues) {
  if (bufferSize < 1) return RefuseBufferSize(instrumentHandle, instance, bufferSize, kBufferSize4);
  return QueryAndParse(instrumentHandle, instance, format, args, [&](Tokens& tokens) {
    if (!TakeReliability(tokens, reliability)) return false;
    TextOut list(names, bufferSize);
    list.Set("");
    ViInt32 entries = 0;
    std::string token;
    while (entries < arraySize && tokens.Take(token)) {
      list.Append(FieldText(token));
      if (!tokens.Take(token)) return false;
      Store(data, entries, ZrCore_ParseViInt32(token.c_str()));
      if (!tokens.Take(token)) return false;
      Store(percent, entries, ZrCore_ParseViReal64(token.c_str()));
      ++entries;
    }
    Store(returnedValues, 0, entries);
    return true;
  });
}

// Open or close trace: pairs of flow identifier and elapsed time.
ViStatus FetchTriggerPairs(ViSession instrumentHandle, ViInt32 instance, const char* format, ViInt32 arraySize,
                           ViInt32* reliability, ViInt32 flowID[], ViReal64 timeElapsed[],
                           ViInt32* returnedValues) {
  return QueryAndParse(instrumentHandle, instance, format, {instance}, [&](Tokens& tokens) {
    if (!TakeReliability(tokens, reliability)) return false;
    ViInt32 pairs = 0;
    std::string token;
    while (pairs < arraySize && tokens.Take(token)) {
      Store(flowID, pairs, ZrCore_ParseViInt32(token.c_str()));
      if (!tokens.Take(token)) return false;
      Store(timeElapsed, pairs, ZrCore_ParseViReal64(token.c_str()));
      ++pairs;
    }
    Store(returnedValues, 0, pairs);
    return true;
  });
}

// Pairs whose second token is a text; returnedValues is the length of the list.
ViStatus QueryTextPairs(ViSession instrumentHandle, ViInt32 instance, const char* format, bool withReliability,
                        ViInt32 bufferSize, ViInt32* reliability, ViChar results[], ViInt32* returnedValues) {
  if (bufferSize < 1) return RefuseBufferSize(instrumentHandle, instance, bufferSize, kBufferSize3);
  return QueryAndParse(instrumentHandle, instance, format, {instance}, [&](Tokens& tokens) {
    if (withReliability && !TakeReliability(tokens, reliability)) return false;
    TextOut list(results, bufferSize);
    list.Set("");
    std::string token;
    while (tokens.Take(token)) {
      if (!tokens.Take(token)) return false;
      list.Append(tvx::LooseText(token));
    }
    Store(returnedValues, 0, static_cast<ViInt32>(list.length()));
    return true;
  });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_QueryTCPAnalysisResults(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 arraySize, ViInt32 destinationArraySize,
                                                       ViInt32 flowID, ViInt32 results[], ViInt32* returnedValues,
                                                       ViChar destination[]) {
  if (destinationArraySize < 1)
    return RefuseBufferSize(instrumentHandle, instance, destinationArraySize, kDestinationArraySize);
  static constexpr Kind kRecord[] = {Kind::Int, Kind::Window, Kind::Ok, Kind::Ok, Kind::Int, Kind::Window,
                                     Kind::Ok,  Kind::Ok,     Kind::Ok, Kind::Int, Kind::Int};
  constexpr size_t kDestinationToken = 8;  // 0-based, between the OK tokens
  return QueryAndParse(
      instrumentHandle, instance, "SENS:DATA:MEAS%ld:IPAN:TCP:FLOW? %ld", {instance, flowID}, [&](Tokens& tokens) {
        TextOut out(destination, destinationArraySize);
        ViInt32 stored = 0;
        std::string token;
        for (size_t i = 0; i <= sizeof kRecord / sizeof kRecord[0]; ++i) {
          if (!tokens.Take(token)) return false;
          if (i == kDestinationToken) {
            out.Set(FieldText(token));
            continue;
          }
          const Kind kind = kRecord[i < kDestinationToken ? i : i - 1];
          if (stored < arraySize) Store(results, stored++, static_cast<ViInt32>(ValueOf(kind, token)));
        }
        Store(returnedValues, 0, stored);
        return true;
      });
}

TOLVANEX_API ViStatus tolvanex_FetchTCPAnalysisAllResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 arraySize, ViInt32 destinationArraySize,
                                                          ViInt32* reliability, ViReal64 results[],
                                                          ViInt32* returnedValues, ViChar destination[]) {
  if (destinationArraySize < 1)
    return RefuseBufferSize(instrumentHandle, instance, destinationArraySize, kDestinationArraySize);
  static constexpr Kind kEntry[kEntryValues] = {Kind::Real, Kind::Real,   Kind::Window, Kind::Ok,
                                                Kind::Ok,   Kind::Real,   Kind::Window, Kind::Ok,
                                                Kind::Ok,   Kind::Ok,     Kind::Real,   Kind::Real};
  constexpr size_t kDestinationToken = 9;  // 0-based
  return QueryAndParse(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:TCP:ALL?", {instance}, [&](Tokens& tokens) {
    if (!TakeReliability(tokens, reliability)) return false;
    TextOut list(destination, destinationArraySize);
    list.Set("");
    ViInt32 entries = 0;
    std::string token;
    while (entries < arraySize && tokens.Take(token)) {
      ViInt32 value = 0;
      for (size_t i = 0; i <= kEntryValues; ++i) {
        if (i > 0 && !tokens.Take(token)) return false;
        if (i == kDestinationToken) {
          list.Append(token);
          continue;
        }
        Store(results, entries * kEntryValues + value, ValueOf(kEntry[value], token));
        ++value;
      }
      ++entries;
    }
    Store(returnedValues, 0, entries);
    return true;
  });
}

TOLVANEX_API ViStatus tolvanex_QueryTCPAnalysisDetailResults(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize, ViInt32 flowID,
                                                             ViChar ipAddressSource[], ViChar ipAddressDestination[],
                                                             ViReal64 results[], ViInt32* returnedValues) {
  if (bufferSize < 1) return RefuseBufferSize(instrumentHandle, instance, bufferSize, kBufferSize4);
  return QueryAndParse(
      instrumentHandle, instance, "SENS:DATA:MEAS%ld:IPAN:TCP:DET? %ld", {instance, flowID}, [&](Tokens& tokens) {
        TextOut source(ipAddressSource, bufferSize), target(ipAddressDestination, bufferSize);
        ViInt32 stored = 0;
        auto real = [&](const std::string& token) {
          if (stored < arraySize) Store(results, stored++, ZrCore_ParseViReal64(token.c_str()));
        };
        std::string token;
        if (!tokens.Take(token)) return false;
        source.Set(FieldText(token));
        if (!tokens.Take(token)) return false;
        real(token);
        if (!tokens.Take(token)) return false;
        target.Set(FieldText(token));
        while (tokens.Take(token)) real(token);
        Store(returnedValues, 0, stored);
        return true;
      });
}

TOLVANEX_API ViStatus tolvanex_QueryIPConnectivityStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 results[],
                                                             ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance)
        .QueryIntegers("SENS:DATA:MEAS%ld:IPAN:IPC:STAT?", {instance}, arraySize, results, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPConnectivityResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 arraySize, ViInt32 bufferSize, ViInt32 flowID,
                                                          ViChar layer4Protocol[], ViChar layer7Protocol[],
                                                          ViChar ipAddressSource[], ViChar ipAddressDestination[],
                                                          ViChar application[], ViChar country[],
                                                          ViReal64 results[], ViInt32* returnedValues) {
  if (bufferSize < 1) return RefuseBufferSize(instrumentHandle, instance, bufferSize, kBufferSize4);
  return QueryAndParse(
      instrumentHandle, instance, "SENS:DATA:MEAS%ld:IPAN:IPC:FLOW? %ld", {instance, flowID}, [&](Tokens& tokens) {
        // Token by token: a text output, or the kind of a value.
        struct Slot {
          ViChar* text;
          Kind kind;
        };
        const Slot record[] = {{nullptr, Kind::Connection}, {layer4Protocol, Kind::Int},
                               {layer7Protocol, Kind::Int}, {ipAddressSource, Kind::Int},
                               {nullptr, Kind::Real},       {ipAddressDestination, Kind::Int},
                               {nullptr, Kind::Real},       {nullptr, Kind::Real},
                               {nullptr, Kind::Real},       {nullptr, Kind::Real},
                               {nullptr, Kind::Real},       {application, Kind::Int},
                               {country, Kind::Int}};
        constexpr size_t kLastValue = 10;  // 0-based: token 11
        ViInt32 stored = 0;
        std::string token;
        for (size_t i = 0; i < sizeof record / sizeof record[0]; ++i) {
          if (!tokens.Take(token)) return false;
          const bool isText = i == 1 || i == 2 || i == 3 || i == 5 || i == 11 || i == 12;
          if (isText) {
            TextOut(record[i].text, bufferSize).Set(FieldText(token));
          } else if (stored < arraySize) {
            Store(results, stored++, ValueOf(record[i].kind, token));
          }
          if (i == kLastValue) Store(returnedValues, 0, stored);
        }
        return true;
      });
}

TOLVANEX_API ViStatus tolvanex_FetchIPConnectivityAllResults(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize,
                                                             ViInt32* reliability, ViChar ipAddressSource[],
                                                             ViChar ipAddressDestination[], ViChar application[],
                                                             ViChar country[], ViReal64 results[],
                                                             ViInt32* returnedValues) {
  if (bufferSize < 1) return RefuseBufferSize(instrumentHandle, instance, bufferSize, kBufferSize4);
  return QueryAndParse(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:IPC:ALL?", {instance}, [&](Tokens& tokens) {
    if (!TakeReliability(tokens, reliability)) return false;
    TextOut source(ipAddressSource, bufferSize), target(ipAddressDestination, bufferSize);
    TextOut app(application, bufferSize), land(country, bufferSize);
    for (TextOut* list : {&source, &target, &app, &land}) list->Set("");
    // Per token of an entry: the text list it goes to, or the kind of its value.
    struct Slot {
      TextOut* list;
      Kind kind;
    };
    const Slot entry[] = {{nullptr, Kind::Real},      {nullptr, Kind::Connection}, {nullptr, Kind::Transport},
                          {nullptr, Kind::Transport}, {nullptr, Kind::Transport},  {nullptr, Kind::Service},
                          {&source, Kind::Real},      {nullptr, Kind::Real},       {&target, Kind::Real},
                          {nullptr, Kind::Real},      {nullptr, Kind::Real},       {nullptr, Kind::Real},
                          {nullptr, Kind::Real},      {nullptr, Kind::Real},       {&app, Kind::Real},
                          {&land, Kind::Real}};
    ViInt32 entries = 0;
    std::string token;
    while (entries < arraySize && tokens.Take(token)) {
      ViInt32 value = 0;
      for (size_t i = 0; i < sizeof entry / sizeof entry[0]; ++i) {
        if (i > 0 && !tokens.Take(token)) return false;
        if (entry[i].list) {
          entry[i].list->Append(FieldText(token));
        } else {
          Store(results, entries * kEntryValues + value++, ValueOf(entry[i].kind, token));
        }
      }
      ++entries;
    }
    Store(returnedValues, 0, entries);
    return true;
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPConnectivityFeatures(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 bufferSize, ViInt32 flowID, ViChar application[],
                                                           ViChar feature[]) {
  if (bufferSize < 1) return RefuseBufferSize(instrumentHandle, instance, bufferSize, kBufferSize3);
  return QueryAndParse(
      instrumentHandle, instance, "SENS:DATA:MEAS%ld:IPAN:IPC:AFL? %ld", {instance, flowID}, [&](Tokens& tokens) {
        std::string token;
        if (!tokens.Take(token)) return false;
        TextOut(application, bufferSize).Set(FieldText(token));
        if (!tokens.Take(token)) return false;
        TextOut(feature, bufferSize).Set(FieldText(token));
        return true;
      });
}

TOLVANEX_API ViStatus tolvanex_FetchDataPerConnectionResults(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize,
                                                             ViInt32* reliability, ViChar remoteDestination[],
                                                             ViInt32 connectionData[], ViReal64 connectionPercentage[],
                                                             ViInt32* returnedValues) {
  return FetchDistribution(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:DPCP:DPC?", {instance}, arraySize,
                           bufferSize, reliability, remoteDestination, connectionData, connectionPercentage,
                           returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchDataPerProtocolResults(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 arraySize, ViInt32 bufferSize, ViInt32* reliability,
                                                           ViChar protocol[], ViInt32 protocolData[],
                                                           ViReal64 protocolPercentage[], ViInt32* returnedValues) {
  return FetchDistribution(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:DPCP:DPPR?", {instance}, arraySize,
                           bufferSize, reliability, protocol, protocolData, protocolPercentage, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchDataPerLayer(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                 ViInt32 bufferSize, ViInt32 layerDepth, ViInt32* reliability,
                                                 ViChar layer[], ViInt32 data[], ViReal64 percent[],
                                                 ViInt32* returnedValues) {
  // Refused whatever the range checking: the query would go out without its depth.
  if (layerDepth < 0 || layerDepth >= kLayerDepthCount) {
    return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
      tvx::CheckInstance(call, instance)
          .Refuse({5, "Layer Depth"},
                  ZrCore_Format(kZrMessageMax, "InvalidViInt32Range: value %ld is out of allowed range 0..%ld",
                                static_cast<long>(layerDepth), static_cast<long>(kLayerDepthCount - 1)));
    });
  }
  return FetchDistribution(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:DPCP:DPL? %s",
                           {instance, kLayerDepths[layerDepth]}, arraySize, bufferSize, reliability, layer, data,
                           percent, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchDataPerApplication(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                       ViInt32 bufferSize, ViInt32* reliability, ViChar application[],
                                                       ViInt32 data[], ViReal64 percent[], ViInt32* returnedValues) {
  return FetchDistribution(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:DPCP:DPAP?", {instance}, arraySize,
                           bufferSize, reliability, application, data, percent, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchFTTriggerThroughputTrace(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 traceIndex,
                                                             ViInt32* reliability, ViInt32* flowID,
                                                             ViReal64 throughput[], ViInt32* returnedValues) {
  return QueryAndParse(
      instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:FTTR:TRAC%ld:FTHR?", {instance, traceIndex},
      [&](Tokens& tokens) {
        if (!TakeReliability(tokens, reliability)) return false;
        std::string token;
        if (!tokens.Take(token)) return false;
        Store(flowID, 0, ZrCore_ParseViInt32(token.c_str()));
        ViInt32 stored = 0;
        while (tokens.Take(token)) {
          if (stored < arraySize) Store(throughput, stored++, ZrCore_ParseViReal64(token.c_str()));
        }
        Store(returnedValues, 0, stored);
        return true;
      },
      {4, "Trace Index"}, traceIndex, kTraceCount);
}

TOLVANEX_API ViStatus tolvanex_FetchFTTriggerOpenTrace(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                       ViInt32* reliability, ViInt32 flowID[], ViReal64 timeElapsed[],
                                                       ViInt32* returnedValues) {
  return FetchTriggerPairs(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:FTTR:TRIG:STAR?", arraySize,
                           reliability, flowID, timeElapsed, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchFTTriggerCloseTrace(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 arraySize, ViInt32* reliability, ViInt32 flowID[],
                                                        ViReal64 timeElapsed[], ViInt32* returnedValues) {
  return FetchTriggerPairs(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:FTTR:TRIG:END?", arraySize,
                           reliability, flowID, timeElapsed, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchKeywordSearchResults(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 bufferSize, ViInt32* reliability, ViChar results[],
                                                         ViInt32* returnedValues) {
  return QueryTextPairs(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:IPCS:KYW:SEAR?", true, bufferSize,
                        reliability, results, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchPortScanResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                                    ViInt32* reliability, ViChar results[], ViInt32* returnedValues) {
  return QueryTextPairs(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:IPCS:PRTS?", true, bufferSize,
                        reliability, results, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_QueryPortScanEventLog(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                                     ViChar results[], ViInt32* returnedValues) {
  return QueryTextPairs(instrumentHandle, instance, "FETC:DATA:MEAS%ld:IPAN:IPCS:PRTS:EVEN:LOG?", false, bufferSize,
                        nullptr, results, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchPortScanStatus(ViSession instrumentHandle, ViInt32 instance, ViBoolean* status) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).GetBoolean(TOLVANEX_ATTR_IPAN_IPCS_PRTS_STAT, status, {3, "status"});
  });
}

}  // extern "C"
