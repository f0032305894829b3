#include "utility.h"

#include <algorithm>
#include <cstring>

#include "errors.h"
#include "query.h"
#include "caller_text.h"

namespace tvx::utility {

ViStatus CopyRequiredSize(const std::string& response, ViInt32 bufferSize, ViChar* buffer) {
  // The whole response counts, so binary bytes after a NUL are not lost from it.
  const size_t length = response.size();
  ZrCore_CopyCut(buffer, bufferSize, response);
  const bool fits = bufferSize > 0 ? length < static_cast<size_t>(bufferSize) : length == 0;
  if (fits) return 0;
  // A response beyond ViStatus's range still reads as "too small".
  return length >= 0x7FFFFFFF ? static_cast<ViStatus>(0x7FFFFFFF) : static_cast<ViStatus>(length + 1);
}

void FinishWithRequired(Call& call, ViStatus required) {
  if (call.running() && call.status() == 0) call.Step(required, false);
}

ViStatus QueryText(Call& call, const char* command, ViInt32 bufferSize, ViChar* value, Param valueParam) {
  const ViSession handle = call.handle();
  Checked(call, {2, "Command (null string length)"}, [&] { return InvalidStringLength(handle, command, 1, -1); });
  Checked(call, valueParam, [&] { return InvalidNullPointer(handle, value); });
  std::string response;
  Then(call, [&] { return ZrCore_QueryViStringUnknownLength(handle, command, response); });
  call.CheckStatus();
  if (!call.running()) return call.status();
  FinishWithRequired(call, CopyRequiredSize(response, bufferSize, value));
  return call.status();
}

}  // namespace tvx::utility
