/*
 * Turns a VISA status code into one line of readable text. A constant table pairs the codes with
 * their symbolic name and a description, and a single lookup walks it from the top until a code is
 * equal. A hit is formatted as name and description; a miss still yields a text, with the raw code
 * in hexadecimal, so the caller's buffer is filled on both paths. The table is never written after
 * compile time and the lookup keeps no state between calls, so calls from several threads with
 * separate buffers do not affect each other.
 */
#include <cinttypes>
#include <cstdio>

#include "transports.h"

namespace tvx::visa {
namespace {

// One row of the table. It has to stay an aggregate, without a constructor, because the rows are
// written with designated initialisers. Those must follow the order of declaration, so moving a
// field here means reordering the initialisers of the rows too.
struct StatusText {
  // The lookup key, compared as a whole value. Success codes, warnings and errors share the one
  // table, and the sign of the code plays no part in finding a row.
  ViStatus status;
  // The symbolic constant spelled as text, since the preprocessor or compiler leaves no name to
  // recover from the number. Nothing ties it to the status field, so a row that is copied and
  // edited needs both changed together. It points to a string literal, which lives as long as the
  // program and is never freed.
  const char* name;
  // A full sentence with its own final period, because the format string used for a known code
  // adds none. It is passed as an argument and not as the format, so a percent sign in it would be
  // printed as it stands.
  const char* description;
};

// The completion and error codes this library returns, with VISA's descriptions.
constexpr StatusText kStatusTexts[] = {
    {.status = VI_SUCCESS, .name = "VI_SUCCESS", .description = "Operation completed successfully."},
    {.status = VI_SUCCESS_EVENT_EN,
     .name = "VI_SUCCESS_EVENT_EN",
     .description = "Specified event is already enabled for at least one of the specified mechanisms."},
    {.status = VI_SUCCESS_EVENT_DIS,
     .name = "VI_SUCCESS_EVENT_DIS",
     .description = "Specified event is already disabled for at least one of the specified mechanisms."},
    {.status = VI_SUCCESS_QUEUE_EMPTY,
     .name = "VI_SUCCESS_QUEUE_EMPTY",
     .description = "Operation completed successfully, but queue was already empty."},
    {.status = VI_SUCCESS_TERM_CHAR,
     .name = "VI_SUCCESS_TERM_CHAR",
     .description = "The specified termination character was read."},
    {.status = VI_SUCCESS_MAX_CNT,
     .name = "VI_SUCCESS_MAX_CNT",
     .description = "The number of bytes read is equal to the input count."},
    {.status = VI_SUCCESS_NESTED_EXCLUSIVE,
     .name = "VI_SUCCESS_NESTED_EXCLUSIVE",
     .description = "Operation completed successfully, and this session has nested exclusive locks."},
    {.status = VI_SUCCESS_NESTED_SHARED,
     .name = "VI_SUCCESS_NESTED_SHARED",
     .description = "Operation completed successfully, and this session has nested shared locks."},
    {.status = VI_WARN_QUEUE_OVERFLOW,
     .name = "VI_WARN_QUEUE_OVERFLOW",
     .description = "The event returned is valid. One or more events that occurred have not been raised because "
                    "there was no room available on the queue."},
    {.status = VI_WARN_NULL_OBJECT,
     .name = "VI_WARN_NULL_OBJECT",
     .description = "The specified object reference is uninitialized."},
    {.status = VI_WARN_NSUP_ATTR_STATE,
     .name = "VI_WARN_NSUP_ATTR_STATE",
     .description = "Although the specified attribute state is valid, it is not supported by this implementation."},
    {.status = VI_WARN_UNKNOWN_STATUS,
     .name = "VI_WARN_UNKNOWN_STATUS",
     .description = "The status code passed to the operation could not be interpreted."},
    {.status = VI_WARN_NSUP_BUF,
     .name = "VI_WARN_NSUP_BUF",
     .description = "The specified buffer is not supported."},
    {.status = VI_ERROR_SYSTEM_ERROR,
     .name = "VI_ERROR_SYSTEM_ERROR",
     .description = "Unknown system error (miscellaneous error)."},
    {.status = VI_ERROR_INV_OBJECT,
     .name = "VI_ERROR_INV_OBJECT",
     .description = "The given session or object reference is invalid."},
    {.status = VI_ERROR_RSRC_LOCKED,
     .name = "VI_ERROR_RSRC_LOCKED",
     .description = "Specified type of lock cannot be obtained, or specified operation cannot be performed, because "
                    "the resource is locked."},
    {.status = VI_ERROR_INV_EXPR, .name = "VI_ERROR_INV_EXPR", .description = "Invalid expression specified for search."},
    {.status = VI_ERROR_RSRC_NFOUND,
     .name = "VI_ERROR_RSRC_NFOUND",
     .description = "Insufficient location information or the requested device or resource is not present in the "
                    "system."},
    {.status = VI_ERROR_INV_RSRC_NAME,
     .name = "VI_ERROR_INV_RSRC_NAME",
     .description = "Invalid resource reference specified. Parsing error."},
    {.status = VI_ERROR_INV_ACC_MODE, .name = "VI_ERROR_INV_ACC_MODE", .description = "Invalid access mode."},
    {.status = VI_ERROR_TMO, .name = "VI_ERROR_TMO", .description = "Timeout expired before operation completed."},
    {.status = VI_ERROR_CLOSING_FAILED,
     .name = "VI_ERROR_CLOSING_FAILED",
     .description = "The VISA driver failed to properly close the session or object reference."},
    {.status = VI_ERROR_NSUP_ATTR,
     .name = "VI_ERROR_NSUP_ATTR",
     .description = "The specified attribute is not defined or supported by the referenced session, event, or find "
                    "list."},
    {.status = VI_ERROR_NSUP_ATTR_STATE,
     .name = "VI_ERROR_NSUP_ATTR_STATE",
     .description = "The specified state of the attribute is not valid, or is not supported as defined by the "
                    "session, event, or find list."},
    {.status = VI_ERROR_ATTR_READONLY,
     .name = "VI_ERROR_ATTR_READONLY",
     .description = "The specified attribute is read-only."},
    {.status = VI_ERROR_INV_LOCK_TYPE,
     .name = "VI_ERROR_INV_LOCK_TYPE",
     .description = "The specified type of lock is not supported by this resource."},
    {.status = VI_ERROR_INV_ACCESS_KEY,
     .name = "VI_ERROR_INV_ACCESS_KEY",
     .description = "The access key to the resource associated with this session is invalid."},
    {.status = VI_ERROR_INV_EVENT,
     .name = "VI_ERROR_INV_EVENT",
     .description = "Specified event type is not supported by the resource."},
    {.status = VI_ERROR_INV_MECH, .name = "VI_ERROR_INV_MECH", .description = "Invalid mechanism specified."},
    {.status = VI_ERROR_HNDLR_NINSTALLED,
     .name = "VI_ERROR_HNDLR_NINSTALLED",
     .description = "A handler was not installed."},
    {.status = VI_ERROR_INV_CONTEXT,
     .name = "VI_ERROR_INV_CONTEXT",
     .description = "Specified event context is invalid."},
    {.status = VI_ERROR_QUEUE_OVERFLOW,
     .name = "VI_ERROR_QUEUE_OVERFLOW",
     .description = "The event queue for the specified type has overflowed (usually due to previous events not "
                    "having been closed)."},
    {.status = VI_ERROR_NENABLED,
     .name = "VI_ERROR_NENABLED",
     .description = "You must be enabled for events of the specified type in order to receive them."},
    {.status = VI_ERROR_ABORT, .name = "VI_ERROR_ABORT", .description = "User abort occurred during transfer."},
    {.status = VI_ERROR_RAW_WR_PROT_VIOL,
     .name = "VI_ERROR_RAW_WR_PROT_VIOL",
     .description = "Violation of raw write protocol occurred during transfer."},
    {.status = VI_ERROR_RAW_RD_PROT_VIOL,
     .name = "VI_ERROR_RAW_RD_PROT_VIOL",
     .description = "Violation of raw read protocol occurred during transfer."},
    {.status = VI_ERROR_OUTP_PROT_VIOL,
     .name = "VI_ERROR_OUTP_PROT_VIOL",
     .description = "Device reported an output protocol error during transfer."},
    {.status = VI_ERROR_INP_PROT_VIOL,
     .name = "VI_ERROR_INP_PROT_VIOL",
     .description = "Device reported an input protocol error during transfer."},
    {.status = VI_ERROR_IN_PROGRESS,
     .name = "VI_ERROR_IN_PROGRESS",
     .description = "Unable to queue the asynchronous operation because there is already an operation in progress."},
    {.status = VI_ERROR_INV_SETUP,
     .name = "VI_ERROR_INV_SETUP",
     .description = "Unable to start operation because setup is invalid (due to attributes being set to an "
                    "inconsistent state)."},
    {.status = VI_ERROR_ALLOC,
     .name = "VI_ERROR_ALLOC",
     .description = "Insufficient system resources to perform necessary memory allocation."},
    {.status = VI_ERROR_INV_MASK, .name = "VI_ERROR_INV_MASK", .description = "Invalid buffer mask specified."},
    {.status = VI_ERROR_IO, .name = "VI_ERROR_IO", .description = "Could not perform operation because of I/O error."},
    {.status = VI_ERROR_NSUP_OPER,
     .name = "VI_ERROR_NSUP_OPER",
     .description = "The given session or object reference does not support this operation."},
    {.status = VI_ERROR_ASRL_PARITY,
     .name = "VI_ERROR_ASRL_PARITY",
     .description = "A parity error occurred during transfer."},
    {.status = VI_ERROR_ASRL_FRAMING,
     .name = "VI_ERROR_ASRL_FRAMING",
     .description = "A framing error occurred during transfer."},
    {.status = VI_ERROR_ASRL_OVERRUN,
     .name = "VI_ERROR_ASRL_OVERRUN",
     .description = "An overrun error occurred during transfer. A character was not read from the hardware before "
                    "the next character arrived."},
    {.status = VI_ERROR_USER_BUF,
     .name = "VI_ERROR_USER_BUF",
     .description = "A specified user buffer is not valid or cannot be accessed for the required size."},
    {.status = VI_ERROR_RSRC_BUSY,
     .name = "VI_ERROR_RSRC_BUSY",
     .description = "The resource is valid, but VISA cannot currently access it."},
    {.status = VI_ERROR_INV_PARAMETER,
     .name = "VI_ERROR_INV_PARAMETER",
     .description = "The value of some parameter (which parameter is not known) is invalid."},
    {.status = VI_ERROR_INV_PROT, .name = "VI_ERROR_INV_PROT", .description = "The protocol specified is invalid."},
    {.status = VI_ERROR_INV_SIZE, .name = "VI_ERROR_INV_SIZE", .description = "Invalid size of window specified."},
    {.status = VI_ERROR_NIMPL_OPER,
     .name = "VI_ERROR_NIMPL_OPER",
     .description = "The given operation is not implemented."},
    {.status = VI_ERROR_INV_LENGTH, .name = "VI_ERROR_INV_LENGTH", .description = "Invalid length specified."},
    {.status = VI_ERROR_INV_MODE, .name = "VI_ERROR_INV_MODE", .description = "The specified mode is invalid."},
    {.status = VI_ERROR_SESN_NLOCKED,
     .name = "VI_ERROR_SESN_NLOCKED",
     .description = "The current session did not have a lock on the resource."},
    {.status = VI_ERROR_LIBRARY_NFOUND,
     .name = "VI_ERROR_LIBRARY_NFOUND",
     .description = "A code library required by VISA could not be located or loaded."},
    {.status = VI_ERROR_INV_LOCK_TYPE,
     .name = "VI_ERROR_INV_LOCK_TYPE",
     .description = "The specified type of lock is not supported by this resource."},
    {.status = VI_ERROR_SESN_NLOCKED,
     .name = "VI_ERROR_SESN_NLOCKED",
     .description = "The current session did not have any lock on the resource."},
    {.status = VI_ERROR_CONN_LOST,
     .name = "VI_ERROR_CONN_LOST",
     .description = "The connection for the given session has been lost."},
};

}  // namespace

// The return value tells whether the code was recognised, not whether the described operation
// worked: asking about VI_ERROR_TMO fills in the timeout text and returns VI_SUCCESS. The buffer
// must be a real one of at least VI_FIND_BUFLEN characters, since that size is handed to snprintf
// on both paths whatever the caller allocated, and null is not checked for.
ViStatus describeStatus(ViStatus status, ViChar* desc) {
  // A linear scan, so the rows need no sorting and a new code can be added at any place. The order
  // counts only where a status is listed more than once: the topmost row supplies the text. The
  // reference avoids copying each row.
  for (const StatusText& row : kStatusTexts) {
    // Only an exact match counts. There is no fallback to a related code or to a general text for
    // errors, so a code that the library starts to return needs a row of its own to be described
    // by name.
    if (row.status == status) {
      // For VI_SUCCESS this gives "VI_SUCCESS: Operation completed successfully.", which is 45
      // characters and the terminating zero. The bound makes snprintf cut an overlong text and
      // still terminate it; the present rows stay well below the limit, and a much longer
      // description would lose its end without any error being returned.
      std::snprintf(desc, VI_FIND_BUFLEN, "%s: %s", row.name, row.description);
      // VI_SUCCESS is returned for error and warning rows as well. VI_WARN_UNKNOWN_STATUS has a
      // row too, so asking about that code itself ends here and not in the fallback below.
      return VI_SUCCESS;
    }
  }
  // ViStatus is signed, while PRIX32 expects an unsigned 32-bit argument, hence the cast, which
  // keeps the bit pattern of negative codes. The width of 08 pads with zeros to eight digits, the
  // form in which VISA codes are usually written: a status of 1 prints as 0x00000001 and -1 as
  // 0xFFFFFFFF. The text always has 32 characters, so it cannot be cut.
  std::snprintf(desc, VI_FIND_BUFLEN, "Unknown status value 0x%08" PRIX32 ".", static_cast<uint32_t>(status));
  // A warning and not an error, because the buffer does hold a usable text. A caller that tests
  // only for negative values takes this as a success; one that needs to know whether the code was
  // recognised has to compare with this value.
  return VI_WARN_UNKNOWN_STATUS;
}

}  // namespace tvx::visa
