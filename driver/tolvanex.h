/* tolvanex: instrument driver for the data application unit (KEV) of the VQM
 * radio communication tester. Flat C interface; compiles as C99 and as C++. */
#ifndef TOLVANEX_H
#define TOLVANEX_H

#include "vitypes.h"

#if defined(__GNUC__)
#define TOLVANEX_API __attribute__((visibility("default")))
#else
#define TOLVANEX_API
#endif

/* Status codes of the driver core (errors 0xBFFCxxxx, warnings 0x3FFCxxxx).
 * VISA's own codes (VI_ERROR_TMO, ...) pass through unchanged. */
#define TOLVANEX_SUCCESS ((ViStatus)0)
#define TOLVANEX_ERROR_UNRECOVERABLE ((ViStatus)0xBFFC0000L)
#define TOLVANEX_ERROR_PARAMETER1 ((ViStatus)0xBFFC0001L)
#define TOLVANEX_ERROR_PARAMETER2 ((ViStatus)0xBFFC0002L)
#define TOLVANEX_ERROR_PARAMETER3 ((ViStatus)0xBFFC0003L)
#define TOLVANEX_ERROR_PARAMETER4 ((ViStatus)0xBFFC0004L)
#define TOLVANEX_ERROR_PARAMETER5 ((ViStatus)0xBFFC0005L)
#define TOLVANEX_ERROR_PARAMETER6 ((ViStatus)0xBFFC0006L)
#define TOLVANEX_ERROR_PARAMETER7 ((ViStatus)0xBFFC0007L)
#define TOLVANEX_ERROR_PARAMETER8 ((ViStatus)0xBFFC0008L)
#define TOLVANEX_ERROR_INVALID_ATTRIBUTE ((ViStatus)0xBFFC000CL)
#define TOLVANEX_ERROR_ATTR_NOT_WRITABLE ((ViStatus)0xBFFC000DL)
#define TOLVANEX_ERROR_ATTR_NOT_READABLE ((ViStatus)0xBFFC000EL)
#define TOLVANEX_ERROR_INVALID_PARAMETER ((ViStatus)0xBFFC000FL)
#define TOLVANEX_ERROR_INVALID_VALUE ((ViStatus)0xBFFC0010L)
#define TOLVANEX_ERROR_ID_QUERY_FAILED ((ViStatus)0xBFFC0011L)
#define TOLVANEX_ERROR_INVALID_RESPONSE ((ViStatus)0xBFFC0012L)
#define TOLVANEX_ERROR_INVALID_TYPE ((ViStatus)0xBFFC0014L)
#define TOLVANEX_ERROR_INVALID_RANGE_TABLE ((ViStatus)0xBFFC001CL)
#define TOLVANEX_ERROR_INVALID_REPCAP_NAME ((ViStatus)0xBFFC0020L)
#define TOLVANEX_ERROR_NULL_POINTER ((ViStatus)0xBFFC0058L)
#define TOLVANEX_ERROR_UNEXPECTED_RESPONSE ((ViStatus)0xBFFC0059L)
#define TOLVANEX_ERROR_DATA_TOO_LONG ((ViStatus)0xBFFC006CL)
#define TOLVANEX_ERROR_MAX_SESSIONS ((ViStatus)0xBFFC006DL)
#define TOLVANEX_ERROR_ALLOCATION ((ViStatus)0xBFFC006EL)
#define TOLVANEX_ERROR_INSTRUMENT_STATUS ((ViStatus)0xBFFC0101L)
#define TOLVANEX_ERROR_NOT_SUPPORTED ((ViStatus)0xBFFC0112L)
#define TOLVANEX_ERROR_OPTION_NOT_PRESENT ((ViStatus)0xBFFC09F1L)
#define TOLVANEX_ERROR_MODEL_NOT_PRESENT ((ViStatus)0xBFFC09F2L)
#define TOLVANEX_ERROR_INVALID_SESSION ((ViStatus)0xBFFC1190L)
#define TOLVANEX_ERROR_REPCAP_TABLE_EXISTS ((ViStatus)0xBFFC6002L)
#define TOLVANEX_WARN_STATUS_NOT_CHECKED ((ViStatus)0x3FFC006AL)

/* Status codes of the instrument layer. */
#define TOLVANEX_WARN_UNCALIBRATED ((ViStatus)0x3FFC2001L)
#define TOLVANEX_WARN_OVERRANGE ((ViStatus)0x3FFC2002L)
#define TOLVANEX_ERROR_MAX_TIME_EXCEEDED ((ViStatus)0xBFFC2001L)
#define TOLVANEX_ERROR_RESPONSE_INCORRECT ((ViStatus)0xBFFC2002L)
#define TOLVANEX_ERROR_INSTRUMENT_STATE ((ViStatus)0xBFFC2003L)
#define TOLVANEX_ERROR_RELIABILITY ((ViStatus)0xBFFC4004L)

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Initialisation and close ---- */

/* Opens a session on resourceName; the same as tolvanex_InitWithOptions with
 * an empty option string. */
TOLVANEX_API ViStatus tolvanex_init(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                    ViSession* instrumentHandle);
/* Opens a session; optionString holds comma-separated name=value items
 * (e.g. "Simulate=1,RangeCheck=0"). */
TOLVANEX_API ViStatus tolvanex_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                               ViString optionString, ViSession* instrumentHandle);
/* Closes the VISA sessions and frees the session. */
TOLVANEX_API ViStatus tolvanex_close(ViSession instrumentHandle);

/* ---- Errors ---- */

/* The message of a status code; errorMessage holds at least 256 characters. */
TOLVANEX_API ViStatus tolvanex_error_message(ViSession instrumentHandle, ViStatus errorCode, ViChar errorMessage[]);
/* Reads and clears the error information: code and a description of at most
 * bufferSize - 1 characters. */
TOLVANEX_API ViStatus tolvanex_GetError(ViSession instrumentHandle, ViStatus* code, ViInt32 bufferSize,
                                        ViChar description[]);
/* Clears the error information. */
TOLVANEX_API ViStatus tolvanex_ClearError(ViSession instrumentHandle);

#ifdef __cplusplus
}
#endif

#endif /* TOLVANEX_H */
