// Pieces the utility functions share: a check of their own reported at the
// parameter it concerns, the copy of a response under the required-size rule,
// and the text query that three of them run.
#pragma once

#include <string>

#include "session.h"
#include "skeleton.h"
#include "vitypes.h"

namespace tvx::utility {

// Runs `check` while the call still runs; a non-zero result ends the call and
// is reported at `param`.
template <typename Check>
Call& Checked(Call& call, Param param, Check&& check) {
  if (!call.running()) return call;
  const ViStatus result = check();
  call.Step(result, true);
  if (result != 0) call.Report(param);
  return call;
}

// At most bufferSize - 1 bytes of `response` and a terminator go to `buffer`
// (nothing for a null buffer or a size below 1). The result is the size that
// would have been needed when the response did not fit, otherwise 0.
ViStatus CopyRequiredSize(const std::string& response, ViInt32 bufferSize, ViChar* buffer);

// Runs `work` while the call still runs; a negative result ends the call, a
// warning is kept only until the next step.
template <typename Work>
Call& Then(Call& call, Work&& work) {
  if (call.running()) call.Step(work(), false);
  return call;
}

// `work` under the session lock taken once more (the functions that lock again
// around an inner step).
template <typename Work>
ViStatus Relocked(ViSession handle, Work&& work) {
  ZrSessionGuard again(handle);
  if (again.status() < 0) return again.status();
  return work();
}

// A call that ended with 0 answers the required size instead.
void FinishWithRequired(Call& call, ViStatus required);

// Command check (position 2), null check of `value` at `valueParam`, the query
// of a response of any length and the status check; the response goes into
// `value` by the required-size rule.
ViStatus QueryText(Call& call, const char* command, ViInt32 bufferSize, ViChar* value, Param valueParam);

}  // namespace tvx::utility
