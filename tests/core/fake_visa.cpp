/*
 * Implements the VISA calls the driver makes on top of one process-wide state object. Tests script
 * statuses, attributes and replies there, and the functions below answer from it and append the
 * traffic they see to a call list. Most of that list is written before any scripted failure is
 * returned, so failed calls show up too. Nothing is locked, and the state outlives a test, so a
 * test has to reset it before it scripts anything.
 */
#include "fake_visa.h"

#include <cstring>

#include "tvx_visa.h"

namespace fakevisa {

State& state() {
  static State s;
  return s;
}

// Assigning a fresh State drops recorded calls and unread replies and restores the default
// statuses, timeout and session counter in one step.
void reset() { state() = State(); }

std::vector<Call> callsOf(const std::string& op) {
  std::vector<Call> found;
  for (const Call& call : state().calls)
    if (call.op == op) found.push_back(call);
  return found;
}

}  // namespace fakevisa

namespace tvx::visa {

using fakevisa::state;

ViStatus viOpenDefaultRM(ViPSession rm) {
  if (state().openRmStatus < 0) return state().openRmStatus;
  *rm = 1;
  return 0;
}

// The call is recorded before the scripted status is checked, so a failed open is still counted.
// On failure the output handle is left as it was.
ViStatus viOpen(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViPSession vi) {
  state().calls.push_back({.op = "open"});
  if (state().openStatus < 0) return state().openStatus;
  *vi = state().nextSession++;
  return 0;
}

ViStatus viClose(ViObject vi) {
  state().calls.push_back({.op = "close", .value = vi});
  return 0;
}

ViStatus viGetAttribute(ViObject vi, ViAttr attribute, void* value) {
  switch (attribute) {
    case VI_ATTR_INTF_TYPE:
      *static_cast<ViUInt16*>(value) = state().interfaceType;
      return 0;
    case VI_ATTR_RSRC_CLASS:
      strcpy(static_cast<char*>(value), state().resourceClass.c_str());
      return 0;
    case VI_ATTR_TMO_VALUE:
      *static_cast<ViUInt32*>(value) = state().timeout;
      return 0;
    case VI_ATTR_RM_SESSION:
      if (vi == 0) return VI_ERROR_INV_OBJECT;
      *static_cast<ViSession*>(value) = 1;
      return 0;
    default:
      return VI_ERROR_NSUP_ATTR;
  }
}

ViStatus viSetAttribute(ViObject, ViAttr attribute, ViAttrState value) {
  state().calls.push_back({.op = "set", .attribute = attribute, .value = value});
  if (attribute == VI_ATTR_TMO_VALUE) state().timeout = static_cast<ViUInt32>(value);
  return 0;
}

ViStatus viSetBuf(ViSession, ViUInt16, ViUInt32) { return 0; }

ViStatus viWrite(ViSession, ViConstBuf buf, ViUInt32 count, ViPUInt32 written) {
  state().calls.push_back({.op = "write", .data = std::string(reinterpret_cast<const char*>(buf), count)});
  if (written) *written = count;
  return state().writeStatus;
}

// Serves the front reply in pieces. A reply of 3001 bytes read with a count of 1024 gives 1024
// bytes and VI_SUCCESS_MAX_CNT; a second read with 4096 gives the other 1977 and the reply's own
// status.
ViStatus viRead(ViSession, ViBuf buf, ViUInt32 count, ViPUInt32 received) {
  state().calls.push_back({.op = "read", .count = count});
  *received = 0;
  if (state().replies.empty()) return VI_ERROR_TMO;
  fakevisa::Reply& reply = state().replies.front();
  size_t n = reply.bytes.size() < count ? reply.bytes.size() : count;
  memcpy(buf, reply.bytes.data(), n);
  *received = static_cast<ViUInt32>(n);
  if (n < reply.bytes.size()) {
    reply.bytes.erase(0, n);
    return VI_SUCCESS_MAX_CNT;
  }
  // The status is copied first because reply refers to the queue's front element, which pop_front
  // destroys.
  ViStatus status = reply.status;
  state().replies.pop_front();
  return status;
}

ViStatus viReadSTB(ViSession, ViPUInt16 status) {
  *status = 0;
  return 0;
}

ViStatus viClear(ViSession) {
  state().calls.push_back({.op = "clear"});
  return 0;
}

ViStatus viDiscardEvents(ViSession, ViEventType, ViUInt16) { return 0; }
ViStatus viEnableEvent(ViSession, ViEventType, ViUInt16, ViEventFilter) { return 0; }
ViStatus viDisableEvent(ViSession, ViEventType, ViUInt16) { return 0; }
ViStatus viWaitOnEvent(ViSession, ViEventType, ViUInt32, ViPEventType, ViPEvent) { return VI_ERROR_TMO; }

ViStatus viStatusDesc(ViObject, ViStatus status, ViChar desc[]) {
  strcpy(desc, status == VI_ERROR_TMO ? "VI_ERROR_TMO: Timeout expired before operation completed."
                                      : "Unknown status value");
  return 0;
}

}  // namespace tvx::visa
