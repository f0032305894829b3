// The model lists and option expressions an attribute may require, checked
// against what identification stored in the session.
#pragma once

struct ZrSession;  // session.h

#include <string>

#include "attribute.h"
#include "vitypes.h"

// modelsList: [!]name|name|...  supported (may be null) gets the answer; with
// `report` an unsupported model gives 0xBFFC09F2.
ViStatus ZrCoreInt_CheckInstrumentModel(ViSession handle, const char* modelsList, ViBoolean report,
                                        ViBoolean* supported);
// optionsExpression: a list (names joined by & and |, left to right) or
// model(list)|model(list)...  installed (may be null) gets the answer; with
// `report` a missing option gives 0xBFFC09F1.
ViStatus ZrCoreInt_CheckInstrumentOptions(ViSession handle, const char* optionsExpression, ViBoolean report,
                                          ViBoolean* installed);
// The check before a user's access: nothing unless option checking is on and
// the attribute names models or options.
ViStatus ZrCoreInt_CheckAttributeModelAndOptions(ViSession handle, const ZrCoreAttribute* attribute);
ViStatus ZrCoreInt_CheckAttributeModelAndOptions(ZrSession& session, const ZrCoreAttribute* attribute);

// The normalised option list of an "*OPT?" response; hasK0 (may be null) tells
// whether it holds "K0".
std::string ZrCoreInt_NormaliseOptions(const char* text, ViBoolean* hasK0);
// The model before its first digit or "-"; the whole model when that is empty.
std::string ZrCoreInt_ShortModel(const std::string& model);
