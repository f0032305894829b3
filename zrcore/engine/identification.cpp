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
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

ViStatus SetString(ViSession handle, ViAttr id, const char* text) {
  return ZrCoreInt_SetAttribute(handle, "", id, 0, ZR_VAL_STRING, text);
}

}  // namespace

ViStatus ZrCore_QueryIdentity(ViSession handle, const char* simulatedResponse, const char* parseFormat) {
  ZrSession* session = nullptr;
  ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  std::vector<char> response(kZrScratchQuerySize, '\0');
  if (ZrCoreInt_IsSimulated(handle)) {
    ZrCore_CopyString(response.data(), kZrScratchQuerySize, simulatedResponse ? simulatedResponse : "");
  } else {
    status = ZrCoreInt_QueryViString4096(handle, "*IDN?", response.data());
    if (status < 0) return status;
  }
  session->idnResponse.assign(response.data(), strnlen(response.data(), kZrIdnResponseMax));

  // Each field fits: none can be longer than the response itself.
  std::vector<char> manufacturer(kZrScratchQuerySize, '\0'), model(kZrScratchQuerySize, '\0'),
      firmware(kZrScratchQuerySize, '\0');
  std::strcpy(manufacturer.data(), "Orvanta");
  std::strcpy(model.data(), "DummyModel-Full");
  std::strcpy(firmware.data(), "1.0.0");
  std::sscanf(response.data(), parseFormat ? parseFormat : kZrIdnFormat, manufacturer.data(), model.data(),
              firmware.data());

  status = SetString(handle, ZR_ATTR_INSTRUMENT_MANUFACTURER, manufacturer.data());
  if (status < 0) return status;
  status = SetString(handle, ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION, firmware.data());
  if (status < 0) return status;
  const std::string fullModel(model.data());
  const std::string stored = session->useFullModelName == 1 ? fullModel : ZrCoreInt_ShortModel(fullModel);
  status = SetString(handle, ZR_ATTR_INSTRUMENT_MODEL, stored.c_str());
  if (status < 0) return status;
  session->modelDescription = "'" + fullModel + "'";
  return VI_SUCCESS;
}

ViStatus ZrCore_QueryOptions(ViSession handle, const char* simulatedOptions) {
  ZrSession* session = nullptr;
  ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  std::string options;
  if (ZrCoreInt_IsSimulated(handle)) {
    options = simulatedOptions ? simulatedOptions : "";
  } else {
    status = ZrCore_QueryViStringUnknownLength(handle, "*OPT?", options);
    if (status < 0) return status;
  }
  ViBoolean hasK0 = VI_FALSE;
  const std::string normalised = ZrCoreInt_NormaliseOptions(options.c_str(), &hasK0);
  session->hasK0Option = hasK0;
  return SetString(handle, ZR_ATTR_INSTRUMENT_OPTIONS, normalised.c_str());
}

ViStatus ZrCore_CheckIdQuery(ViSession handle, const char* pattern) {
  ZrSession* session = nullptr;
  ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  const std::string wanted(pattern ? pattern : "");
  if (Lowered(session->idnResponse).find(Lowered(wanted)) != std::string::npos) return VI_SUCCESS;
  ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_ID_QUERY_FAILED, 0,
                       "*IDN? string '%s' does not fit (case insensitive) the required pattern '%s'",
                       session->idnResponse.c_str(), wanted.c_str());
  return ZR_ERROR_ID_QUERY_FAILED;
}
