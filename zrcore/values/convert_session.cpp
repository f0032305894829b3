// The session settings the scalar conversions use.
#include "convert.h"
#include "session.h"

// The binary scalar modes are not session options in this driver: always 0.
ZrScalarFormat ZrCoreInt_ScalarFormat(ViSession handle) {
  ZrScalarFormat format;
  if (const ZrSession* session = ZrCoreInt_Session(handle)) {
    format.recogniseBinFormat = session->recogniseScalarNumberBinFormat;
  }
  return format;
}
