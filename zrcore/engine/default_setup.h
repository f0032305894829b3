// The default instrument setup that init and reset apply: the driver
// attributes' table defaults, the driver identity attributes, the event
// registers used for operation-complete waiting and the response format.
#pragma once

#include <string>

#include "vitypes.h"

struct ZrSession;  // session.h

ViStatus ZrCore_ApplyDefaultSetup(ViSession handle);
ViStatus ZrCoreInt_ApplyDefaultSetup(ZrSession& session);

// The specific driver revision text as the default setup stores it (the VISA
// library's name and version are read from the session outside simulation).
ViStatus ZrCoreInt_DriverRevision(ZrSession& session, std::string& revision);
