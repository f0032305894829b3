/*
 * Fills the instrument identity of a session from its identification and options answers, or from
 * caller-supplied texts in simulation. The identity step also keeps the answer in the session
 * record, where the ID check later searches it, so it has to run before the check. The functions
 * taking a handle only resolve the session and pass on to their counterparts, which do the work.
 */
#include "identification.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attributes.h"
#include "convert.h"
#include "errors.h"
#include "pipeline.h"
#include "query.h"
#include "session.h"
#include "status.h"

namespace {

std::string Lowered(const std::string& text) {
  std::string lowered(text);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

ViStatus SetString(ZrSession& session, ViAttr id, const char* text) {
  return ZrCoreInt_SetAttribute(session, "", id, 0, ZR_VAL_STRING, text);
}

// The record of the handle, or 0xBFFC1190 for an unknown one.
template <typename Body>
ViStatus WithSession(ViSession handle, Body&& body) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : body(*session);
}

}  // namespace

ViStatus ZrCore_QueryIdentity(ViSession handle, const char* simulatedResponse, const char* parseFormat) {
  return WithSession(handle,
                     [&](ZrSession& session) { return ZrCoreInt_QueryIdentity(session, simulatedResponse, parseFormat); });
}

ViStatus ZrCore_QueryOptions(ViSession handle, const char* simulatedOptions) {
  return WithSession(handle, [&](ZrSession& session) { return ZrCoreInt_QueryOptions(session, simulatedOptions); });
}

ViStatus ZrCore_CheckIdQuery(ViSession handle, const char* pattern) {
  return WithSession(handle, [&](ZrSession& session) { return ZrCoreInt_CheckIdQuery(session, pattern); });
}

ViStatus ZrCoreInt_QueryIdentity(ZrSession& session, const char* simulatedResponse, const char* parseFormat) {
  ViStatus status = VI_SUCCESS;
  std::vector<char> response(kZrScratchQuerySize, '\0');
  if (ZrCoreInt_IsSimulated(session)) {
    ZrCore_CopyString(response.data(), kZrScratchQuerySize, simulatedResponse ? simulatedResponse : "");
  } else {
    status = ZrCoreInt_QueryViString(session, "*IDN?", VI_TRUE, kZrScratchQuerySize, response.data(), nullptr);
    if (status < 0) return status;
  }
  // The stored copy is cut at kZrIdnResponseMax characters, while the parsing below still sees the
  // whole response.
  session.idnResponse.assign(response.data(), strnlen(response.data(), kZrIdnResponseMax));

  // Each field fits: none can be longer than the response itself.
  std::vector<char> manufacturer(kZrScratchQuerySize, '\0'), model(kZrScratchQuerySize, '\0'),
      firmware(kZrScratchQuerySize, '\0');
  // Placeholders for fields the scan does not reach: sscanf stops at the first mismatch and leaves
  // the remaining targets alone, so a response without commas keeps the default model and
  // firmware.
  std::strcpy(manufacturer.data(), "Orvanta");
  std::strcpy(model.data(), "DummyModel-Full");
  std::strcpy(firmware.data(), "1.0.0");
  // With kZrIdnFormat, "Orvanta,VQM,123456/789,1.23" gives Orvanta, VQM and 1.23; the third field
  // is matched but not stored. A caller's format must store its three texts in this same order.
  std::sscanf(response.data(), parseFormat ? parseFormat : kZrIdnFormat, manufacturer.data(), model.data(),
              firmware.data());

  status = SetString(session, ZR_ATTR_INSTRUMENT_MANUFACTURER, manufacturer.data());
  if (status < 0) return status;
  status = SetString(session, ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION, firmware.data());
  if (status < 0) return status;
  const std::string fullModel(model.data());
  // Only the attribute may hold the short model; modelDescription below gets the full name in
  // either case.
  const std::string stored = session.useFullModelName == 1 ? fullModel : ZrCoreInt_ShortModel(fullModel);
  status = SetString(session, ZR_ATTR_INSTRUMENT_MODEL, stored.c_str());
  if (status < 0) return status;
  session.modelDescription = "'" + fullModel + "'";
  return VI_SUCCESS;
}

ViStatus ZrCoreInt_QueryOptions(ZrSession& session, const char* simulatedOptions) {
  std::string options;
  if (ZrCoreInt_IsSimulated(session)) {
    options = simulatedOptions ? simulatedOptions : "";
  } else {
    // The options list can be of any length, so it is read into a growing string instead of the
    // fixed buffer used for the identity.
    const ViStatus status = ZrCoreInt_QueryViStringUnknownLength(session, "*OPT?", options);
    if (status < 0) return status;
  }
  ViBoolean hasK0 = VI_FALSE;
  const std::string normalised = ZrCoreInt_NormaliseOptions(options.c_str(), &hasK0);
  session.hasK0Option = hasK0;
  return SetString(session, ZR_ATTR_INSTRUMENT_OPTIONS, normalised.c_str());
}

// Plain substring search on lowered copies, so "vqm" fits "Orvanta,VQM,123456/789,1.23". A null or
// empty pattern fits every response. The error message shows both texts in their original case.
ViStatus ZrCoreInt_CheckIdQuery(ZrSession& session, const char* pattern) {
  const std::string wanted(pattern ? pattern : "");
  if (Lowered(session.idnResponse).find(Lowered(wanted)) != std::string::npos) return VI_SUCCESS;
  ZrCoreInt_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_ID_QUERY_FAILED, 0,
                          "*IDN? string '%s' does not fit (case insensitive) the required pattern '%s'",
                          session.idnResponse.c_str(), wanted.c_str());
  return ZR_ERROR_ID_QUERY_FAILED;
}
