/*
 * Keeps the process-wide table of sessions, guards each session with its own lock, and creates and
 * disposes of the records. Lookups go through FindShared under the registry mutex. A driver call
 * is bracketed by ZrCore_LockSession and ZrCore_UnlockSession, whose per-thread pins hold the
 * record even if another thread disposes of it meanwhile. Creation pre-scans the option string,
 * opens VISA without the registry mutex, fills a free slot and then sets defaults and cached
 * attribute pointers. Disposal empties the slot and marks the record before letting go of the
 * session lock, so that waiting threads notice.
 */
#include "session.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "io.h"
#include "status.h"
#include "tvx_visa.h"

namespace {

// The registry's lock is recursive because error recording looks sessions up
// again while a registry operation is under way.
struct ZrRegistry {
  // Guards the slots, the count and changes to the handle of a registered session.
  std::recursive_mutex mutex;
  // A null slot is free. The registry owns one reference; running calls may hold more.
  std::shared_ptr<ZrSession> slots[kZrMaxSessions];
  // -1 means that no session was ever registered; the first registration sets it to 0 before
  // counting.
  ViInt32 count = -1;
};

// The static is initialised once even when several threads arrive together. It is never deleted,
// so calls made during process exit still find a valid mutex.
ZrRegistry& Registry() {
  static ZrRegistry* registry = new ZrRegistry;  // lives as long as the library
  return *registry;
}

// Returns a counted reference taken under the mutex, so the record cannot vanish between finding
// it and using it. Handle 0 means no session and is turned away before the scan.
std::shared_ptr<ZrSession> FindShared(ViSession handle) {
  if (handle == 0) return nullptr;
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  if (registry.count < 0) return nullptr;
  for (const auto& slot : registry.slots)
    if (slot && slot->handle == handle) return slot;
  return nullptr;
}

// Reads at most maxChars characters, so the input needs no terminator within that range; null
// becomes an empty string.
std::string Cut(const char* text, size_t maxChars) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, maxChars));
}

// There is no session to attach the error to during creation, hence VI_NULL.
void RecordCreationError(ViStatus status, const std::string& text) {
  ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, status, 0, text.c_str());
}

// A switch without a record counts as on. An integer record is on only above 0, so 2 is on while 0
// and -1 are off.
ViBoolean SwitchValue(const ZrCoreAttribute* record) {
  if (!record) return VI_TRUE;
  if (record->dataType == ZR_VAL_INT32) return ZrCoreInt_ValueInt32(record) > 0 ? VI_TRUE : VI_FALSE;
  return ZrCoreInt_ValueBoolean(record);
}

// Closes the instrument while its resource manager is still open, and closes a handle that serves
// as both just once.
void CloseVisa(ViSession instrument, ViSession rm) {
  if (instrument) tvx::visa::viClose(instrument);
  if (rm && rm != instrument) tvx::visa::viClose(rm);
}

// Changes only ASCII letters, so the result does not depend on the locale and other bytes pass
// through.
std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

// ---- The lock ----

ZrSessionLock::ZrSessionLock() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Recursive, because a driver call may enter another one on the same session and thread; a plain
  // mutex would deadlock there.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  // Robust, so that a thread ending with the lock held gives the next one EOWNERDEAD and does not
  // block it forever.
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&mutex_, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

ZrSessionLock::~ZrSessionLock() { pthread_mutex_destroy(&mutex_); }

// Returns with the mutex held and the depth raised by one, or false with nothing taken.
bool ZrSessionLock::lock() {
  int rc = pthread_mutex_lock(&mutex_);
  // Without pthread_mutex_consistent the next unlock would make the mutex permanently unusable.
  if (rc == EOWNERDEAD) {
    // The previous owner ended without releasing it: the caller takes it over.
    pthread_mutex_consistent(&mutex_);
    // The dead owner's nesting must not carry over: had it held the lock 3 deep, the new owner
    // would start at 4 and its single unlock would not clear owner_.
    depth_ = 0;
    rc = 0;
  }
  if (rc != 0) return false;
  owner_.store(pthread_self());
  ++depth_;
  return true;
}

bool ZrSessionLock::heldByThisThread() const { return depth_ > 0 && pthread_equal(owner_.load(), pthread_self()); }

// A thread that is not the owner is ignored. At the last level the owner is cleared before the
// mutex is released; done afterwards, it could erase the ID the next owner has just stored.
void ZrSessionLock::unlock() {
  if (!pthread_equal(owner_.load(), pthread_self()) || depth_ <= 0) return;
  if (--depth_ == 0) owner_.store(pthread_t{});
  pthread_mutex_unlock(&mutex_);
}

// Each round takes off one nesting level; a thread that does not hold the lock does nothing.
void ZrSessionLock::releaseAllHeldByThisThread() {
  while (pthread_equal(owner_.load(), pthread_self()) && depth_ > 0) unlock();
}

// ---- The registry ----

ViStatus ZrCore_FindSession(ViSession handle, ZrSession** session) {
  // The caller gets a bare pointer, which stays valid only while the registry or a pin still holds
  // the record.
  std::shared_ptr<ZrSession> found = FindShared(handle);
  if (session) *session = found.get();
  return found ? 0 : ZR_ERROR_INVALID_SESSION;
}

// The reference ends with this statement, so keep the result only while the session is registered
// or pinned.
ZrSession* ZrCoreInt_Session(ViSession handle) { return FindShared(handle).get(); }

// Gives -1, not 0, before the first registration.
ViInt32 ZrCoreInt_SessionCount() {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  return registry.count;
}

namespace {

// The sessions this thread is inside a call on, innermost last. Each call
// keeps its session's record alive until it has ended, so a close from another
// thread (with or without the session lock) cannot free what the call still
// uses; lookups after the close find no session and fail cleanly.
struct CallPin {
  // The handle as the caller passed it, so the unlock finds its pin even if the lookup failed or
  // the session has since taken another handle.
  ViSession handle;
  std::shared_ptr<ZrSession> session;
  // True only if this call really took the session lock; the unlock relies on it.
  bool locked;
};
// Private to each thread and therefore used without a mutex; a vector because calls nest.
thread_local std::vector<CallPin> tCallPins;

}  // namespace

// Pins the record first and then takes the lock if the session asks for it. The registry mutex is
// not held while waiting, so other sessions remain reachable.
ViStatus ZrCore_LockSession(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  // Every lock is paired with an unlock, failed or not, so a pin is always pushed.
  tCallPins.push_back(CallPin{.handle = handle, .session = session, .locked = false});
  if (!session) return ZR_ERROR_INVALID_SESSION;
  // Without thread locking the pin alone is enough. As the pin notes whether a lock was taken,
  // switching the option during a call does not unbalance the unlock.
  if (session->multiThreadLocking != VI_TRUE) return 0;
  if (!session->lock.lock()) return ZR_ERROR_UNRECOVERABLE;
  if (session->disposed.load()) {
    // Closed by another thread while this one waited.
    session->lock.unlock();
    return ZR_ERROR_INVALID_SESSION;
  }
  // Set last, so that after any failure above the unlock drops the pin without touching the lock.
  tCallPins.back().locked = true;
  return 0;
}

// Undoes the newest ZrCore_LockSession of this thread on the same handle, including one that
// failed.
ViStatus ZrCore_UnlockSession(ViSession handle) {
  // Searches from the innermost call outwards, so nested calls on one handle unwind in reverse
  // order.
  for (auto pin = tCallPins.rbegin(); pin != tCallPins.rend(); ++pin) {
    if (pin->handle != handle) continue;
    // Moved out of the list first, so the record lives until this function returns, after its lock
    // has been released.
    const CallPin released = std::move(*pin);
    // base() of a reverse iterator points one element further on, hence the step: with three pins
    // the newest is rbegin(), and std::next(rbegin()).base() is begin() + 2.
    tCallPins.erase(std::next(pin).base());
    // A close on this thread has already released the lock it held.
    if (released.locked && !released.session->disposed.load()) released.session->lock.unlock();
    return released.session ? 0 : ZR_ERROR_INVALID_SESSION;
  }
  // Without a matching pin nothing is released; the result only tells whether the handle is
  // registered.
  return FindShared(handle) ? 0 : ZR_ERROR_INVALID_SESSION;
}

// An unknown session counts as simulated, which keeps callers that ask first from doing I/O on it.
ViBoolean ZrCoreInt_IsSimulated(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  return session ? SwitchValue(session->simulateAttr) : VI_TRUE;
}

// Checking is on for an unknown session or one whose record is not cached yet.
ViBoolean ZrCoreInt_RangeCheckOn(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  return session ? SwitchValue(session->rangeCheckAttr) : VI_TRUE;
}

// Shares the rule of the range check: on unless a cached record says otherwise.
ViBoolean ZrCoreInt_QueryStatusOn(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  return session ? SwitchValue(session->queryStatusAttr) : VI_TRUE;
}

// ---- The option pre-scan ----

ViBoolean ZrCoreInt_OptionBoolean(const char* value) {
  static const char* const kTrue[] = {"1", "TRUE", "True", "true", "VI_TRUE", "ON", "On", "on", "ALL", "All", "all", nullptr};
  static const char* const kFalse[] = {"0",   "FALSE", "False", "false", "VI_FALSE", "OFF",
                                       "Off", "off",   "NONE",  "None",  "none",     nullptr};
  if (!value) return VI_FALSE;
  if (ZrCore_FindStringIndex(kTrue, value) >= 0) return VI_TRUE;
  if (ZrCore_FindStringIndex(kFalse, value) >= 0) return VI_FALSE;
  // Any other text is judged by its leading number: "5" is on, "-1" is off, and "maybe" reads as 0
  // and is off.
  return strtol(value, nullptr, 10) > 0 ? VI_TRUE : VI_FALSE;
}

// Splits at the first '=', so "a=b=c" gives name "a" and value "b=c". An empty value is accepted;
// an empty name is not, though both outputs have been overwritten by then.
bool ZrCoreInt_SplitOption(const std::string& item, std::string& name, std::string& value) {
  size_t equals = item.find('=');
  if (equals == std::string::npos) return false;
  // Both parts are cut to 255 characters before trimming, so surrounding blanks and quotes count
  // towards the limit.
  name = item.substr(0, equals).substr(0, 255);
  value = item.substr(equals + 1).substr(0, 255);
  ZrCore_TrimString(name, ZR_TRIM_ALL_QUOTES);
  ZrCore_TrimString(value, ZR_TRIM_ALL_QUOTES);
  if (name.empty()) return false;
  name = Lowered(name);
  return true;
}

// Splits at each comma, even inside quotes. "a=1,,b=2" gives three items with an empty one in the
// middle, which ZrCoreInt_SplitOption later rejects for lack of '='.
std::vector<std::string> ZrCoreInt_OptionItems(const char* optionString) {
  std::vector<std::string> items;
  if (!optionString || !*optionString) return items;
  const char* start = optionString;
  for (;;) {
    const char* comma = strchr(start, ',');
    size_t length = comma ? static_cast<size_t>(comma - start) : strlen(start);
    // Overlong items are truncated to 254 characters; the scan still continues after the real
    // comma.
    items.emplace_back(start, length < 254 ? length : 254);
    if (!comma) break;
    start = comma + 1;
  }
  return items;
}

// Only picks out the options that matter before the session exists and passes over the rest
// without an error. If a name occurs twice, the later item wins.
ZrPrescan ZrCore_PrescanOptions(const char* optionString) {
  ZrPrescan result;
  for (const std::string& item : ZrCoreInt_OptionItems(optionString)) {
    std::string name, value;
    if (!ZrCoreInt_SplitOption(item, name, value)) continue;
    if (name == "simulate")
      result.simulate = ZrCoreInt_OptionBoolean(value.c_str());
    else if (name == "reusesession")
      result.reuseSession = ZrCoreInt_OptionBoolean(value.c_str());
    else if (name == "useexternalsession")
      result.useExternalSession = ZrCoreInt_OptionBoolean(value.c_str());
    else if (name == "additionalflags")
      result.additionalFlags = ZrCore_ParseViInt32(value.c_str());
  }
  // Done after the loop so that it overrides ReuseSession=0 wherever that stands in the string.
  if (result.useExternalSession) result.reuseSession = VI_TRUE;
  return result;
}

// ---- Creation and disposal ----

namespace {

// Any live VISA session can name its resource manager, so this one query both checks the handle
// and supplies `rm`.
ViStatus ValidateExternal(ViSession external, ViSession* rm) {
  ViSession found = 0;
  ViStatus status = tvx::visa::viGetAttribute(external, VI_ATTR_RM_SESSION, &found);
  if (status < 0) {
    RecordCreationError(status, ZrCore_Format(kZrMessageMax,
                                              "The externally entered VISA session is invalid. Session value: %ld (0x%lx).",
                                              static_cast<long>(external), static_cast<unsigned long>(external)));
    return status;
  }
  *rm = found;
  return 0;
}

}  // namespace

ViStatus ZrCore_NewSession(const char* resourceName, const ZrCoreAttribute* const* table, ViBoolean simulate,
                           ViBoolean reuseSession, ViBoolean useExternalSession, ViSession* handle,
                           ViBoolean* reused) {
  if (reused) *reused = VI_FALSE;
  if (!handle) return ZR_ERROR_NULL_POINTER;
  // `handle` is input and output at once; save the external session before clearing it.
  ViSession external = *handle;
  *handle = 0;
  std::string name = Cut(resourceName, kZrSessionTextMax);
  ZrRegistry& registry = Registry();

  if (reuseSession) {
    // Held for the whole search, including the external check, so the slot cannot be emptied or
    // its handle changed meanwhile.
    std::lock_guard<std::recursive_mutex> guard(registry.mutex);
    if (registry.count >= 0) {
      for (const auto& slot : registry.slots) {
        // Stored names are cut to kZrSessionTextMax as well, so names differing only beyond that
        // limit count as the same.
        if (!slot || slot->resourceName != name) continue;
        if (useExternalSession) {
          ViSession rm = 0;
          // A failed check returns before the slot is changed, and the session stays usable under
          // its old handle.
          ViStatus status = ValidateExternal(external, &rm);
          if (status < 0) return status;
          slot->handle = external;
          slot->rmSession = rm;
        }
        *handle = slot->handle;
        if (reused) *reused = VI_TRUE;
        return 0;
      }
    }
  }

  // VISA is opened outside the registry lock: a connection can take seconds.
  ViSession instrument = 0;
  ViSession rm = 0;
  bool madeUp = false;
  if (useExternalSession) {
    instrument = external;
    if (simulate) {
      rm = external;
    } else {
      ViStatus status = ValidateExternal(external, &rm);
      if (status < 0) return status;
    }
  } else if (simulate) {
    madeUp = true;
  } else {
    ViStatus status = ZrCore_OpenResource(resourceName ? resourceName : "", &rm, &instrument);
    if (status < 0) return status;
  }
  // Closes only a connection opened by this call, never an external session or a made-up handle.
  auto abandon = [&](ViStatus status) {
    if (!madeUp && !useExternalSession) CloseVisa(instrument, rm);
    return status;
  };

  // Held until the function returns, so the free slot found below is still free when it is filled.
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  if (registry.count == -1) {
    for (auto& slot : registry.slots) slot.reset();
    registry.count = 0;
  }
  ViInt32 occupied = 0;
  ViInt32 freeSlot = -1;
  ViSession largest = 0;
  // One pass counts the used slots, remembers the first free one and finds the largest handle,
  // whether real or made up.
  for (ViInt32 i = 0; i < kZrMaxSessions; ++i) {
    if (registry.slots[i]) {
      ++occupied;
      if (registry.slots[i]->handle > largest) largest = registry.slots[i]->handle;
    } else if (freeSlot < 0) {
      freeSlot = i;
    }
  }
  if (madeUp) {
    // One above the largest handle with the top four bits set: the first simulated session gets
    // 0xF0000001 and the next 0xF0000002; beside a real session 5 it would be 0xF0000006. The
    // result exceeds all registered handles as long as the sum does not wrap.
    instrument = (largest + 1) | 0xF0000000u;
    rm = instrument;
  }
  if (occupied >= kZrMaxSessions || freeSlot < 0) {
    RecordCreationError(ZR_ERROR_MAX_SESSIONS,
                        "Maximum number of sessions (50) reached. Make sure you are closing the opened sessions. "
                        "Alternatively, use the InitWithOptions optionString parameter to enter 'ReuseSession = 1'");
    return abandon(ZR_ERROR_MAX_SESSIONS);
  }
  if (instrument == 0) return abandon(ZR_ERROR_INVALID_SESSION);  // handle 0 could never be found again
  std::shared_ptr<ZrSession> session;
  // An exception here would skip abandon and leave the connection open, so it is turned into a
  // status.
  try {
    session = std::make_shared<ZrSession>();
    session->resourceName = name;
  } catch (const std::bad_alloc&) {
    RecordCreationError(ZR_ERROR_ALLOCATION, "");
    return abandon(ZR_ERROR_ALLOCATION);
  }
  session->handle = instrument;
  session->rmSession = rm;
  session->slotIndex = freeSlot;
  const char* failure = "";
  // Loaded while the slot is still empty, so a bad table leaves the registry unchanged.
  ViStatus status = session->attributes.load(table, &failure);
  if (status < 0) {
    RecordCreationError(status, failure);
    return abandon(status);
  }
  // From here on lookups find the session, so the record must already be complete; the count moves
  // with the slot.
  registry.slots[freeSlot] = session;
  ++registry.count;
  *handle = instrument;
  return 0;
}

ViStatus ZrCore_CreateSession(const char* resourceName, const char* driverPrefix, const char* optionString,
                              const ZrCoreAttribute* const* table, const ZrSessionDefaults& defaults,
                              ViSession* handle, ViBoolean* reused) {
  if (reused) *reused = VI_FALSE;
  if (!handle) return ZR_ERROR_NULL_POINTER;
  // Applies to the whole process, not just to this session.
  setlocale(LC_ALL, "C");
  ZrPrescan prescan = ZrCore_PrescanOptions(optionString);

  ViBoolean wasReused = VI_FALSE;
  ViStatus status = ZrCore_NewSession(resourceName, table, prescan.simulate, prescan.reuseSession,
                                      prescan.useExternalSession, handle, &wasReused);
  if (status < 0) {
    *handle = 0;
    return status;
  }
  ViSession created = *handle;
  bool isReused = wasReused == VI_TRUE;
  if (reused) *reused = wasReused;
  // Undoes a session made by this call, closing before disposing; a reused one is left as it is.
  auto fail = [&](ViStatus failing) {
    if (!isReused) {
      ZrCore_CloseVisaSessions(created);
      ZrCore_DisposeSession(created);
    }
    *handle = 0;
    return failing;
  };

  ZrSession* session = ZrCoreInt_Session(created);
  if (!session) return fail(ZR_ERROR_INVALID_SESSION);
  // Written for new and reused sessions alike, so nothing here survives from an earlier
  // initialisation.
  session->driverPrefix = Cut(driverPrefix, kZrSessionTextMax);
  session->clearAtInit = VI_TRUE;
  session->reuseSession = prescan.reuseSession;
  session->useExternalSession = prescan.useExternalSession;
  session->interfaceKind = ZR_INTF_VXI11;
  session->optionChecking = VI_TRUE;
  session->useFullModelName = defaults.useFullModelName;
  session->fastSweep = 0;
  session->writeDelay = defaults.writeDelay;
  session->readDelay = defaults.readDelay;
  session->ioSegmentSize = defaults.ioSegmentSize;
  session->opcWaitMode = defaults.opcWaitMode;
  session->selfTestTimeout = defaults.selfTestTimeout;
  session->binaryFloatFormat = defaults.binaryFloatFormat;
  session->binaryIntegerFormat = defaults.binaryIntegerFormat;
  session->viReadStbVisaTimeout = 0;
  session->sendOpcQueryInCheckStatus = VI_FALSE;
  session->autoSystemErrorQuery = VI_FALSE;
  session->recogniseLongResponses = VI_FALSE;
  session->reportAttrDataTypeMismatch = VI_FALSE;
  session->recogniseScalarNumberBinFormat = VI_TRUE;
  session->instrStatusStbQueryFirst = VI_TRUE;
  session->assureResponseEndWithLf = VI_FALSE;
  session->hasK0Option = VI_FALSE;
  session->allowK0Override = VI_TRUE;
  session->multiThreadLocking = VI_FALSE;

  struct EngineReference {
    ViAttr id;
    ZrCoreAttribute* ZrSession::*field;
  };
  // Pairs attribute IDs with the fields that cache their records. The three switch functions above
  // read such fields directly.
  static constexpr EngineReference kReferences[] = {
      {.id = ZR_ATTR_INSTRUMENT_OPTIONS, .field = &ZrSession::installedOptionsAttr},
      {.id = ZR_ATTR_INSTRUMENT_MODEL, .field = &ZrSession::instrumentModelAttr},
      {.id = ZR_ATTR_OPC_CALLBACK, .field = &ZrSession::opcCallbackAttr},
      {.id = ZR_ATTR_QUERY_INSTRUMENT_STATUS, .field = &ZrSession::queryStatusAttr},
      {.id = ZR_ATTR_RANGE_CHECK, .field = &ZrSession::rangeCheckAttr},
      {.id = ZR_ATTR_CHECK_STATUS_CALLBACK, .field = &ZrSession::checkStatusCallbackAttr},
      {.id = ZR_ATTR_SIMULATE, .field = &ZrSession::simulateAttr},
  };
  for (const EngineReference& reference : kReferences) {
    ZrCoreAttribute* record = nullptr;
    status = ZrCoreInt_FindAttribute(created, reference.id, &record);
    if (status < 0) return fail(status);
    session->*reference.field = record;
  }

  // Stored directly into the record, and before the VISA step, so that ZrCoreInt_IsSimulated
  // already answers correctly there.
  ZrCoreInt_StoreBoolean(session->simulateAttr, prescan.simulate ? VI_TRUE : VI_FALSE);
  ZrCore_ClearErrorInfo(created);
  if ((status = ZrCoreInt_SetAttributeInt32(created, ZR_ATTR_ENGINE_MAJOR_VERSION, kZrCoreMajor)) < 0 ||
      (status = ZrCoreInt_SetAttributeInt32(created, ZR_ATTR_ENGINE_MINOR_VERSION, kZrCoreMinor)) < 0 ||
      (status = ZrCoreInt_SetAttributeString(created, ZR_ATTR_ENGINE_REVISION, kZrCoreRevision)) < 0)
    return fail(status);

  // Only a real connection has a timeout and flags to prepare.
  if (!prescan.simulate) {
    status = ZrCore_PrepareVisaSession(created, defaults.visaTimeout, prescan.additionalFlags);
    if (status < 0) return fail(status);
  }

  // The attribute may be missing from the driver's table, in which case the flags are left alone.
  ZrCoreAttribute* resource = session->attributes.findInTable(ZR_ATTR_RESOURCE_DESCRIPTOR);
  if (resource) {
    // The resource name is the engine's to set, not the user's.
    resource->flags = (resource->flags & 0xFFFFu & ~static_cast<ViUInt32>(ZR_VAL_FLAG_0004)) | ZR_VAL_NOT_USER_WRITABLE;
  }
  // Evaluated in order, ending at the first failure. The resource manager attribute takes
  // rmSession, which a reuse with an external session may just have replaced.
  if ((status = ZrCoreInt_SetAttributeString(created, ZR_ATTR_SPECIFIC_DRIVER_PREFIX, session->driverPrefix.c_str())) < 0 ||
      (status = ZrCoreInt_SetAttributeBoolean(created, ZR_ATTR_RANGE_CHECK, VI_TRUE)) < 0 ||
      (status = ZrCoreInt_SetAttributeBoolean(created, ZR_ATTR_QUERY_INSTRUMENT_STATUS, VI_TRUE)) < 0 ||
      (status = ZrCoreInt_SetAttributeSession(created, ZR_ATTR_VISA_RM_SESSION, session->rmSession)) < 0 ||
      (status = ZrCoreInt_SetAttributeInt32(created, ZR_ATTR_OPC_TIMEOUT, defaults.opcTimeout)) < 0 ||
      (status = ZrCoreInt_SetAttributeString(created, ZR_ATTR_RESOURCE_DESCRIPTOR, session->resourceName.c_str())) < 0)
    return fail(status);
  return 0;
}

ViStatus ZrCore_CloseVisaSessions(ViSession handle) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) {
    // Without a record the handle itself is all there is to close; its resource manager is
    // unknown.
    if (handle) tvx::visa::viClose(handle);
    return 0;
  }
  // An external session stays open because the caller owns it; a simulated one has no VISA side.
  if (ZrCoreInt_IsSimulated(handle) || session->useExternalSession == VI_TRUE) return 0;
  CloseVisa(session->handle, session->rmSession);
  // Only this field is cleared: the handle is still the key by which the record is found for
  // disposal.
  session->rmSession = 0;
  return 0;
}

// Takes the record out of the registry but closes no VISA session. Unknown handles succeed
// silently, so disposing twice is harmless.
ViStatus ZrCore_DisposeSession(ViSession handle) {
  std::shared_ptr<ZrSession> session;
  {
    ZrRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.mutex);
    if (handle == 0 || registry.count < 0) return 0;
    for (auto& slot : registry.slots) {
      if (slot && slot->handle == handle) {
        // The swap frees the slot and moves its reference here, so the record is not destroyed
        // while the registry mutex is held.
        session.swap(slot);
        break;
      }
    }
    if (!session) return 0;
    // Set before the session lock is released, so that a thread waking in ZrCore_LockSession sees
    // it and backs out.
    session->disposed.store(true);
    if (registry.count > 0) --registry.count;
  }
  // Waiting threads wake up, see the record gone and leave; the record is
  // freed when the last of them lets go of it.
  session->lock.releaseAllHeldByThisThread();
  return 0;
}
