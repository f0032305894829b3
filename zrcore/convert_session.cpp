// The session settings the scalar conversions use.
#include "convert.h"

// Until the session record is in the tree every handle uses the defaults.
ZrScalarFormat ZrCoreInt_ScalarFormat(ViSession) { return ZrScalarFormat{}; }
