#include "utility.h"

#include <algorithm>
#include <cstring>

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

ViStatus QueryText(Call& call, const char* command, ViInt32 bufferSize, ViChar* value, Param valueParam) {
  call.CheckCommand(command, {2, "Command (null string length)"})
      .CheckPointer(value, valueParam)
      .QueryCommand(command)
      .CheckStatus()
      .CopyRequired(bufferSize, value);
  return call.status();
}

}  // namespace tvx::utility
