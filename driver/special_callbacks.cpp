/*
 * Converts string attributes between caller text and the instrument's program data. Both writers
 * check the text before anything is sent: one doubles embedded quotes and lets the surround helper
 * add the outer pair, the other accepts hexadecimal digits alone and appends them after #H. The
 * reader queries the attribute, strips the prefix and stores the remaining digits as the
 * attribute's value. A negative status ends each callback early and is returned unchanged.
 */
#include "special_callbacks.h"

#include <cctype>
#include <string>

#include "attributes.h"
#include "callbacks.h"
#include "convert.h"
#include "errors.h"
#include "repcap.h"
#include "status.h"

namespace {

bool IsHexDigits(const char* text) {
  for (const char* p = text; *p; ++p) {
    // The cast matters because isxdigit is undefined for negative char values, which bytes above
    // 0x7F can be.
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

}  // namespace

ViStatus WriteQuotedStringCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  // Other data types go to the helper as they are; the cast to text below holds only for strings.
  if (attribute->dataType != ZR_VAL_STRING) {
    return ZrCore_SpecialCallback_SurroundParamWrite(handle, repCap, attribute, " \"", value, "\"");
  }
  const ViStatus status = ZrCoreInt_CheckStringData(handle, static_cast<const char*>(value));
  if (status < 0) return status;
  // IEEE 488.2 string data: an embedded double quote is doubled, so the value
  // cannot close the string and start another command.
  std::string quoted = ZrCoreInt_QuoteString(static_cast<const char*>(value), '"');
  // The outer quotes come off again because the surround call adds its own: a"b becomes "a""b"
  // here, then a""b.
  quoted.erase(0, 1);
  quoted.pop_back();
  return ZrCore_SpecialCallback_SurroundParamWrite(handle, repCap, attribute, " \"", &quoted[0], "\"");
}

ViStatus WriteHexStringCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  std::string command;
  ViStatus status = Zr_BuildAttrCommandString(handle, attribute, repCap, nullptr, command);
  if (status < 0) return status;
  if (attribute->dataType != ZR_VAL_STRING) return ZrCoreInt_InvalidDataType(handle, attribute->dataType, nullptr);
  const char* text = value ? static_cast<const char*>(value) : "";
  // Anything but hex digits after #H would end the number and be read as more
  // program data.
  if (!IsHexDigits(text)) {
    ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0,
                         "The value '%.200s' must consist of hexadecimal digits (0-9, A-F) only", text);
    return ZR_ERROR_INVALID_VALUE;
  }
  status = ZrCore_StrCatDynamicString(handle, command, " #H", text, nullptr);
  if (status < 0) return status;
  return ZrCoreInt_WriteAttributeCommand(handle, attribute, command.c_str());
}

ViStatus ReadHexStringCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  std::string command;
  ViStatus status = Zr_BuildAttrCommandString(handle, attribute, repCap, nullptr, command);
  if (status < 0) return status;
  if (attribute->dataType != ZR_VAL_STRING) return ZrCoreInt_InvalidDataType(handle, attribute->dataType, nullptr);
  std::string response;
  status = ZrCoreInt_QueryAttribute(handle, attribute, command.c_str(), VI_TRUE, VI_TRUE, nullptr, &response, nullptr);
  if (status < 0) return status;
  ZrCore_TrimString(response, ZR_TRIM_ALL_QUOTES);
  std::string digits;
  // The comparison is case-sensitive, and a response shorter than two characters simply fails to
  // match, leaving digits empty.
  if (response.compare(0, 2, "#H") == 0) {
    // As "%s" reads it: blanks skipped, then up to the next white space.
    constexpr char kWhiteSpace[] = " \t\r\n\v\f";
    const size_t start = response.find_first_not_of(kWhiteSpace, 2);
    if (start != std::string::npos) {
      const size_t end = response.find_first_of(kWhiteSpace, start);
      // For "#H 1F 22", start is 3 and end is 5, so "1F" is kept.
      digits = response.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
  }
  return ZrCore_SetAttributeP2Value(handle, attribute, digits.c_str());
}
