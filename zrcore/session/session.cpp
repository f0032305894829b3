#include "session.h"

#include <iterator>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "os_thread_exit.h"
#include "status.h"

namespace {

// Lookups take no lock: they scan the handle column and pin only the slot
// that matches, so sessions on different threads never meet. Creation and
// disposal take the mutex. A slot's record is written only while the slot is
// closed to lookups: its handle is 0 and no lookup is inside it.
struct alignas(64) ZrSlotGate {
  std::atomic<int> readers{0};
};

struct ZrRegistry {
  std::mutex mutex;
  std::atomic<ViSession> handles[kZrMaxSessions] = {};
  ZrSlotGate gates[kZrMaxSessions];
  std::shared_ptr<ZrSession> slots[kZrMaxSessions];
  std::atomic<ViInt32> count{-1};
};

ZrRegistry& Registry() {
  static ZrRegistry* registry = new ZrRegistry;  // lives as long as the library
  return *registry;
}

// The record of the slot, if the slot still holds `handle` once pinned. The
// pin is the seq_cst pair with CloseSlot: either the closer sees this reader
// and waits, or this reader sees the handle gone.
std::shared_ptr<ZrSession> ReadSlot(ZrRegistry& registry, int index, ViSession handle) {
  std::shared_ptr<ZrSession> found;
  registry.gates[index].readers.fetch_add(1);
  if (registry.handles[index].load() == handle) found = registry.slots[index];
  registry.gates[index].readers.fetch_sub(1);
  return found;
}

// Under the mutex: no lookup can reach the slot once this returns.
void CloseSlot(ZrRegistry& registry, int index) {
  registry.handles[index].store(0);
  while (registry.gates[index].readers.load() != 0) std::this_thread::yield();
}

// The slot this thread found last: a thread mostly calls on one session, so
// its next lookup starts there instead of scanning up to 50 slots.
thread_local int tLastSlot = 0;

std::shared_ptr<ZrSession> FindInSlots(ViSession handle) {
  if (handle == 0) return nullptr;
  ZrRegistry& registry = Registry();
  if (registry.handles[tLastSlot].load(std::memory_order_relaxed) == handle) {
    if (std::shared_ptr<ZrSession> found = ReadSlot(registry, tLastSlot, handle)) return found;
  }
  for (int i = 0; i < kZrMaxSessions; ++i) {
    if (registry.handles[i].load(std::memory_order_relaxed) != handle) continue;
    if (std::shared_ptr<ZrSession> found = ReadSlot(registry, i, handle)) {
      tLastSlot = i;
      return found;
    }
  }
  return nullptr;
}

// The sessions this thread is inside a call on, innermost last. Each call
// keeps its session's record alive until it has ended, so a close from another
// thread (with or without the session lock) cannot free what the call still
// uses; lookups after the close find no session and fail cleanly.
struct CallPin {
  ViSession handle;
  std::shared_ptr<ZrSession> session;
  bool locked;
  bool entered;  // the call got in; false when a close had shut it out
};
// Thread-local state stays trivially destructible (mingw-w64 runs the
// destructors of thread_local objects unreliably at thread exit), and what the
// thread-exit hook is given lives on the heap: mingw's thread-local storage is
// freed before such a hook runs. The pins live in place in a block made at
// the thread's first call, so a call allocates nothing; nesting deeper than
// that goes to the heap, freed when it empties. Every pin is gone when the
// thread's outermost call ends.
class CallPinStack {
 public:
  size_t size() const { return block_ ? block_->count : 0; }
  CallPin& at(size_t i) { return block_->at(i); }
  CallPin& back() { return at(block_->count - 1); }
  void push(CallPin pin) {
    if (!block_) {
      block_ = new Block();
      ExitHook().arm(block_);
    }
    block_->push(std::move(pin));
  }
  void erase(size_t i) { block_->erase(i); }

 private:
  struct Block {
    CallPin& at(size_t i) { return i < kInline ? *Slot(i) : (*deeper)[i - kInline]; }
    void push(CallPin pin) {
      if (count < kInline) {
        new (Slot(count)) CallPin(std::move(pin));
      } else {
        if (!deeper) deeper = new std::vector<CallPin>();
        deeper->push_back(std::move(pin));
      }
      ++count;
    }
    void erase(size_t i) {
      for (size_t j = i; j + 1 < count; ++j) at(j) = std::move(at(j + 1));
      --count;
      if (count < kInline) {
        Slot(count)->~CallPin();
      } else {
        deeper->pop_back();
      }
      if (deeper && deeper->empty()) {
        delete deeper;
        deeper = nullptr;
      }
    }
    CallPin* Slot(size_t i) { return std::launder(reinterpret_cast<CallPin*>(storage + i * sizeof(CallPin))); }
    static constexpr size_t kInline = 8;
    alignas(CallPin) unsigned char storage[kInline * sizeof(CallPin)];
    size_t count = 0;
    std::vector<CallPin>* deeper = nullptr;
  };
  // A thread that ends inside a call (its lock left for another to take over)
  // drops its pins then, so the records they hold are not kept for ever.
  static void DropAll(void* data) {
    auto* block = static_cast<Block*>(data);
    while (block->count > 0) block->erase(block->count - 1);
    delete block;
  }
  static const tvx::os::ThreadExitHook& ExitHook() {
    static const tvx::os::ThreadExitHook hook(DropAll);
    return hook;
  }
  Block* block_;  // made at the thread's first call, freed by the exit hook
};
static_assert(std::is_trivially_destructible_v<CallPinStack>);
thread_local CallPinStack tCallPins;

bool StillNamedBy(const ZrSession& session, ViSession handle) {
  return !session.disposed.load(std::memory_order_acquire) && session.handle == handle;
}

// The innermost pin on this thread of the record the handle names, or null
// (a pin whose record has been disposed of names nothing any more).
const CallPin* InnermostPin(ViSession handle) {
  for (size_t i = tCallPins.size(); i-- > 0;) {
    const CallPin& pin = tCallPins.at(i);
    if (pin.handle == handle && pin.session && StillNamedBy(*pin.session, handle)) return &pin;
  }
  return nullptr;
}

// The record a call on this thread already pinned: the exported function
// resolved the handle once, everything below it finds the record here. A call
// that a close shut out finds none, so nothing below it touches the record
// while the close and the call inside use it.
ZrSession* FindPinned(const CallPin& pin) { return pin.entered ? pin.session.get() : nullptr; }

std::shared_ptr<ZrSession> FindShared(ViSession handle) {
  if (const CallPin* pin = InnermostPin(handle)) return pin->session;
  return FindInSlots(handle);
}

ZrSession* FindRaw(ViSession handle) {
  if (const CallPin* pin = InnermostPin(handle)) return FindPinned(*pin);
  // Unpinned callers (the core's own tests, creation) get what the slot holds
  // now; they own the session's lifetime themselves.
  return FindInSlots(handle).get();
}

ViBoolean SwitchValue(const ZrCoreAttribute* record) {
  if (!record) return VI_TRUE;
  if (record->dataType == ZR_VAL_INT32) return ZrCoreInt_ValueInt32(record) > 0 ? VI_TRUE : VI_FALSE;
  return ZrCoreInt_ValueBoolean(record);
}

}  // namespace

// ---- The lock ----

ZrSessionLock::ZrSessionLock() = default;

ZrSessionLock::~ZrSessionLock() = default;

bool ZrSessionLock::lock() {
  const tvx::os::RobustMutex::Taken taken = mutex_.lock();
  if (taken == tvx::os::RobustMutex::Taken::Failed) return false;
  // The previous owner ended without releasing it: the caller takes it over.
  if (taken == tvx::os::RobustMutex::Taken::TakenOver) depth_ = 0;
  owner_.store(tvx::os::currentThreadId());
  ++depth_;
  return true;
}

bool ZrSessionLock::heldByThisThread() const {
  // The owner first: depth_ is only ever touched by the owner.
  return owner_.load() == tvx::os::currentThreadId() && depth_ > 0;
}

void ZrSessionLock::unlock() {
  if (owner_.load() != tvx::os::currentThreadId() || depth_ <= 0) return;
  if (--depth_ == 0) owner_.store(0);
  mutex_.unlock();
}

void ZrSessionLock::releaseAllHeldByThisThread() {
  while (owner_.load() == tvx::os::currentThreadId() && depth_ > 0) unlock();
}

// ---- The registry ----

ViStatus ZrCore_FindSession(ViSession handle, ZrSession** session) {
  ZrSession* found = FindRaw(handle);
  if (session) *session = found;
  return found ? 0 : ZR_ERROR_INVALID_SESSION;
}

ZrSession* ZrCoreInt_Session(ViSession handle) { return FindRaw(handle); }

ZrSession* ZrCoreInt_PinnedSession(ViSession handle) {
  const CallPin* pin = InnermostPin(handle);
  return pin ? FindPinned(*pin) : nullptr;
}

bool ZrCoreInt_IsRegistered(ViSession handle) { return FindInSlots(handle) != nullptr; }

ViInt32 ZrCoreInt_SessionCount() { return Registry().count.load(); }

namespace {

bool InsideACallOn(ViSession handle, const std::shared_ptr<ZrSession>& session) {
  for (size_t i = 0; i < tCallPins.size(); ++i) {
    const CallPin& pin = tCallPins.at(i);
    if (pin.handle == handle && pin.session == session && pin.entered) return true;
  }
  return false;
}

// `closer` is the close itself, which must get in; `takeLock` false pins the
// record without the session lock.
ViStatus LockPinned(ViSession handle, bool closer, bool takeLock = true) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  const bool inside = session && InsideACallOn(handle, session);
  // Every lock is paired with an unlock, failed or not, so a pin is always pushed.
  tCallPins.push(CallPin{.handle = handle, .session = session, .locked = false, .entered = false});
  if (!session) return ZR_ERROR_INVALID_SESSION;
  // Close comes first: once it has begun, only the calls already inside go on.
  const auto shutOut = [&] { return !closer && !inside && session->closing.load(); };
  if (closer && session->closing.exchange(true)) return ZR_ERROR_INVALID_SESSION;  // another close got there first
  if (shutOut()) return ZR_ERROR_INVALID_SESSION;
  if (takeLock && session->multiThreadLocking == VI_TRUE) {
    if (!session->lock.lock()) return ZR_ERROR_UNRECOVERABLE;
    // Close began, or ended, while this call waited for the lock: it never started.
    if (session->disposed.load() || shutOut()) {
      session->lock.unlock();
      return ZR_ERROR_INVALID_SESSION;
    }
    tCallPins.back().locked = true;
  }
  tCallPins.back().entered = true;
  return 0;
}

}  // namespace

ViStatus ZrCore_LockSession(ViSession handle) { return LockPinned(handle, false); }

ViStatus ZrCore_LockSessionForClose(ViSession handle) { return LockPinned(handle, true); }

ViStatus ZrCore_PinSession(ViSession handle) { return LockPinned(handle, false, false); }

ViStatus ZrCore_UnlockSession(ViSession handle) {
  for (size_t i = tCallPins.size(); i-- > 0;) {
    if (tCallPins.at(i).handle != handle) continue;
    const CallPin released = std::move(tCallPins.at(i));
    tCallPins.erase(i);
    // A close on this thread has already released the lock it held.
    if (released.locked && !released.session->disposed.load()) released.session->lock.unlock();
    return released.session ? 0 : ZR_ERROR_INVALID_SESSION;
  }
  return FindRaw(handle) ? 0 : ZR_ERROR_INVALID_SESSION;
}

ViBoolean ZrCoreInt_IsSimulated(const ZrSession& session) { return SwitchValue(session.simulateAttr); }
ViBoolean ZrCoreInt_RangeCheckOn(const ZrSession& session) { return SwitchValue(session.rangeCheckAttr); }
ViBoolean ZrCoreInt_QueryStatusOn(const ZrSession& session) { return SwitchValue(session.queryStatusAttr); }

ViBoolean ZrCoreInt_IsSimulated(ViSession handle) {
  const ZrSession* session = FindRaw(handle);
  return session ? ZrCoreInt_IsSimulated(*session) : VI_TRUE;
}

ViBoolean ZrCoreInt_RangeCheckOn(ViSession handle) {
  const ZrSession* session = FindRaw(handle);
  return session ? ZrCoreInt_RangeCheckOn(*session) : VI_TRUE;
}

ViBoolean ZrCoreInt_QueryStatusOn(ViSession handle) {
  const ZrSession* session = FindRaw(handle);
  return session ? ZrCoreInt_QueryStatusOn(*session) : VI_TRUE;
}

// ---- Entering and leaving the registry ----

std::shared_ptr<ZrSession> ZrCoreInt_FindReusable(const std::string& resourceName) {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  for (int i = 0; i < kZrMaxSessions; ++i)
    if (registry.handles[i].load() != 0 && registry.slots[i]->resourceName == resourceName) return registry.slots[i];
  return nullptr;
}

void ZrCoreInt_RehandleSession(ZrSession& session, ViSession handle, ViSession rmSession) {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  for (int i = 0; i < kZrMaxSessions; ++i) {
    if (registry.slots[i].get() != &session) continue;
    session.handle = handle;
    session.rmSession = rmSession;
    registry.handles[i].store(handle);
    return;
  }
}

ViStatus ZrCoreInt_RegisterSession(const std::shared_ptr<ZrSession>& session, bool madeUpHandle) {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  if (registry.count.load() == -1) registry.count.store(0);
  ViInt32 occupied = 0;
  ViInt32 freeSlot = -1;
  ViSession largest = 0;
  for (ViInt32 i = 0; i < kZrMaxSessions; ++i) {
    if (registry.slots[i]) {
      ++occupied;
      if (registry.slots[i]->handle > largest) largest = registry.slots[i]->handle;
    } else if (freeSlot < 0) {
      freeSlot = i;
    }
  }
  if (occupied >= kZrMaxSessions || freeSlot < 0) return ZR_ERROR_MAX_SESSIONS;
  if (madeUpHandle) {
    session->handle = (largest + 1) | 0xF0000000u;
    session->rmSession = session->handle;
  }
  session->slotIndex = freeSlot;
  registry.slots[freeSlot] = session;
  registry.handles[freeSlot].store(session->handle);  // opens the slot to lookups
  registry.count.fetch_add(1);
  return 0;
}

std::shared_ptr<ZrSession> ZrCoreInt_UnregisterSession(ViSession handle) {
  std::shared_ptr<ZrSession> session;
  if (handle == 0) return session;
  ZrRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  for (int i = 0; i < kZrMaxSessions; ++i) {
    if (registry.handles[i].load() != handle) continue;
    CloseSlot(registry, i);
    session.swap(registry.slots[i]);
    break;
  }
  if (!session) return session;
  session->disposed.store(true, std::memory_order_release);
  if (registry.count.load() > 0) registry.count.fetch_sub(1);
  return session;
}

ZrVisa ZrCoreInt_Visa(ViSession handle) {
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? session->visa : ZrVisa();
}
