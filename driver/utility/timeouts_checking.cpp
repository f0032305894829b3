// Timeouts, preset, clearing the status, the common synchronisation commands
// and the switches of error checking.
#include "attributes.h"
#include "binblock.h"
#include "errors.h"
#include "io_primitives.h"
#include "pipeline.h"
#include "query.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "utility.h"

namespace {

using tvx::Call;
using tvx::utility::Relocked;


// The three switches take no lock: they only change the session's settings.
// They still pin the record, so a close on another thread cannot free it
// under them, and a failure is explained through it.
template <typename Body>
ViStatus Unlocked(ViSession handle, Body&& body) {
  // The inner boundary turns the body's outcome into a status, which then still reaches Explained.
  // The outer one also covers the pinning and the explaining.
  return ZrCoreInt_Boundary([&] {
    // The pin must come before the lookup and outlive Explained, since both the body and the
    // explanation use the record. A handle that yields no pinned session gives
    // ZR_ERROR_INVALID_SESSION and the body does not run.
    const ZrSessionGuard pin(handle, ZrSessionGuard::PinOnly{});
    ZrSession* session = ZrCoreInt_PinnedSession(handle);
    const ViStatus status = session ? ZrCoreInt_Boundary([&] { return body(*session); }) : ZR_ERROR_INVALID_SESSION;
    return tvx::Explained(handle, status);
  });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_SetOPCTimeout(ViSession instrumentHandle, ViInt32 timeout) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // An internal set: the attribute is not the user's to write, and nothing is sent.
    call.CheckedBy({2, "Timeout"}, [&] {
      // No range test is made here: the attribute set judges the value, and its status is what
      // CheckedBy receives for argument 2.
      return Relocked(instrumentHandle,
                      [&] { return ZrCore_SetAttributeViInt32(instrumentHandle, "", ZR_ATTR_OPC_TIMEOUT, 0, timeout); });
    });
  });
}

TOLVANEX_API ViStatus tolvanex_GetOPCTimeout(ViSession instrumentHandle, ViInt32* timeout) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    call.CheckedBy({2, "Timeout"}, [&] {
      return Relocked(instrumentHandle, [&] {
        // The null test sits inside CheckedBy, so a null pointer is handled as a fault of argument
        // 2, and it returns before the getter could write through it.
        const ViStatus status = InvalidNullPointer(instrumentHandle, timeout);
        if (status < 0) return status;
        // Reading goes through as a user call, unlike the internal set above.
        return ZrCore_GetAttributeViInt32(instrumentHandle, "", ZR_ATTR_OPC_TIMEOUT, ZR_OPTION_USER_CALL, timeout);
      });
    });
  });
}

TOLVANEX_API ViStatus tolvanex_SetVISATimeout(ViSession instrumentHandle, ViUInt32 visaTimeout) {
  // The value is passed on unsigned and unchecked, so it needs no cast such as the operation
  // complete timeout does.
  return tvx::Run(instrumentHandle,
                  [&](Call& call) { call.Then([&] { return ZrCore_SetVisaTimeout(instrumentHandle, visaTimeout); }); });
}

TOLVANEX_API ViStatus tolvanex_GetVISATimeout(ViSession instrumentHandle, ViUInt32* visaTimeout) {
  return tvx::Run(instrumentHandle,
                  [&](Call& call) { call.Then([&] { return ZrCore_GetVisaTimeout(instrumentHandle, visaTimeout); }); });
}

TOLVANEX_API ViStatus tolvanex_Preset(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    {
      // The block limits this second guard to the firing of the attribute; it is released before
      // the status check.
      ZrSessionGuard again(instrumentHandle);
      // The guard cannot report failure by itself, so its status is fed into the chain. If it was
      // not obtained, the preset is not fired.
      call.Then([&] { return again.status(); });
      call.Fire(TOLVANEX_ATTR_SYST_PRES);
    }
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_ClearStatus(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // The rest of a response refused for its size first: on a raw socket no
    // device clear stops it.
    call.Then([&] { return ZrCoreInt_DiscardRefusedResponse(instrumentHandle); });
    // Each step needs the one before it to succeed: if discarding fails, neither the clear nor the
    // status check runs.
    call.Then([&] { return ZrCore_ClearDeviceAndStatus(instrumentHandle); });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_ProcessAllPreviousCommands(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // "*WAI" has no answer. It makes the instrument finish pending operations before later
    // commands, but this call returns once the command is written. To make the host wait, query
    // "*OPC?" instead.
    call.Then([&] { return Relocked(instrumentHandle, [&] { return ZrCore_Write(instrumentHandle, "*WAI"); }); });
  });
}

TOLVANEX_API ViStatus tolvanex_QueryOPC(ViSession instrumentHandle, ViInt32* opc) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // Declared at the level of the whole body, so unlike in the preset it is held through the
    // query and the status check.
    ZrSessionGuard again(instrumentHandle);
    call.Then([&] { return again.status(); });
    call.CheckPointer(opc, {2, "Value"});
    // The instrument answers 1 once its pending operations are finished, so the read of the answer
    // is what makes the host wait.
    call.Then([&] { return ZrCore_QueryViInt32(instrumentHandle, "*OPC?", opc); });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureErrorChecking(ViSession instrumentHandle, ViBoolean optionChecking,
                                                      ViBoolean rangeChecking, ViBoolean statusChecking) {
  return Unlocked(instrumentHandle, [&](ZrSession& session) {
    // The settings are applied one after another and not rolled back. If setting the status check
    // fails, the new option checking stays in force and range checking keeps its old value.
    session.optionChecking = optionChecking;
    const ViStatus status =
        ZrCoreInt_SetAttribute(session, "", ZR_ATTR_QUERY_INSTRUMENT_STATUS, 0, ZR_VAL_BOOLEAN, &statusChecking);
    if (status < 0) return status;
    return ZrCoreInt_SetAttribute(session, "", ZR_ATTR_RANGE_CHECK, 0, ZR_VAL_BOOLEAN, &rangeChecking);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureAutoSystemErrQuery(ViSession instrumentHandle, ViBoolean autoSystErrQuery) {
  return Unlocked(instrumentHandle, [&](ZrSession& session) {
    // Only the flag in the session record changes; nothing is sent to the instrument.
    session.autoSystemErrorQuery = autoSystErrQuery;
    return VI_SUCCESS;
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureMultiThreadLocking(ViSession instrumentHandle, ViBoolean multiThreadLocking) {
  return Unlocked(instrumentHandle, [&](ZrSession& session) {
    // The record is pinned but not locked here, so no lock is taken under the old setting and
    // released under the new one.
    session.multiThreadLocking = multiThreadLocking;
    return VI_SUCCESS;
  });
}

}  // extern "C"
