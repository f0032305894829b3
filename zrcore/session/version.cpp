/*
 * Compares the core version a caller needs with the core's own, and sets error information for the
 * handle when the core is older.
 */
#include "version.h"

#include "errors.h"
#include "session.h"
#include "status.h"

ViStatus ZrCore_CheckCoreVersion(ViSession handle, ViInt32 major, ViInt32 minor, ViInt32 build) {
  // Packs the three parts into one number: 3.12.0 gives 300120000, above 300110000 for 3.11.0.
  // Minor and build must stay below 10000 to keep this order.
  long long required = static_cast<long long>(major) * 100000000LL + static_cast<long long>(minor) * 10000LL + build;
  long long own = static_cast<long long>(kZrCoreMajor) * 100000000LL + kZrCoreMinor * 10000LL + kZrCoreBuild;
  if (required <= own) return 0;
  ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_INVALID_FILE_FORMAT, 0,
                       "Requirements for the minimum zrcore engine version are not fulfilled. Please update the source "
                       "files %s to the minimal version of '%ld.%ld.%ld'. Current zrcore version: '%s'",
                       "session.cpp and session.h", static_cast<long>(major), static_cast<long>(minor),
                       static_cast<long>(build), kZrCoreRevision);
  return ZR_ERROR_INVALID_FILE_FORMAT;
}
