// Identification: "*IDN?" and "*OPT?" into the manufacturer, model, firmware
// revision and installed-options attributes, and the ID-query check of init.
#pragma once

#include <string>

#include "attribute.h"
#include "model_check.h"
#include "vitypes.h"

struct ZrSession;  // session.h

constexpr char kZrSimulatedIdn[] = "Orvanta,VQM,123456/789,1.23";
constexpr char kZrIdnFormat[] = "%[^,],%[^,],%*[^,],%256[^\n]";

// The "*IDN?" step of init (simulatedResponse stands in for the query in
// simulation; parseFormat null: kZrIdnFormat, with three text conversions).
ViStatus ZrCore_QueryIdentity(ViSession handle, const char* simulatedResponse, const char* parseFormat);
// The "*OPT?" step of init.
ViStatus ZrCore_QueryOptions(ViSession handle, const char* simulatedOptions);
// 0 when pattern occurs in the "*IDN?" response, case-insensitively; else 0xBFFC0011.
ViStatus ZrCore_CheckIdQuery(ViSession handle, const char* pattern);
// The same three on the record a call has already resolved.
ViStatus ZrCoreInt_QueryIdentity(ZrSession& session, const char* simulatedResponse, const char* parseFormat);
ViStatus ZrCoreInt_QueryOptions(ZrSession& session, const char* simulatedOptions);
ViStatus ZrCoreInt_CheckIdQuery(ZrSession& session, const char* pattern);
