// The driver core's own status codes (errors 0xBFFCxxxx, warnings 0x3FFCxxxx).
// Their messages live in the status table (errors.cpp).
#pragma once

#include "vitypes.h"

constexpr ViStatus ZR_SUCCESS = 0;
constexpr ViStatus ZR_ERROR_UNRECOVERABLE = static_cast<ViStatus>(0xBFFC0000);
constexpr ViStatus ZR_ERROR_PARAMETER1 = static_cast<ViStatus>(0xBFFC0001);  // ... up to PARAMETER8 = +7
constexpr ViStatus ZR_ERROR_INSTRUMENT_STATUS = static_cast<ViStatus>(0xBFFC0101);
constexpr ViStatus ZR_ERROR_CANNOT_OPEN_FILE = static_cast<ViStatus>(0xBFFC0102);
constexpr ViStatus ZR_ERROR_INVALID_FILE_FORMAT = static_cast<ViStatus>(0xBFFC0107);
constexpr ViStatus ZR_ERROR_INVALID_ATTRIBUTE = static_cast<ViStatus>(0xBFFC000C);
constexpr ViStatus ZR_ERROR_ATTR_NOT_WRITABLE = static_cast<ViStatus>(0xBFFC000D);
constexpr ViStatus ZR_ERROR_ATTR_NOT_READABLE = static_cast<ViStatus>(0xBFFC000E);
constexpr ViStatus ZR_ERROR_INVALID_PARAMETER = static_cast<ViStatus>(0xBFFC000F);
constexpr ViStatus ZR_ERROR_INVALID_VALUE = static_cast<ViStatus>(0xBFFC0010);
constexpr ViStatus ZR_ERROR_ID_QUERY_FAILED = static_cast<ViStatus>(0xBFFC0011);
constexpr ViStatus ZR_ERROR_INVALID_RESPONSE = static_cast<ViStatus>(0xBFFC0012);
constexpr ViStatus ZR_ERROR_INVALID_TYPE = static_cast<ViStatus>(0xBFFC0014);
constexpr ViStatus ZR_ERROR_INVALID_RANGE_TABLE = static_cast<ViStatus>(0xBFFC001C);
constexpr ViStatus ZR_ERROR_INVALID_REPCAP_NAME = static_cast<ViStatus>(0xBFFC0020);
constexpr ViStatus ZR_ERROR_NO_REPCAP_STRINGS = static_cast<ViStatus>(0xBFFC003D);
constexpr ViStatus ZR_ERROR_REPCAP_NOT_ALLOWED = static_cast<ViStatus>(0xBFFC0045);
constexpr ViStatus ZR_ERROR_NOT_REPCAP_ATTRIBUTE = static_cast<ViStatus>(0xBFFC0047);
constexpr ViStatus ZR_ERROR_INDEX_OUT_OF_RANGE = static_cast<ViStatus>(0xBFFC0051);
constexpr ViStatus ZR_ERROR_NULL_POINTER = static_cast<ViStatus>(0xBFFC0058);
constexpr ViStatus ZR_ERROR_UNEXPECTED_RESPONSE = static_cast<ViStatus>(0xBFFC0059);
constexpr ViStatus ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED = static_cast<ViStatus>(0xBFFC006B);
constexpr ViStatus ZR_ERROR_DATA_TOO_LONG = static_cast<ViStatus>(0xBFFC006C);
constexpr ViStatus ZR_ERROR_MAX_SESSIONS = static_cast<ViStatus>(0xBFFC006D);
constexpr ViStatus ZR_ERROR_ALLOCATION = static_cast<ViStatus>(0xBFFC006E);
constexpr ViStatus ZR_ERROR_NOT_SUPPORTED = static_cast<ViStatus>(0xBFFC0112);
constexpr ViStatus ZR_ERROR_OPTION_NOT_PRESENT = static_cast<ViStatus>(0xBFFC09F1);
constexpr ViStatus ZR_ERROR_MODEL_NOT_PRESENT = static_cast<ViStatus>(0xBFFC09F2);
constexpr ViStatus ZR_ERROR_INVALID_SESSION = static_cast<ViStatus>(0xBFFC1190);
constexpr ViStatus ZR_ERROR_REPCAP_TABLE_EXISTS = static_cast<ViStatus>(0xBFFC6002);
constexpr ViStatus ZR_WARN_STATUS_NOT_CHECKED = static_cast<ViStatus>(0x3FFC006A);

// The instrument layer's codes.
constexpr ViStatus TVX_WARN_UNCALIBRATED = static_cast<ViStatus>(0x3FFC2001);
constexpr ViStatus TVX_WARN_OVERRANGE = static_cast<ViStatus>(0x3FFC2002);
constexpr ViStatus TVX_ERROR_MAX_TIME_EXCEEDED = static_cast<ViStatus>(0xBFFC2001);
constexpr ViStatus TVX_ERROR_RESPONSE_INCORRECT = static_cast<ViStatus>(0xBFFC2002);
constexpr ViStatus TVX_ERROR_INSTRUMENT_STATE = static_cast<ViStatus>(0xBFFC2003);
constexpr ViStatus TVX_ERROR_RELIABILITY = static_cast<ViStatus>(0xBFFC4004);
