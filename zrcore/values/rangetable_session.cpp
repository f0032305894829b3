// The read-path lookup that takes the long-response option from the session.
#include "rangetable.h"
#include "session.h"

ViStatus ZrCore_FindDiscreteRangeTableNumericValue(ViSession handle, const ZrCoreRangeTable* table,
                                                   const char* response, ViReal64* value) {
  const ZrSession* session = ZrCoreInt_Session(handle);
  const ViBoolean recogniseLongResponses = session && session->recogniseLongResponses ? VI_TRUE : VI_FALSE;
  return ZrCoreInt_FindDiscreteRangeTableValue(handle, table, response, recogniseLongResponses, value);
}
