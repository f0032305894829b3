// Sessions: the session record, the process-wide registry of 50 slots, the
// per-session lock and the engine switches.
#pragma once

#include "os_lock.h"

#include <atomic>
#include <memory>
#include <vector>
#include <string>

#include "attributes.h"
#include "visa_library.h"
#include "vitypes.h"

struct ZrRepCapTable;  // repcap.h

constexpr ViInt32 kZrMaxSessions = 50;
constexpr size_t kZrSessionTextMax = 63;  // resourceName, driverPrefix
constexpr size_t kZrIdnResponseMax = 254;
// The largest response a session takes into memory unless the option string's
// MaxResponseSize says otherwise: far above any answer of the instrument.
constexpr ViInt32 kZrMaxResponseSizeDefault = 256 << 20;

// Interface kinds.
enum : ViInt32 {
  ZR_INTF_NONE = 0,
  ZR_INTF_GPIB = 1,
  ZR_INTF_SERIAL = 4,
  ZR_INTF_VXI11 = 6,
  ZR_INTF_USB = 7,
  ZR_INTF_SOCKET = 8,
};

// additionalflags bits that force line-feed termination.
enum : ViInt32 { ZR_ADDFLAG_USB = 0x1, ZR_ADDFLAG_GPIB = 0x2, ZR_ADDFLAG_VXI11 = 0x4 };

// The numeric settings the instrument layer passes at creation; a record
// starts with these values.
struct ZrSessionDefaults {
  ViBoolean useFullModelName = VI_FALSE;
  ViInt32 writeDelay = 0;
  ViInt32 readDelay = 0;
  ViInt32 ioSegmentSize = 100000;
  ViInt32 opcWaitMode = 0;
  ViInt32 opcTimeout = 5000;
  ViUInt32 visaTimeout = 15000;
  ViInt32 selfTestTimeout = 600000;
  ViInt32 binaryFloatFormat = 0;
  ViInt32 binaryIntegerFormat = 0;
};
inline constexpr ZrSessionDefaults kZrSessionDefaults{};

// A robust recursive mutex: a thread that ended while holding it does not
// block the others; the next owner takes it over.
class ZrSessionLock {
 public:
  ZrSessionLock();
  ~ZrSessionLock();
  ZrSessionLock(const ZrSessionLock&) = delete;
  ZrSessionLock& operator=(const ZrSessionLock&) = delete;

  // False when the lock cannot be taken at all.
  bool lock();
  void unlock();
  bool heldByThisThread() const;
  // Releases every level this thread holds (the session is going away).
  void releaseAllHeldByThisThread();

 private:
  tvx::os::RobustMutex mutex_;
  std::atomic<uint64_t> owner_{0};
  int depth_ = 0;  // touched only by the owner
};

struct ZrSession {
  // Identity
  ViSession handle = 0;
  ViSession rmSession = 0;
  ViInt32 slotIndex = 0;
  std::string resourceName;  // cut at 63
  std::string driverPrefix;  // cut at 63

  // Locking
  ZrSessionLock lock;
  ViBoolean multiThreadLocking = VI_FALSE;

  // Connection
  ZrVisa visa;  // the VISA library and the I/O trace this session uses
  ViInt32 interfaceKind = ZR_INTF_VXI11;
  ViBoolean endTerminatesReads = VI_FALSE;
  ViBoolean clearAtInit = VI_TRUE;
  ViBoolean reuseSession = VI_FALSE;
  ViBoolean useExternalSession = VI_FALSE;

  // Synchronisation
  ViInt32 opcWaitMode = kZrSessionDefaults.opcWaitMode;
  ViInt32 fastSweep = 0;
  ViInt32 selfTestTimeout = kZrSessionDefaults.selfTestTimeout;
  ViInt32 viReadStbVisaTimeout = 0;

  // I/O
  ViInt32 readDelay = kZrSessionDefaults.readDelay;
  ViInt32 writeDelay = kZrSessionDefaults.writeDelay;
  ViInt32 ioSegmentSize = kZrSessionDefaults.ioSegmentSize;
  ViBoolean addTermCharToWriteBinBlock = VI_TRUE;
  ViBoolean assureWriteWithLf = VI_TRUE;
  ViBoolean assureResponseEndWithLf = VI_FALSE;
  ViInt32 binaryFloatFormat = kZrSessionDefaults.binaryFloatFormat;
  ViInt32 binaryIntegerFormat = kZrSessionDefaults.binaryIntegerFormat;
  ViInt32 maxResponseSize = kZrMaxResponseSizeDefault;  // bytes; option MaxResponseSize
  // A response over the maximum was refused; its rest may still be arriving
  // (a definite block: refusedBlockLength bytes of it).
  ViBoolean refusedResponsePending = VI_FALSE;
  ViInt64 refusedBlockLength = 0;

  // Status checking
  ViBoolean optionChecking = VI_TRUE;
  ViBoolean sendOpcQueryInCheckStatus = VI_FALSE;
  ViBoolean autoSystemErrorQuery = VI_FALSE;
  ViBoolean instrStatusStbQueryFirst = VI_TRUE;

  // Attribute engine
  ViBoolean recogniseLongResponses = VI_FALSE;
  ViBoolean reportAttrDataTypeMismatch = VI_FALSE;
  ViBoolean recogniseScalarNumberBinFormat = VI_TRUE;
  ViBoolean allowK0Override = VI_TRUE;
  ViBoolean useFullModelName = kZrSessionDefaults.useFullModelName;
  ZrAttributeList attributes;
  std::shared_ptr<ZrRepCapTable> repCaps;
  ZrCoreAttribute* installedOptionsAttr = nullptr;  // 1050591
  ZrCoreAttribute* instrumentModelAttr = nullptr;   // 1050512
  ZrCoreAttribute* opcCallbackAttr = nullptr;       // 1050602
  ZrCoreAttribute* queryStatusAttr = nullptr;       // 1050003
  ZrCoreAttribute* rangeCheckAttr = nullptr;        // 1050002
  ZrCoreAttribute* checkStatusCallbackAttr = nullptr;  // 1050603
  ZrCoreAttribute* simulateAttr = nullptr;          // 1050005
  std::string queryParameter;  // appended to the next attribute query, then emptied

  // Identification
  std::string idnResponse;  // cut at 254
  std::string modelDescription;
  ViBoolean hasK0Option = VI_FALSE;

  // Errors
  ViStatus primaryError = 0;
  ViStatus secondaryError = 0;
  std::string elaboration;  // cut at 4095

  std::atomic<bool> closing{false};   // set when close begins: no call starts after it
  std::atomic<bool> disposed{false};  // set when the slot is emptied
};

// The registry.
ViStatus ZrCore_FindSession(ViSession handle, ZrSession** session);
// Null when the handle is unknown or 0, and for a call on this thread that a
// close shut out.
ZrSession* ZrCoreInt_Session(ViSession handle);
// The record a call on this thread has entered for the handle, found without
// the registry; null outside such a call.
ZrSession* ZrCoreInt_PinnedSession(ViSession handle);
// Whether the registry still holds the handle, whatever this thread's calls.
bool ZrCoreInt_IsRegistered(ViSession handle);
// Number of occupied slots (-1 before the registry was first used).
ViInt32 ZrCoreInt_SessionCount();

// Fails with 0xBFFC1190 once close has begun, also for a call that was
// waiting for the lock, unless this thread is already inside a call on the
// session (an accessor called by an instrument function).
ViStatus ZrCore_LockSession(ViSession handle);
ViStatus ZrCore_UnlockSession(ViSession handle);
// Close's lock: marks the session as closing, so that no call starts any more,
// then waits only for the call inside it. 0xBFFC1190 when another close has
// begun already. Released with ZrCore_UnlockSession like any lock.
ViStatus ZrCore_LockSessionForClose(ViSession handle);
// Pins the record for the call like ZrCore_LockSession but never takes the
// session lock, for the calls that only change settings (one of them switches
// the lock itself). Released with ZrCore_UnlockSession.
ViStatus ZrCore_PinSession(ViSession handle);

// Takes the session lock for a scope; status() is the lock's result, which
// exported functions return when it is negative.
class ZrSessionGuard {
 public:
  explicit ZrSessionGuard(ViSession handle) : handle_(handle), status_(ZrCore_LockSession(handle)) {}
  struct ForClose {};
  ZrSessionGuard(ViSession handle, ForClose) : handle_(handle), status_(ZrCore_LockSessionForClose(handle)) {}
  struct PinOnly {};
  ZrSessionGuard(ViSession handle, PinOnly) : handle_(handle), status_(ZrCore_PinSession(handle)) {}
  ~ZrSessionGuard() { ZrCore_UnlockSession(handle_); }
  ZrSessionGuard(const ZrSessionGuard&) = delete;
  ZrSessionGuard& operator=(const ZrSessionGuard&) = delete;
  ViStatus status() const { return status_; }

 private:
  ViSession handle_;
  ViStatus status_;
};

// Registry changes for creation and disposal. Registering gives a made-up
// handle the simulation uses when madeUpHandle is set; 0xBFFC006D when all
// slots are taken.
std::shared_ptr<ZrSession> ZrCoreInt_FindReusable(const std::string& resourceName);
void ZrCoreInt_RehandleSession(ZrSession& session, ViSession handle, ViSession rmSession);
ViStatus ZrCoreInt_RegisterSession(const std::shared_ptr<ZrSession>& session, bool madeUpHandle);
// Empties the slot and marks the record disposed; null for an unknown handle.
std::shared_ptr<ZrSession> ZrCoreInt_UnregisterSession(ViSession handle);

// The VISA port of the session with this handle; the built-in layer,
// untraced, for unknown handles.
ZrVisa ZrCoreInt_Visa(ViSession handle);

// Engine switches; VI_TRUE for unknown handles.
ViBoolean ZrCoreInt_IsSimulated(ViSession handle);
ViBoolean ZrCoreInt_RangeCheckOn(ViSession handle);
ViBoolean ZrCoreInt_QueryStatusOn(ViSession handle);
ViBoolean ZrCoreInt_IsSimulated(const ZrSession& session);
ViBoolean ZrCoreInt_RangeCheckOn(const ZrSession& session);
ViBoolean ZrCoreInt_QueryStatusOn(const ZrSession& session);

// The core's version, 3.11.0.
constexpr const char* kZrCoreRevision = "Rev 3.11.0, 10/2020";
constexpr ViInt32 kZrCoreMajor = 3;
constexpr ViInt32 kZrCoreMinor = 11;
constexpr ViInt32 kZrCoreBuild = 0;
