// Pieces the utility functions share: the copy of a response under the
// required-size rule, the lock taken once more, and the text query that three
// of them run.
#pragma once

#include <string>

#include "session.h"
#include "skeleton.h"
#include "vitypes.h"

namespace tvx::utility {

// At most bufferSize - 1 bytes of `response` and a terminator go to `buffer`
// (nothing for a null buffer or a size below 1). The result is the size that
// would have been needed when the response did not fit, otherwise 0.
ViStatus CopyRequiredSize(const std::string& response, ViInt32 bufferSize, ViChar* buffer);

// `work` under the session lock taken once more (the functions that lock again
// around an inner step).
template <typename Work>
ViStatus Relocked(ViSession handle, Work&& work) {
  ZrSessionGuard again(handle);
  if (again.status() < 0) return again.status();
  return work();
}

// Command check (position 2), null check of `value` at `valueParam`, the query
// of a response of any length and the status check; the response goes into
// `value` by the required-size rule.
ViStatus QueryText(Call& call, const char* command, ViInt32 bufferSize, ViChar* value, Param valueParam);

}  // namespace tvx::utility
