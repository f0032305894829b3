// The VISA layer as a standard VISA library: the VISA C functions with their
// standard names, signatures and calling convention, each handing over to the
// layer's own implementation.
#include <cstdlib>

#include "os_export.h"
#include "tvx_visa.h"
#include "vxi11_client.h"

// extern "C" keeps the exported names unmangled, so a program can find them by their standard
// names. The implementations carry the same names inside tvx::visa, which is why each body calls
// through v::. Without that prefix the name would find the exported function itself and recurse.
#define TVX_VISA_EXPORT extern "C" TVX_EXPORT ViStatus TVX_VISA_CALL

namespace v = tvx::visa;

namespace {

// A VXI-11 portmapper on another port than 111 (a test bed, a host whose
// rpcbind is elsewhere) is named by TVX_VISA_PORTMAPPER_PORT; read at every
// viOpenDefaultRM, unset or invalid means 111.
void ApplyPortmapperPort() {
  const char* text = std::getenv("TVX_VISA_PORTMAPPER_PORT");
  char* end = nullptr;
  // With the variable unset, end stays null; the test of text on the next line must come first,
  // since it keeps *end from being read.
  const unsigned long port = text ? std::strtoul(text, &end, 10) : 0;
  // The whole text has to be a number: "1024" passes, while "", "111x" and "70000" all give 0. A
  // value too big for strtoul comes back as ULONG_MAX and fails the range check too. The setter is
  // called in every case, so a variable removed since the last open brings the default back.
  v::vxi11SetPortmapperPort(text && *text && *end == '\0' && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0);
}

}  // namespace

TVX_VISA_EXPORT viOpenDefaultRM(ViPSession rm) {
  // Set before the open, so the new port is in place when the manager is handed out. A bad value
  // does not fail the open.
  ApplyPortmapperPort();
  return v::viOpenDefaultRM(rm);
}
TVX_VISA_EXPORT viOpen(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi) {
  return v::viOpen(rm, name, mode, timeout, vi);
}
TVX_VISA_EXPORT viClose(ViObject vi) { return v::viClose(vi); }
TVX_VISA_EXPORT viGetAttribute(ViObject vi, ViAttr attribute, void* value) {
  return v::viGetAttribute(vi, attribute, value);
}
TVX_VISA_EXPORT viSetAttribute(ViObject vi, ViAttr attribute, ViAttrState value) {
  return v::viSetAttribute(vi, attribute, value);
}
TVX_VISA_EXPORT viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) { return v::viSetBuf(vi, mask, size); }
TVX_VISA_EXPORT viFlush(ViSession vi, ViUInt16 mask) { return v::viFlush(vi, mask); }
TVX_VISA_EXPORT viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 written) {
  return v::viWrite(vi, buf, count, written);
}
TVX_VISA_EXPORT viRead(ViSession vi, ViBuf buf, ViUInt32 count, ViPUInt32 received) {
  return v::viRead(vi, buf, count, received);
}
TVX_VISA_EXPORT viReadSTB(ViSession vi, ViPUInt16 status) { return v::viReadSTB(vi, status); }
TVX_VISA_EXPORT viClear(ViSession vi) { return v::viClear(vi); }
TVX_VISA_EXPORT viEnableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter context) {
  return v::viEnableEvent(vi, event, mechanism, context);
}
TVX_VISA_EXPORT viDisableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism) {
  return v::viDisableEvent(vi, event, mechanism);
}
TVX_VISA_EXPORT viDiscardEvents(ViSession vi, ViEventType event, ViUInt16 mechanism) {
  return v::viDiscardEvents(vi, event, mechanism);
}
TVX_VISA_EXPORT viWaitOnEvent(ViSession vi, ViEventType inEvent, ViUInt32 timeout, ViPEventType outEvent,
                              ViPEvent outContext) {
  return v::viWaitOnEvent(vi, inEvent, timeout, outEvent, outContext);
}
// The signature carries no size for desc, so the caller has to supply a buffer of the length VISA
// requires.
TVX_VISA_EXPORT viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]) { return v::viStatusDesc(vi, status, desc); }
TVX_VISA_EXPORT viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey,
                       ViChar accessKey[]) {
  return v::viLock(vi, lockType, timeout, requestedKey, accessKey);
}
TVX_VISA_EXPORT viUnlock(ViSession vi) { return v::viUnlock(vi); }
// Hands out the first match in desc and a list handle for viFindNext to fetch the others.
TVX_VISA_EXPORT viFindRsrc(ViSession rm, ViConstString expression, ViPFindList list, ViPUInt32 count, ViChar desc[]) {
  return v::viFindRsrc(rm, expression, list, count, desc);
}
TVX_VISA_EXPORT viFindNext(ViFindList list, ViChar desc[]) { return v::viFindNext(list, desc); }
TVX_VISA_EXPORT viParseRsrc(ViSession rm, ViConstRsrc name, ViPUInt16 interfaceType, ViPUInt16 interfaceNumber) {
  return v::viParseRsrc(rm, name, interfaceType, interfaceNumber);
}
TVX_VISA_EXPORT viParseRsrcEx(ViSession rm, ViConstRsrc name, ViPUInt16 interfaceType, ViPUInt16 interfaceNumber,
                              ViChar resourceClass[], ViChar expandedName[], ViChar aliasIfExists[]) {
  return v::viParseRsrcEx(rm, name, interfaceType, interfaceNumber, resourceClass, expandedName, aliasIfExists);
}
