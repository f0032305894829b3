/* VISA data types, status codes and attribute identifiers, declared with the
 * values that the IVI Foundation's VISA specification publishes. Plain C so that
 * the public driver header and C test programs can include it. */
#ifndef TOLVANEX_VITYPES_H
#define TOLVANEX_VITYPES_H

#include <stdint.h>

/* Built on the stdint types because the width of long differs between 64-bit Windows (32 bits) and
   64-bit Linux (64 bits). */
typedef uint32_t ViUInt32;
typedef int32_t ViInt32;
typedef uint16_t ViUInt16;
typedef int16_t ViInt16;
typedef uint8_t ViUInt8;
typedef int8_t ViInt8;
typedef uint64_t ViUInt64;
typedef int64_t ViInt64;
typedef char ViChar;
typedef unsigned char ViByte;
typedef void* ViAddr;
typedef float ViReal32;
typedef double ViReal64;
/* A boolean is 16 bits wide, so code that receives one through a pointer must supply a ViBoolean,
   not a C++ bool or an int. */
typedef ViUInt16 ViBoolean;
/* Signed, so that the sign tells failure from success: VI_ERROR_TMO, 0xBFFF0015, is -1073807339,
   while VI_SUCCESS_TERM_CHAR, 0x3FFF0005, is positive. */
typedef ViInt32 ViStatus;
/* Handles are 32-bit numbers, not pointers, on every platform. Sessions, events and find lists are
   all this same integer type, so the compiler does not notice when one is passed for another. */
typedef ViUInt32 ViObject;
typedef ViObject ViSession;
typedef ViUInt32 ViAttr;
typedef ViUInt32 ViVersion;
typedef ViUInt32 ViAccessMode;
typedef ViUInt32 ViEventType;
typedef ViUInt32 ViEventFilter;
typedef ViObject ViEvent;
typedef ViUInt32 ViJobId;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;
/* A separate type is needed because const ViRsrc would make the pointer constant, not the
   characters it points to. */
typedef ViConstString ViConstRsrc;
typedef ViString ViKeyId;
typedef ViConstString ViConstKeyId;
typedef ViByte* ViBuf;
typedef const ViByte* ViConstBuf;
typedef ViSession* ViPSession;
typedef ViStatus* ViPStatus;
typedef ViUInt32* ViPUInt32;
typedef ViInt32* ViPInt32;
typedef ViInt16* ViPInt16;
typedef ViUInt16* ViPUInt16;
typedef ViInt64* ViPInt64;
typedef ViReal64* ViPReal64;
typedef ViBoolean* ViPBoolean;
typedef ViChar* ViPChar;
typedef ViEvent* ViPEvent;
typedef ViEventType* ViPEventType;
typedef ViAttr* ViPAttr;
typedef ViObject ViFindList;
typedef ViFindList* ViPFindList;
#if UINTPTR_MAX > 0xFFFFFFFFu
/* As wide as a pointer, so that an attribute value passed to viSetAttribute can also carry an
   address. Code that stores it in a ViUInt32 loses the upper half on 64-bit systems. */
typedef ViUInt64 ViAttrState;
#else
typedef ViUInt32 ViAttrState;
#endif

/* The calling convention of VISA functions: stdcall on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define TVX_VISA_CALL __stdcall
#else
#define TVX_VISA_CALL
#endif

#define VI_NULL 0
/* The cast gives the constant its VISA type but makes it unusable in an #if expression; the same
   holds for the status codes below. */
#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
#define VI_SPEC_VERSION 0x00500800UL
/* The size includes the terminating null, which leaves room for 255 characters. */
#define VI_FIND_BUFLEN 256
#define VI_TMO_IMMEDIATE 0UL
/* This value has to be tested for before a timeout is used in arithmetic: in 32 bits, adding a
   margin of 1000 ms to it wraps round to 999. */
#define VI_TMO_INFINITE 0xFFFFFFFFUL

/* Completion codes */
#define VI_SUCCESS ((ViStatus)0)
/* These completion codes are positive, not zero. Callers must test for status < 0, since a
   comparison with VI_SUCCESS would treat a successful call as failed. */
#define VI_SUCCESS_EVENT_EN ((ViStatus)0x3FFF0002L)
#define VI_SUCCESS_EVENT_DIS ((ViStatus)0x3FFF0003L)
#define VI_SUCCESS_QUEUE_EMPTY ((ViStatus)0x3FFF0004L)
#define VI_SUCCESS_TERM_CHAR ((ViStatus)0x3FFF0005L)
/* The read stopped because the requested count was reached, so more of the message may still be
   waiting. */
#define VI_SUCCESS_MAX_CNT ((ViStatus)0x3FFF0006L)
#define VI_SUCCESS_NESTED_EXCLUSIVE ((ViStatus)0x3FFF001AL)
#define VI_SUCCESS_NESTED_SHARED ((ViStatus)0x3FFF0099L)
/* Warnings are positive too: the operation was completed, but with something to report. */
#define VI_WARN_QUEUE_OVERFLOW ((ViStatus)0x3FFF000CL)
#define VI_WARN_NULL_OBJECT ((ViStatus)0x3FFF0082L)
#define VI_WARN_NSUP_ATTR_STATE ((ViStatus)0x3FFF0084L)
#define VI_WARN_UNKNOWN_STATUS ((ViStatus)0x3FFF0085L)
#define VI_WARN_NSUP_BUF ((ViStatus)0x3FFF0088L)

/* Error codes */
#define VI_ERROR_SYSTEM_ERROR ((ViStatus)0xBFFF0000L)
/* The error codes have the top bit set, which the cast to the signed ViStatus turns into a
   negative number. The literals themselves are positive, so the cast must stay. */
#define VI_ERROR_INV_OBJECT ((ViStatus)0xBFFF000EL)
#define VI_ERROR_RSRC_LOCKED ((ViStatus)0xBFFF000FL)
#define VI_ERROR_INV_EXPR ((ViStatus)0xBFFF0010L)
#define VI_ERROR_RSRC_NFOUND ((ViStatus)0xBFFF0011L)
#define VI_ERROR_INV_RSRC_NAME ((ViStatus)0xBFFF0012L)
#define VI_ERROR_INV_ACC_MODE ((ViStatus)0xBFFF0013L)
#define VI_ERROR_TMO ((ViStatus)0xBFFF0015L)
#define VI_ERROR_CLOSING_FAILED ((ViStatus)0xBFFF0016L)
#define VI_ERROR_NSUP_ATTR ((ViStatus)0xBFFF001DL)
#define VI_ERROR_NSUP_ATTR_STATE ((ViStatus)0xBFFF001EL)
#define VI_ERROR_ATTR_READONLY ((ViStatus)0xBFFF001FL)
#define VI_ERROR_INV_LOCK_TYPE ((ViStatus)0xBFFF0020L)
#define VI_ERROR_INV_ACCESS_KEY ((ViStatus)0xBFFF0021L)
#define VI_ERROR_INV_EVENT ((ViStatus)0xBFFF0026L)
#define VI_ERROR_INV_MECH ((ViStatus)0xBFFF0027L)
#define VI_ERROR_HNDLR_NINSTALLED ((ViStatus)0xBFFF0028L)
#define VI_ERROR_INV_CONTEXT ((ViStatus)0xBFFF002AL)
#define VI_ERROR_QUEUE_OVERFLOW ((ViStatus)0xBFFF002DL)
#define VI_ERROR_NENABLED ((ViStatus)0xBFFF002FL)
#define VI_ERROR_ABORT ((ViStatus)0xBFFF0030L)
#define VI_ERROR_RAW_WR_PROT_VIOL ((ViStatus)0xBFFF0034L)
#define VI_ERROR_RAW_RD_PROT_VIOL ((ViStatus)0xBFFF0035L)
#define VI_ERROR_OUTP_PROT_VIOL ((ViStatus)0xBFFF0036L)
#define VI_ERROR_INP_PROT_VIOL ((ViStatus)0xBFFF0037L)
#define VI_ERROR_IN_PROGRESS ((ViStatus)0xBFFF0039L)
#define VI_ERROR_INV_SETUP ((ViStatus)0xBFFF003AL)
#define VI_ERROR_ALLOC ((ViStatus)0xBFFF003CL)
#define VI_ERROR_INV_MASK ((ViStatus)0xBFFF003DL)
#define VI_ERROR_IO ((ViStatus)0xBFFF003EL)
#define VI_ERROR_NSUP_OPER ((ViStatus)0xBFFF0067L)
#define VI_ERROR_ASRL_PARITY ((ViStatus)0xBFFF006AL)
#define VI_ERROR_ASRL_FRAMING ((ViStatus)0xBFFF006BL)
#define VI_ERROR_ASRL_OVERRUN ((ViStatus)0xBFFF006CL)
#define VI_ERROR_USER_BUF ((ViStatus)0xBFFF0071L)
#define VI_ERROR_RSRC_BUSY ((ViStatus)0xBFFF0072L)
#define VI_ERROR_INV_PARAMETER ((ViStatus)0xBFFF0078L)
#define VI_ERROR_INV_PROT ((ViStatus)0xBFFF0079L)
#define VI_ERROR_INV_SIZE ((ViStatus)0xBFFF007BL)
#define VI_ERROR_NIMPL_OPER ((ViStatus)0xBFFF0081L)
#define VI_ERROR_INV_LENGTH ((ViStatus)0xBFFF0083L)
#define VI_ERROR_INV_MODE ((ViStatus)0xBFFF0091L)
#define VI_ERROR_SESN_NLOCKED ((ViStatus)0xBFFF009CL)
#define VI_ERROR_LIBRARY_NFOUND ((ViStatus)0xBFFF009EL)
#define VI_ERROR_INV_LOCK_TYPE ((ViStatus)0xBFFF0020L)
#define VI_ERROR_SESN_NLOCKED ((ViStatus)0xBFFF009CL)
/* Distinct from VI_ERROR_TMO: here the connection itself is gone, while after a timeout it may
   still be usable. */
#define VI_ERROR_CONN_LOST ((ViStatus)0xBFFF00A6L)

/* Attributes */
#define VI_ATTR_RSRC_CLASS 0xBFFF0001UL
/* In this list the attributes that start with 0xBFFF are the text ones, and viGetAttribute writes
   characters into the caller's buffer for them. Those that start with 0x3FFF are not text. The
   resemblance to error codes means nothing, since these are unsigned identifiers. */
#define VI_ATTR_RSRC_NAME 0xBFFF0002UL
#define VI_ATTR_RSRC_IMPL_VERSION 0x3FFF0003UL
#define VI_ATTR_RSRC_LOCK_STATE 0x3FFF0004UL
#define VI_ATTR_MAX_QUEUE_LENGTH 0x3FFF0005UL
#define VI_ATTR_USER_DATA 0x3FFF0007UL
#define VI_ATTR_SEND_END_EN 0x3FFF0016UL
/* Sets the character only; reads stop at it only while VI_ATTR_TERMCHAR_EN is true. */
#define VI_ATTR_TERMCHAR 0x3FFF0018UL
#define VI_ATTR_TMO_VALUE 0x3FFF001AUL
#define VI_ATTR_IO_PROT 0x3FFF001CUL
#define VI_ATTR_ASRL_BAUD 0x3FFF0021UL
#define VI_ATTR_ASRL_DATA_BITS 0x3FFF0022UL
#define VI_ATTR_ASRL_PARITY 0x3FFF0023UL
#define VI_ATTR_ASRL_STOP_BITS 0x3FFF0024UL
#define VI_ATTR_ASRL_FLOW_CNTRL 0x3FFF0025UL
#define VI_ATTR_RD_BUF_OPER_MODE 0x3FFF002AUL
#define VI_ATTR_RD_BUF_SIZE 0x3FFF002BUL
#define VI_ATTR_WR_BUF_OPER_MODE 0x3FFF002DUL
#define VI_ATTR_WR_BUF_SIZE 0x3FFF002EUL
#define VI_ATTR_SUPPRESS_END_EN 0x3FFF0036UL
#define VI_ATTR_TERMCHAR_EN 0x3FFF0038UL
/* This attribute and the next take one of the VI_ASRL_END_ values below. */
#define VI_ATTR_ASRL_END_IN 0x3FFF00B3UL
#define VI_ATTR_ASRL_END_OUT 0x3FFF00B4UL
#define VI_ATTR_RM_SESSION 0x3FFF00C4UL
#define VI_ATTR_INTF_INST_NAME 0xBFFF00E9UL
#define VI_ATTR_RSRC_SPEC_VERSION 0x3FFF0170UL
#define VI_ATTR_INTF_TYPE 0x3FFF0171UL
#define VI_ATTR_RSRC_MANF_NAME 0xBFFF0174UL
#define VI_ATTR_RSRC_MANF_ID 0x3FFF0175UL
#define VI_ATTR_INTF_NUM 0x3FFF0176UL
#define VI_ATTR_TCPIP_ADDR 0xBFFF0195UL
#define VI_ATTR_TCPIP_HOSTNAME 0xBFFF0196UL
#define VI_ATTR_TCPIP_PORT 0x3FFF0197UL
#define VI_ATTR_TCPIP_DEVICE_NAME 0xBFFF0199UL
#define VI_ATTR_TCPIP_NODELAY 0x3FFF019AUL
#define VI_ATTR_TCPIP_KEEPALIVE 0x3FFF019BUL
#define VI_ATTR_EVENT_TYPE 0x3FFF4010UL
#define VI_ATTR_STATUS 0x3FFF4025UL

/* Events and mechanisms */
#define VI_EVENT_IO_COMPLETION 0x3FFF2009UL
#define VI_EVENT_SERVICE_REQ 0x3FFF200BUL
/* Stands for all enabled event types at once, so it suits disabling and discarding but names no
   single event. */
#define VI_ALL_ENABLED_EVENTS 0x3FFF7FFFUL
/* The mechanisms are separate bits that can be combined, and VI_ALL_MECH sets all 16 bits of the
   ViUInt16 parameter. */
#define VI_QUEUE 1
#define VI_HNDLR 2
#define VI_SUSPEND_HNDLR 4
#define VI_ALL_MECH 0xFFFF

/* Attribute values */
#define VI_INTF_GPIB 1
#define VI_INTF_VXI 2
#define VI_INTF_GPIB_VXI 3
#define VI_INTF_ASRL 4
#define VI_INTF_PXI 5
#define VI_INTF_TCPIP 6
#define VI_INTF_USB 7
#define VI_ASRL_END_NONE 0
#define VI_ASRL_END_LAST_BIT 1
#define VI_ASRL_END_TERMCHAR 2
#define VI_ASRL_END_BREAK 3
/* These modes are plain values, not bits: 3 is a mode of its own and not a combination of 1 and 2. */
#define VI_FLUSH_ON_ACCESS 1
#define VI_FLUSH_WHEN_FULL 2
#define VI_FLUSH_DISABLE 3
/* These are bits for the mask of viFlush and viSetBuf, so VI_READ_BUF | VI_WRITE_BUF, which is 3,
   names both buffers. */
#define VI_READ_BUF 1
#define VI_WRITE_BUF 2
#define VI_READ_BUF_DISCARD 4
#define VI_WRITE_BUF_DISCARD 8
#define VI_IO_IN_BUF 16
#define VI_IO_OUT_BUF 32
#define VI_IO_IN_BUF_DISCARD 64
#define VI_IO_OUT_BUF_DISCARD 128
#define VI_ASRL_PAR_NONE 0
#define VI_ASRL_PAR_ODD 1
#define VI_ASRL_PAR_EVEN 2
#define VI_ASRL_PAR_MARK 3
#define VI_ASRL_PAR_SPACE 4
/* Stop bits are given in tenths, so 15 means one and a half. */
#define VI_ASRL_STOP_ONE 10
#define VI_ASRL_STOP_ONE5 15
#define VI_ASRL_STOP_TWO 20
/* Apart from none, each kind of flow control has its own bit, so a value can hold more than one. */
#define VI_ASRL_FLOW_NONE 0
#define VI_ASRL_FLOW_XON_XOFF 1
#define VI_ASRL_FLOW_RTS_CTS 2
#define VI_ASRL_FLOW_DTR_DSR 4
#define VI_NO_LOCK 0
/* The two lock values serve both as access mode for viOpen and as lock type for viLock;
   VI_LOAD_CONFIG is an access mode only. */
#define VI_EXCLUSIVE_LOCK 1
#define VI_SHARED_LOCK 2
#define VI_LOAD_CONFIG 4

#endif
