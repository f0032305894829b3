// Our VISA library: the operations the driver uses, with the semantics of the
// VISA standard. The names live in a C++ namespace and have hidden visibility,
// so they can never clash with a real VISA library loaded in the same process.
#pragma once

#include "vitypes.h"

namespace tvx::visa {

ViStatus viOpenDefaultRM(ViPSession rm);
ViStatus viOpen(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 openTimeout, ViPSession vi);
ViStatus viClose(ViObject vi);
ViStatus viGetAttribute(ViObject vi, ViAttr attribute, void* value);
ViStatus viSetAttribute(ViObject vi, ViAttr attribute, ViAttrState value);
ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size);
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 written);
ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 count, ViPUInt32 received);
ViStatus viReadSTB(ViSession vi, ViPUInt16 status);
ViStatus viClear(ViSession vi);
ViStatus viDiscardEvents(ViSession vi, ViEventType event, ViUInt16 mechanism);
ViStatus viEnableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter context);
ViStatus viDisableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism);
ViStatus viWaitOnEvent(ViSession vi, ViEventType inEvent, ViUInt32 timeout, ViPEventType outEvent, ViPEvent outContext);
// desc must hold at least 256 characters.
ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]);
ViStatus viFlush(ViSession vi, ViUInt16 mask);
// Locks are the resource's: every session of it in this process sees them,
// and the device's where the transport has device locks (HiSLIP). accessKey
// receives the shared lock's key (at most 255 characters).
ViStatus viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey, ViChar accessKey[]);
ViStatus viUnlock(ViSession vi);
ViStatus viFindRsrc(ViSession rm, ViConstString expression, ViPFindList list, ViPUInt32 count, ViChar desc[]);
ViStatus viFindNext(ViFindList list, ViChar desc[]);
ViStatus viParseRsrc(ViSession rm, ViConstRsrc name, ViPUInt16 interfaceType, ViPUInt16 interfaceNumber);
// Each text output may be null or must hold at least 256 characters.
ViStatus viParseRsrcEx(ViSession rm, ViConstRsrc name, ViPUInt16 interfaceType, ViPUInt16 interfaceNumber,
                       ViChar resourceClass[], ViChar expandedName[], ViChar aliasIfExists[]);

}  // namespace tvx::visa
