// The one place where the core reaches VISA: a table of the VISA functions the
// driver uses, filled from the built-in layer or from a VISA library loaded by
// name, and the per-session port that calls through it (and traces, when asked).
#pragma once

#include <memory>
#include <string>

#include "vitypes.h"

struct ZrVisaFunctions {
  ViStatus(TVX_VISA_CALL* viOpenDefaultRM)(ViPSession rm);
  ViStatus(TVX_VISA_CALL* viOpen)(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi);
  ViStatus(TVX_VISA_CALL* viClose)(ViObject vi);
  ViStatus(TVX_VISA_CALL* viGetAttribute)(ViObject vi, ViAttr attribute, void* value);
  ViStatus(TVX_VISA_CALL* viSetAttribute)(ViObject vi, ViAttr attribute, ViAttrState value);
  ViStatus(TVX_VISA_CALL* viSetBuf)(ViSession vi, ViUInt16 mask, ViUInt32 size);
  ViStatus(TVX_VISA_CALL* viWrite)(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 written);
  ViStatus(TVX_VISA_CALL* viRead)(ViSession vi, ViBuf buf, ViUInt32 count, ViPUInt32 received);
  ViStatus(TVX_VISA_CALL* viReadSTB)(ViSession vi, ViPUInt16 status);
  ViStatus(TVX_VISA_CALL* viClear)(ViSession vi);
  ViStatus(TVX_VISA_CALL* viDiscardEvents)(ViSession vi, ViEventType event, ViUInt16 mechanism);
  ViStatus(TVX_VISA_CALL* viEnableEvent)(ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter context);
  ViStatus(TVX_VISA_CALL* viDisableEvent)(ViSession vi, ViEventType event, ViUInt16 mechanism);
  ViStatus(TVX_VISA_CALL* viWaitOnEvent)(ViSession vi, ViEventType event, ViUInt32 timeout, ViPEventType outEvent,
                                         ViPEvent outContext);
  ViStatus(TVX_VISA_CALL* viStatusDesc)(ViObject vi, ViStatus status, ViChar desc[]);
};

// The built-in VISA layer's table.
const ZrVisaFunctions& ZrCoreInt_BuiltInVisa();

// Loads a VISA library (a path, or a file name the dynamic loader searches for)
// once per process and gives its table. Libraries stay loaded: sessions may be
// closed as late as process exit. On failure `error` names the library and the
// missing symbol or the loader's reason, and the status is VI_ERROR_LIBRARY_NFOUND.
ViStatus ZrCoreInt_LoadVisaLibrary(const std::string& name, const ZrVisaFunctions** table, std::string& error);

class ZrVisaTrace;  // visa_trace.h

// What a session calls VISA through. Without a trace each operation is one
// indirect call; with one, the operation is also written to the trace file.
class ZrVisa {
 public:
  ZrVisa() : functions_(&ZrCoreInt_BuiltInVisa()) {}
  ZrVisa(const ZrVisaFunctions* functions, std::shared_ptr<ZrVisaTrace> trace)
      : functions_(functions), trace_(std::move(trace)) {}

  const ZrVisaFunctions& functions() const { return *functions_; }
  const std::shared_ptr<ZrVisaTrace>& trace() const { return trace_; }

  ViStatus openDefaultRM(ViPSession rm) const;
  ViStatus open(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi) const;
  ViStatus close(ViObject vi) const;
  ViStatus getAttribute(ViObject vi, ViAttr attribute, void* value) const;
  ViStatus setAttribute(ViObject vi, ViAttr attribute, ViAttrState value) const;
  ViStatus setBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) const;
  ViStatus write(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 written) const;
  ViStatus read(ViSession vi, ViBuf buf, ViUInt32 count, ViPUInt32 received) const;
  ViStatus readSTB(ViSession vi, ViPUInt16 status) const;
  ViStatus clear(ViSession vi) const;
  ViStatus discardEvents(ViSession vi, ViEventType event, ViUInt16 mechanism) const;
  ViStatus enableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter context) const;
  ViStatus disableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism) const;
  ViStatus waitOnEvent(ViSession vi, ViEventType event, ViUInt32 timeout, ViPEventType outEvent,
                       ViPEvent outContext) const;
  // desc must hold at least 256 characters.
  ViStatus statusDesc(ViObject vi, ViStatus status, ViChar desc[]) const;

 private:
  const ZrVisaFunctions* functions_;
  std::shared_ptr<ZrVisaTrace> trace_;
};
