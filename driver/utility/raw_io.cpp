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

// The ID query takes no size argument, so this is the size assumed for the caller's buffer, which
// must have room for 256 characters.
constexpr ViInt32 kIdQueryResponseSize = 256;
// The number in a Param is the argument's place in the public function, counting the session
// handle as 1.
constexpr tvx::Param kCommand = {2, "Command (null string length)"};
constexpr tvx::Param kTimeout = {3, "Timeout"};

// The command and output checks of the typed queries, the query, the status check.
template <typename T, typename Query>
ViStatus TypedQuery(ViSession handle, ViConstString command, T* value, Query query) {
  // Both checks stand before the query, so a bad command or a null value ends the chain with
  // nothing sent. The query gets the same handle, command and pointer and writes the result
  // straight into the caller's variable.
  return tvx::Run(handle, [&](Call& call) {
    call.CheckCommand(command, kCommand)
        .CheckPointer(value, {3, "Value"})
        .Then([&] { return query(handle, command, value); })
        .CheckStatus();
  });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_IDQueryResponse(ViSession instrumentHandle, ViChar idQueryResponse[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    tvx::utility::QueryText(call, "*IDN?", kIdQueryResponseSize, idQueryResponse, {2, "Value"});
  });
}

TOLVANEX_API ViStatus tolvanex_WriteInstrData(ViSession instrumentHandle, ViConstString writeBuffer) {
  // Unlike the typed queries, no status check follows, so an instrument error caused by the
  // command is not looked for in this call.
  return tvx::Run(instrumentHandle,
                  [&](Call& call) { call.Then([&] { return ZrCore_Write(instrumentHandle, writeBuffer); }); });
}

TOLVANEX_API ViStatus tolvanex_ReadInstrData(ViSession instrumentHandle, ViInt32 numberofBytesToRead,
                                             ViChar readBuffer[], ViUInt32* numBytesRead) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // Reads whatever response is pending; no command is sent first. The length step comes before
    // the copy and works on the response as read, without trimming.
    call.ReadResponse().ResponseLength(numBytesRead).CopyRequired(numberofBytesToRead, readBuffer);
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
  // The buffer is argument 4 because its size stands before it as argument 3.
  return tvx::Run(instrumentHandle,
                  [&](Call& call) { tvx::utility::QueryText(call, command, bufferSize, value, {4, "Value"}); });
}

TOLVANEX_API ViStatus tolvanex_WriteCommandWithOPCSync(ViSession instrumentHandle, ViConstString writeBuffer,
                                                       ViUInt32 timeout) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // The check must come before the cast: ViInt32 ends at 2147483647, and a timeout of 3000000000
    // would turn into -1294967296.
    call.CheckUnsigned(timeout, kTimeout).Then([&] {
      return ZrCore_WriteCommandWithOpc(instrumentHandle, writeBuffer, static_cast<ViInt32>(timeout));
    });
  });
}

TOLVANEX_API ViStatus tolvanex_QueryWithOPCSync(ViSession instrumentHandle, ViConstString writeBuffer, ViUInt32 timeout,
                                                ViInt32 bufferSize, ViChar readBuffer[], ViUInt32* numBytesRead) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // The order of the chain matters. The timeout is checked before it is cast, and the response
    // is trimmed before its length is taken, so numBytesRead does not count what the trim removed.
    call.CheckUnsigned(timeout, kTimeout)
        .QueryCommandWithOpc(static_cast<ViInt32>(timeout), writeBuffer)
        .TrimResponse()
        .ResponseLength(numBytesRead)
        .CopyRequired(bufferSize, readBuffer);
  });
}

}  // extern "C"
