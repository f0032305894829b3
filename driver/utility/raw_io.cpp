// Raw command and response access, the typed queries, and commands and
// queries that wait for operation complete.
#include <string>

#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "utility.h"

namespace {

using tvx::Call;
using tvx::utility::Checked;
using tvx::utility::CopyRequiredSize;
using tvx::utility::FinishWithRequired;
using tvx::utility::Then;

constexpr ViInt32 kIdQueryResponseSize = 256;
constexpr tvx::Param kTimeout = {3, "Timeout"};

// The command and output checks of the typed queries, the query, the status check.
template <typename T, typename Query>
ViStatus TypedQuery(ViSession handle, ViConstString command, T* value, Query query) {
  return tvx::Run(handle, [&](Call& call) {
    Checked(call, {2, "Command (null string length)"}, [&] { return InvalidStringLength(handle, command, 1, -1); });
    Checked(call, {3, "Value"}, [&] { return InvalidNullPointer(handle, value); });
    Then(call, [&] { return query(handle, command, value); });
    call.CheckStatus();
  });
}

ViUInt32 Length(const std::string& text) {
  return text.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ViUInt32>(text.size());
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_IDQueryResponse(ViSession instrumentHandle, ViChar idQueryResponse[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    tvx::utility::QueryText(call, "*IDN?", kIdQueryResponseSize, idQueryResponse, {2, "Value"});
  });
}

TOLVANEX_API ViStatus tolvanex_WriteInstrData(ViSession instrumentHandle, ViConstString writeBuffer) {
  return tvx::Run(instrumentHandle,
                  [&](Call& call) { Then(call, [&] { return ZrCore_Write(instrumentHandle, writeBuffer); }); });
}

TOLVANEX_API ViStatus tolvanex_ReadInstrData(ViSession instrumentHandle, ViInt32 numberofBytesToRead,
                                             ViChar readBuffer[], ViUInt32* numBytesRead) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    std::string response;
    Then(call, [&] {
      ViInt64 count = 0;
      return ZrCore_ReadViStringUnknownLength(instrumentHandle, VI_TRUE, response, count);
    });
    if (!call.running()) return;
    if (!response.empty() && response.back() == '\n') response.pop_back();
    // Null outputs are skipped rather than written through.
    if (numBytesRead) *numBytesRead = Length(response);
    FinishWithRequired(call, CopyRequiredSize(response, numberofBytesToRead, readBuffer));
  });
}

TOLVANEX_API ViStatus tolvanex_QueryViBoolean(ViSession instrumentHandle, ViConstString command, ViBoolean* value) {
  return TypedQuery(instrumentHandle, command, value, ZrCore_QueryViBoolean);
}

TOLVANEX_API ViStatus tolvanex_QueryViInt32(ViSession instrumentHandle, ViConstString command, ViInt32* value) {
  return TypedQuery(instrumentHandle, command, value, ZrCore_QueryViInt32);
}

TOLVANEX_API ViStatus tolvanex_QueryViReal64(ViSession instrumentHandle, ViConstString command, ViReal64* value) {
  return TypedQuery(instrumentHandle, command, value, ZrCore_QueryViReal64);
}

TOLVANEX_API ViStatus tolvanex_QueryViString(ViSession instrumentHandle, ViConstString command, ViInt32 bufferSize,
                                             ViChar value[]) {
  return tvx::Run(instrumentHandle,
                  [&](Call& call) { tvx::utility::QueryText(call, command, bufferSize, value, {4, "Value"}); });
}

TOLVANEX_API ViStatus tolvanex_WriteCommandWithOPCSync(ViSession instrumentHandle, ViConstString writeBuffer,
                                                       ViUInt32 timeout) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    call.CheckUnsigned(timeout, kTimeout);
    Then(call, [&] {
      return ZrCore_WriteCommandWithOpc(instrumentHandle, writeBuffer, static_cast<ViInt32>(timeout));
    });
  });
}

TOLVANEX_API ViStatus tolvanex_QueryWithOPCSync(ViSession instrumentHandle, ViConstString writeBuffer, ViUInt32 timeout,
                                                ViInt32 bufferSize, ViChar readBuffer[], ViUInt32* numBytesRead) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    std::string response;
    call.CheckUnsigned(timeout, kTimeout);
    Then(call, [&] {
      return ZrCoreInt_QueryUnknownLengthWithOpc(instrumentHandle, writeBuffer, VI_TRUE, static_cast<ViInt32>(timeout),
                                                 response, nullptr);
    });
    if (!call.running()) return;
    ZrCore_TrimString(response, ZR_TRIM_WHITESPACE);
    if (numBytesRead) *numBytesRead = Length(response);
    FinishWithRequired(call, CopyRequiredSize(response, bufferSize, readBuffer));
  });
}

}  // extern "C"
