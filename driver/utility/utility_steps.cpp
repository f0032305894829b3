// The steps the utility functions are chains of: caller checks, the raw
// command and response, and the copy of a response under the required-size
// rule.
#include <string>

#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "skeleton.h"
#include "utility.h"

namespace tvx {

Call& Call::CheckCommand(const char* command, Param param) {
  return CheckedBy(param, [&] { return InvalidStringLength(handle_, command, 1, -1); });
}

Call& Call::QueryCommand(const char* command) {
  if (!running_) return *this;
  query_ = command ? command : "";
  return Step(ZrCore_QueryViStringUnknownLength(handle_, command, response_), false);
}

Call& Call::QueryCommandWithOpc(ViInt32 timeout, const char* command) {
  if (!running_) return *this;
  query_ = command ? command : "";
  return Step(ZrCoreInt_QueryUnknownLengthWithOpc(handle_, command, VI_TRUE, timeout, response_, nullptr), false);
}

Call& Call::ReadResponse() {
  if (!running_) return *this;
  ViInt64 count = 0;
  Step(ZrCore_ReadViStringUnknownLength(handle_, VI_TRUE, response_, count), false);
  if (running_ && !response_.empty() && response_.back() == '\n') response_.pop_back();
  return *this;
}

Call& Call::TrimResponse() {
  if (running_) ZrCore_TrimString(response_, ZR_TRIM_WHITESPACE);
  return *this;
}

Call& Call::ResponseLength(ViUInt32* count) {
  // Null outputs are skipped rather than written through.
  if (running_ && count)
    *count = response_.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ViUInt32>(response_.size());
  return *this;
}

Call& Call::CopyRequired(ViInt32 bufferSize, ViChar* buffer) {
  if (!running_) return *this;
  const ViStatus required = utility::CopyRequiredSize(response_, bufferSize, buffer);
  if (status_ == 0) Step(required, false);
  return *this;
}

}  // namespace tvx
