// The VISA objects (resource managers, instrument sessions, events), their
// attributes and the operations on them. Objects live in one process-wide table;
// an operation looks its object up, keeps it alive while it runs, and takes the
// session's lock so that one session does one thing at a time.
#include <algorithm>
#include <atomic>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "transports.h"
#include "tvx_visa.h"

namespace tvx::visa {
namespace {

constexpr char kManufacturerName[] = "tolvanex VISA";
constexpr ViVersion kImplementationVersion = 0x00100000;  // 1.0.0 in VISA's major.minor.sub layout
// Handles run from 1 to the largest positive signed 32-bit number. 0 is left out because it is
// VI_NULL, the mark for no object.
constexpr ViObject kLastHandle = 0x7FFFFFFF;
// Keeps viDiscardEvents finite even when a device raises requests as fast as they are taken.
constexpr int kMaxDiscardedEvents = 1000;

// The tag that is checked before an Object pointer is cast to its derived type; a new derived type
// needs its own value here.
enum class Kind { ResourceManager, Session, Event, FindList };

// Which objects an attribute belongs to.
enum Scope : uint16_t {
  // The values are bits because objects and rows both carry sets of them, and an attribute applies
  // when the two sets overlap. A serial session has 2 | 4 = 6, so a row marked kTcpip (8) gives 0
  // and is reported as unsupported.
  kRm = 1,
  kSession = 2,        // every instrument session
  kAsrl = 4,           // ASRL sessions only
  kTcpip = 8,          // TCPIP sessions
  kTcpipInstr = 16,    // TCPIP INSTR (VXI-11) sessions
  kTcpipSocket = 32,   // TCPIP SOCKET sessions
  kEventObject = 64,
};

// The type decides how many bytes viGetAttribute writes through the caller's untyped pointer, so a
// wrong one here would overrun the caller's variable or fill just part of it.
enum class AttrType { UInt8, UInt16, UInt32, Boolean, State, Text };
enum class Access { ReadOnly, ReadWrite };
// Whether a stored attribute also reaches the connection: Always (the connection
// must accept the value) or Notify (connections that do not use it may refuse).
enum class Forward { No, Always, Notify };

// The rules for one attribute. min and max are inclusive and matter for writable rows, since a
// ReadOnly row is refused before its range is looked at. A computed row still owns a slot in
// Object::values, although viGetAttribute does not read it.
struct AttributeRow {
  ViAttr id;
  AttrType type;
  uint16_t scope;
  Access access;
  bool computed;  // derived from the object, never stored
  ViAttrState defaultValue;
  ViAttrState min, max;
  Forward forward;
};

constexpr ViAttrState kAny = ~ViAttrState{0};

// A row's position is also its slot in Object::values and its turn in pushDefaults. Slots are
// found by id at run time, so rows may be added or moved, but an id may occur just once because
// attributeIndex stops at the first match.
constexpr AttributeRow kAttributes[] = {
    {.id = VI_ATTR_USER_DATA, .type = AttrType::State, .scope = kRm | kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = 0, .min = 0, .max = kAny, .forward = Forward::No},
    {.id = VI_ATTR_TMO_VALUE, .type = AttrType::UInt32, .scope = kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = 2000, .min = 0, .max = VI_TMO_INFINITE, .forward = Forward::No},
    {.id = VI_ATTR_TERMCHAR, .type = AttrType::UInt8, .scope = kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = '\n', .min = 0, .max = 0xFF, .forward = Forward::Notify},
    {.id = VI_ATTR_TERMCHAR_EN, .type = AttrType::Boolean, .scope = kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_FALSE, .min = 0, .max = 1, .forward = Forward::No},
    {.id = VI_ATTR_SEND_END_EN, .type = AttrType::Boolean, .scope = kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_TRUE, .min = 0, .max = 1, .forward = Forward::No},
    {.id = VI_ATTR_WR_BUF_OPER_MODE, .type = AttrType::UInt16, .scope = kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_FLUSH_WHEN_FULL, .min = VI_FLUSH_ON_ACCESS, .max = VI_FLUSH_WHEN_FULL,
     .forward = Forward::No},
    {.id = VI_ATTR_RD_BUF_OPER_MODE, .type = AttrType::UInt16, .scope = kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_FLUSH_DISABLE, .min = VI_FLUSH_ON_ACCESS, .max = VI_FLUSH_DISABLE,
     .forward = Forward::No},
    {.id = VI_ATTR_RD_BUF_SIZE, .type = AttrType::UInt32, .scope = kSession, .access = Access::ReadOnly,
     .computed = false, .defaultValue = 4096, .min = 0, .max = 0xFFFFFFFF, .forward = Forward::No},
    {.id = VI_ATTR_WR_BUF_SIZE, .type = AttrType::UInt32, .scope = kSession, .access = Access::ReadOnly,
     .computed = false, .defaultValue = 4096, .min = 0, .max = 0xFFFFFFFF, .forward = Forward::No},
    {.id = VI_ATTR_MAX_QUEUE_LENGTH, .type = AttrType::UInt32, .scope = kSession, .access = Access::ReadWrite,
     .computed = false, .defaultValue = 50, .min = 1, .max = 0xFFFFFFFF, .forward = Forward::No},
    {.id = VI_ATTR_RSRC_LOCK_STATE, .type = AttrType::UInt32, .scope = kRm | kSession, .access = Access::ReadOnly,
     .computed = true, .defaultValue = VI_NO_LOCK, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_RSRC_IMPL_VERSION, .type = AttrType::UInt32, .scope = kRm | kSession, .access = Access::ReadOnly,
     .computed = false, .defaultValue = kImplementationVersion, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_RSRC_SPEC_VERSION, .type = AttrType::UInt32, .scope = kRm | kSession, .access = Access::ReadOnly,
     .computed = false, .defaultValue = VI_SPEC_VERSION, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_RSRC_MANF_NAME, .type = AttrType::Text, .scope = kRm | kSession, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_RSRC_CLASS, .type = AttrType::Text, .scope = kSession, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_RSRC_NAME, .type = AttrType::Text, .scope = kSession, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_RM_SESSION, .type = AttrType::UInt32, .scope = kSession, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_INTF_TYPE, .type = AttrType::UInt16, .scope = kSession, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_INTF_NUM, .type = AttrType::UInt16, .scope = kSession, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_ASRL_BAUD, .type = AttrType::UInt32, .scope = kAsrl, .access = Access::ReadWrite,
     .computed = false, .defaultValue = 9600, .min = 1, .max = 0xFFFFFFFF, .forward = Forward::Always},
    {.id = VI_ATTR_ASRL_DATA_BITS, .type = AttrType::UInt16, .scope = kAsrl, .access = Access::ReadWrite,
     .computed = false, .defaultValue = 8, .min = 5, .max = 8, .forward = Forward::Always},
    {.id = VI_ATTR_ASRL_PARITY, .type = AttrType::UInt16, .scope = kAsrl, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_ASRL_PAR_NONE, .min = VI_ASRL_PAR_NONE, .max = VI_ASRL_PAR_SPACE,
     .forward = Forward::Always},
    {.id = VI_ATTR_ASRL_STOP_BITS, .type = AttrType::UInt16, .scope = kAsrl, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_ASRL_STOP_ONE, .min = VI_ASRL_STOP_ONE, .max = VI_ASRL_STOP_TWO,
     .forward = Forward::Always},
    {.id = VI_ATTR_ASRL_FLOW_CNTRL, .type = AttrType::UInt16, .scope = kAsrl, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_ASRL_FLOW_NONE, .min = 0, .max = 0xFFFF, .forward = Forward::Always},
    {.id = VI_ATTR_ASRL_END_IN, .type = AttrType::UInt16, .scope = kAsrl, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_ASRL_END_TERMCHAR, .min = VI_ASRL_END_NONE, .max = VI_ASRL_END_TERMCHAR,
     .forward = Forward::Always},
    {.id = VI_ATTR_ASRL_END_OUT, .type = AttrType::UInt16, .scope = kAsrl, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_ASRL_END_NONE, .min = VI_ASRL_END_NONE, .max = VI_ASRL_END_BREAK,
     .forward = Forward::Always},
    {.id = VI_ATTR_TCPIP_ADDR, .type = AttrType::Text, .scope = kTcpip, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_TCPIP_HOSTNAME, .type = AttrType::Text, .scope = kTcpip, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_TCPIP_DEVICE_NAME, .type = AttrType::Text, .scope = kTcpipInstr, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_TCPIP_PORT, .type = AttrType::UInt16, .scope = kTcpipSocket, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
    {.id = VI_ATTR_TCPIP_NODELAY, .type = AttrType::Boolean, .scope = kTcpipSocket, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_TRUE, .min = 0, .max = 1, .forward = Forward::Always},
    {.id = VI_ATTR_TCPIP_KEEPALIVE, .type = AttrType::Boolean, .scope = kTcpipSocket, .access = Access::ReadWrite,
     .computed = false, .defaultValue = VI_FALSE, .min = 0, .max = 1, .forward = Forward::Always},
    {.id = VI_ATTR_EVENT_TYPE, .type = AttrType::UInt32, .scope = kEventObject, .access = Access::ReadOnly,
     .computed = true, .defaultValue = 0, .min = 0, .max = 0, .forward = Forward::No},
};

constexpr size_t kAttributeCount = std::size(kAttributes);

// A second upper limit beside the row's own, so that an accepted value loses no bits when store
// narrows it to the caller's type.
constexpr ViAttrState typeMax(AttrType type) {
  switch (type) {
    case AttrType::UInt8: return 0xFF;
    case AttrType::UInt16: return 0xFFFF;
    case AttrType::UInt32: return 0xFFFFFFFF;
    case AttrType::Boolean: return 1;
    case AttrType::State:
    case AttrType::Text: break;
  }
  return kAny;
}

// Returns -1 for an unknown id, so a result that comes from a caller's id must be tested before it
// is used as an index.
int attributeIndex(ViAttr id) {
  for (size_t i = 0; i < kAttributeCount; ++i) {
    if (kAttributes[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Stored attributes belong to the object; its lock guards them.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  // Runs before the object enters the table, so no lock is taken. Events and find lists skip it:
  // their slots stay zero, and the one attribute an event has is computed.
  void initialise() {
    for (size_t i = 0; i < kAttributeCount; ++i) values[i] = kAttributes[i].defaultValue;
  }
  const Kind kind;
  // Set by ObjectTable::add. parent has to be filled in before that call, which checks that the
  // parent still exists.
  ViObject handle = VI_NULL;
  ViObject parent = VI_NULL;
  uint16_t scope = 0;
  // In a session this is held through whole transfers, so even reading a stored attribute can wait
  // as long as a running viRead does.
  std::mutex lock;
  std::array<ViAttrState, kAttributeCount> values{};
};

struct ResourceManager final : Object {
  ResourceManager() : Object(Kind::ResourceManager) { scope = kRm; }
  // Why the last viOpen through this manager failed, for viStatusDesc.
  ViStatus lastOpenStatus = VI_SUCCESS;
  std::string lastOpenReason;
};

// An open instrument. viOpen fills in resource, scope and connection before the session enters the
// table, and they are not replaced afterwards, so these fields can be read without the lock.
struct Session final : Object {
  Session() : Object(Kind::Session) {}
  ResourceName resource;
  std::unique_ptr<Connection> connection;
  // Guarded by lock. It becomes true after the connection has accepted the request, and
  // viWaitOnEvent refuses to wait without it.
  bool serviceRequestsQueued = false;

  // id must be a row of kAttributes, as the -1 for an unknown one would turn into a huge index.
  // The result is the stored slot, so rows marked computed have to be asked through
  // computedAttribute instead.
  ViAttrState value(ViAttr id) const { return values[static_cast<size_t>(attributeIndex(id))]; }
};

// One delivered event. viWaitOnEvent makes the session its parent, so closing the session takes
// leftover events with it.
struct Event final : Object {
  explicit Event(ViEventType t) : Object(Kind::Event), type(t) { scope = kEventObject; }
  const ViEventType type;
};

// The names matched by one viFindRsrc call, a snapshot that devices coming or going later do not
// change. next is the index that viFindNext hands out next and is guarded by lock.
struct FindList final : Object {
  FindList() : Object(Kind::FindList) {}
  std::vector<std::string> names;
  size_t next = 0;
};

// The locks of every resource open in this process, by canonical name. A lock
// held by one session makes the others' I/O fail with VI_ERROR_RSRC_LOCKED.
class LockTable {
 public:
  // Takes a lock for session or deepens one it has. While it waits, the condition variable
  // releases the mutex, so other resources can be locked and freed meanwhile. grantedKey is
  // written for shared locks only, and a refusal leaves the holders unchanged.
  ViStatus lock(const std::string& resource, ViObject session, ViAccessMode type, ViUInt32 timeoutMs,
                const std::string& requestedKey, std::string& grantedKey) {
    std::unique_lock<std::mutex> guard(mutex_);
    const Published published{*this};
    // Looks the entry up anew on each call, since unlock may erase it while this thread waits and
    // a kept reference would dangle. An exclusive lock of another session rules out both lock
    // types.
    const auto granted = [&] {
      const State& state = locks_[resource];
      if (state.exclusiveOwner != VI_NULL && state.exclusiveOwner != session) return false;
      if (type == VI_EXCLUSIVE_LOCK) {
        // Shared holders other than this session stand in the way, so a session that is the sole
        // shared holder may add an exclusive lock on top.
        return std::all_of(state.shared.begin(), state.shared.end(),
                           [&](const auto& holder) { return holder.first == session; });
      }
      // Sharing is open to the first holder, to a session that already shares, and to one that
      // presents the holders' key. A caller without a key passes an empty one, which cannot match
      // because the key of existing holders is never empty.
      return state.shared.empty() || state.shared.count(session) != 0 || requestedKey == state.sharedKey;
    };
    if (!granted()) {
      if (timeoutMs == VI_TMO_IMMEDIATE) return VI_ERROR_RSRC_LOCKED;
      const bool forever = timeoutMs == VI_TMO_INFINITE;
      // The steady clock keeps the wait right when the system time is changed. The end point is
      // fixed once, so wake-ups on behalf of other resources do not lengthen the wait.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
      // A wake-up may concern another resource, hence the loop. When the time runs out the
      // condition is tested once more, because the lock may have been freed at that very moment;
      // it is then granted rather than timed out.
      while (!granted()) {
        if (forever) {
          changed_.wait(guard);
        } else if (changed_.wait_until(guard, until) == std::cv_status::timeout && !granted()) {
          return VI_ERROR_TMO;
        }
      }
    }
    // The mutex is held from the successful test to the return, so no other session can slip in
    // between the test and the change.
    State& state = locks_[resource];
    if (type == VI_EXCLUSIVE_LOCK) {
      state.exclusiveOwner = session;
      // The first lock brings the depth to 1 and returns VI_SUCCESS, the second brings it to 2 and
      // returns the nested status. viLock uses this difference to skip the device for a repeated
      // lock.
      return ++state.exclusiveDepth > 1 ? VI_SUCCESS_NESTED_EXCLUSIVE : VI_SUCCESS;
    }
    // The first shared holder fixes the key: the one it asked for, or a generated one such as
    // "tvxkey1". Later locks get the stored key back, even a nested one that asked for a different
    // key.
    if (state.shared.empty()) state.sharedKey = requestedKey.empty() ? "tvxkey" + std::to_string(++keys_) : requestedKey;
    grantedKey = state.sharedKey;
    return ++state.shared[session] > 1 ? VI_SUCCESS_NESTED_SHARED : VI_SUCCESS;
  }

  // The exclusive lock goes first; a status tells what the session still holds.
  ViStatus unlock(const std::string& resource, ViObject session) {
    std::lock_guard<std::mutex> guard(mutex_);
    const Published published{*this};
    const auto it = locks_.find(resource);
    if (it == locks_.end()) return VI_ERROR_SESN_NLOCKED;
    State& state = it->second;
    const auto shared = state.shared.find(session);
    if (state.exclusiveOwner == session) {
      if (--state.exclusiveDepth == 0) state.exclusiveOwner = VI_NULL;
    } else if (shared != state.shared.end()) {
      if (--shared->second == 0) state.shared.erase(shared);
    } else {
      return VI_ERROR_SESN_NLOCKED;
    }
    // Both answers are taken before the entry may be erased, after which state would dangle. A
    // session with two exclusive locks and one shared lock gets the nested exclusive status first,
    // then the nested shared one, then VI_SUCCESS.
    const bool exclusiveLeft = state.exclusiveOwner == session;
    const bool sharedLeft = state.shared.count(session) != 0;
    if (state.exclusiveOwner == VI_NULL && state.shared.empty()) locks_.erase(it);
    // Waiters for different resources share one condition variable, so waking a single thread
    // could pick one that still has to wait.
    changed_.notify_all();
    return exclusiveLeft ? VI_SUCCESS_NESTED_EXCLUSIVE : sharedLeft ? VI_SUCCESS_NESTED_SHARED : VI_SUCCESS;
  }

  // Drops both kinds of lock at whatever depth, for a session that is being closed. Otherwise the
  // resource would stay locked under a handle that no longer exists. A session without locks
  // passes through unharmed.
  void releaseAll(const std::string& resource, ViObject session) {
    std::lock_guard<std::mutex> guard(mutex_);
    const Published published{*this};
    const auto it = locks_.find(resource);
    if (it == locks_.end()) return;
    if (it->second.exclusiveOwner == session) {
      it->second.exclusiveOwner = VI_NULL;
      it->second.exclusiveDepth = 0;
    }
    it->second.shared.erase(session);
    if (it->second.exclusiveOwner == VI_NULL && it->second.shared.empty()) locks_.erase(it);
    changed_.notify_all();
  }

  bool blocks(const std::string& resource, ViObject session) {
    // Every read and write asks: with no lock in the process there is nothing
    // to find, and no reason to make all sessions meet at the mutex.
    if (entries_.load() == 0) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = locks_.find(resource);
    if (it == locks_.end()) return false;
    const State& state = it->second;
    // While there is an exclusive lock it decides alone: its owner passes and others are refused.
    // With shared locks the holders pass, and a session that has not joined them is refused.
    if (state.exclusiveOwner != VI_NULL) return state.exclusiveOwner != session;
    return !state.shared.empty() && state.shared.count(session) == 0;
  }

  ViAttrState state(const std::string& resource) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = locks_.find(resource);
    if (it == locks_.end()) return VI_NO_LOCK;
    // One session may hold both kinds on a resource; the exclusive one is then reported.
    return it->second.exclusiveOwner != VI_NULL ? VI_EXCLUSIVE_LOCK : VI_SHARED_LOCK;
  }

 private:
  // An entry stays in the map only while someone holds a lock, as unlock and releaseAll erase it
  // with the last holder. The shortcut in blocks relies on that, because it tests the number of
  // entries and not their contents.
  struct State {
    ViObject exclusiveOwner = VI_NULL;
    ViUInt32 exclusiveDepth = 0;
    std::string sharedKey;
    std::unordered_map<ViObject, ViUInt32> shared;  // holder and depth
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::string, State> locks_;
  // locks_.size(), published for blocks(); written under the mutex.
  std::atomic<size_t> entries_{0};
  // Declared after the guard: publishes the size before the mutex is released.
  struct Published {
    LockTable& table;
    ~Published() { table.entries_.store(table.locks_.size()); }
  };
  unsigned long keys_ = 0;
};

// Left undestroyed like the object table, because viClose releases locks through it and may still
// run at exit.
LockTable& resourceLocks() {
  static LockTable* instance = new LockTable;
  return *instance;
}

// A TCPIP instrument gets 2 | 8 | 16 = 26 and a raw socket 2 | 8 | 32 = 42, so both answer the
// kTcpip rows while the port is readable on the socket alone. HiSLIP names have the class INSTR
// and count as instruments.
uint16_t sessionScope(const ResourceName& resource) {
  uint16_t scope = kSession;
  if (resource.interfaceType == VI_INTF_ASRL) scope |= kAsrl;
  if (resource.interfaceType == VI_INTF_TCPIP) {
    scope |= kTcpip | (resource.resourceClass == "SOCKET" ? kTcpipSocket : kTcpipInstr);
  }
  return scope;
}

// Holds the objects by handle. Operations receive a shared pointer, so an object removed here
// lives on until the last running operation lets go of it.
class ObjectTable {
 public:
  // Gives the object a handle; 0 when the parent has gone or no handle is free.
  ViObject add(const std::shared_ptr<Object>& object) {
    std::lock_guard<std::mutex> guard(mutex_);
    // The parent is checked under the same mutex that covers the insertion, so a manager closed
    // during a slow viOpen cannot gain a child that removeTree has missed.
    if (object->parent != VI_NULL && objects_.find(object->parent) == objects_.end()) return VI_NULL;
    // The counter moves on even when handles are freed, so a closed handle is not given out again
    // until the numbers wrap. After 0x7FFFFFFF comes 1, which skips VI_NULL, and handles still in
    // use are passed over.
    for (ViObject tries = 0; tries < kLastHandle; ++tries) {
      const ViObject candidate = next_;
      next_ = next_ >= kLastHandle ? 1 : next_ + 1;
      if (objects_.find(candidate) == objects_.end()) {
        object->handle = candidate;
        objects_.emplace(candidate, object);
        return candidate;
      }
    }
    return VI_NULL;
  }

  std::shared_ptr<Object> find(ViObject handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
  }

  // Removes the object and everything opened through it.
  std::vector<std::shared_ptr<Object>> removeTree(ViObject handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::shared_ptr<Object>> removed;
    const auto it = objects_.find(handle);
    if (it == objects_.end()) return removed;
    removed.push_back(it->second);
    objects_.erase(it);
    // removed doubles as the work queue: children are appended and then searched for children of
    // their own. Closing a manager first collects its sessions and find lists, then the events of
    // those sessions. The pointers go to the caller, so the last references are not dropped under
    // the mutex.
    for (size_t i = 0; i < removed.size(); ++i) {
      for (auto child = objects_.begin(); child != objects_.end();) {
        if (child->second->parent == removed[i]->handle) {
          removed.push_back(child->second);
          child = objects_.erase(child);
        } else {
          ++child;
        }
      }
    }
    return removed;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<ViObject, std::shared_ptr<Object>> objects_;
  ViObject next_ = 1;
};

// Never destroyed: a driver's static destructors may still close sessions at exit.
ObjectTable& table() {
  static ObjectTable* instance = new ObjectTable;
  return *instance;
}

// The kind check is what makes the static cast valid, so kind and T must name the same class. Null
// covers both an unknown handle and an object of another kind.
template <typename T>
std::shared_ptr<T> findAs(ViObject handle, Kind kind) {
  std::shared_ptr<Object> object = table().find(handle);
  if (!object || object->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}

// An instrument session, or why not: unknown handles are invalid objects, resource
// managers and events do not do instrument I/O.
std::shared_ptr<Session> findSession(ViObject handle, ViStatus& why) {
  std::shared_ptr<Object> object = table().find(handle);
  // why holds an error even when a session is found, so it means something only when null is
  // returned.
  why = !object ? VI_ERROR_INV_OBJECT : VI_ERROR_NSUP_OPER;
  if (!object || object->kind != Kind::Session) return nullptr;
  return std::static_pointer_cast<Session>(object);
}

// A session for I/O: also refused while another session holds the resource's lock.
std::shared_ptr<Session> findUnlockedSession(ViObject handle, ViStatus& why) {
  std::shared_ptr<Session> session = findSession(handle, why);
  // A session holding the lock itself passes. The attribute, event and locking calls go through
  // find or findSession instead, so another session's lock does not stop them.
  if (session && resourceLocks().blocks(session->resource.canonical, handle)) {
    why = VI_ERROR_RSRC_LOCKED;
    return nullptr;
  }
  return session;
}

// No exception crosses into the caller.
template <typename F>
ViStatus guarded(F&& body) {
  // Unwinding also releases the lock guards taken in body, so a failed allocation does not leave a
  // session locked.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return VI_ERROR_ALLOC;
  } catch (...) {
    return VI_ERROR_SYSTEM_ERROR;
  }
}

std::string textAttribute(const Object& object, ViAttr id) {
  // Answered before the cast, because this text attribute also belongs to resource managers, which
  // are not Sessions. The other text rows have session scopes, and viGetAttribute checks the scope
  // before it calls here.
  if (id == VI_ATTR_RSRC_MANF_NAME) return kManufacturerName;
  const auto& session = static_cast<const Session&>(object);
  switch (id) {
    case VI_ATTR_RSRC_CLASS: return session.resource.resourceClass;
    case VI_ATTR_RSRC_NAME: return session.resource.canonical;
    // Both give the host as written in the resource name, without the brackets of an IPv6 literal;
    // no name lookup takes place here.
    case VI_ATTR_TCPIP_ADDR:
    case VI_ATTR_TCPIP_HOSTNAME: return session.resource.host;
    case VI_ATTR_TCPIP_DEVICE_NAME: return session.resource.deviceName;
    default: return {};
  }
}

ViAttrState computedAttribute(const Object& object, ViAttr id) {
  // An event has a single attribute, and a manager's one computed number is its lock state, so id
  // is not looked at for either. A further computed row for them would need a case of its own.
  if (object.kind == Kind::Event) return static_cast<const Event&>(object).type;
  if (object.kind == Kind::ResourceManager) return VI_NO_LOCK;
  const auto& session = static_cast<const Session&>(object);
  switch (id) {
    case VI_ATTR_RM_SESSION: return session.parent;
    case VI_ATTR_INTF_TYPE: return session.resource.interfaceType;
    case VI_ATTR_INTF_NUM: return session.resource.board;
    case VI_ATTR_TCPIP_PORT: return session.resource.port;
    case VI_ATTR_RSRC_LOCK_STATE: return resourceLocks().state(session.resource.canonical);
    default: return 0;
  }
}

// Copies through memcpy because the caller's pointer is untyped and need not be aligned for T.
template <typename T>
void store(void* out, ViAttrState value) {
  const T typed = static_cast<T>(value);
  std::memcpy(out, &typed, sizeof typed);
}

// Validates and stores one attribute; the caller holds the object's lock.
ViStatus setAttributeLocked(Object& object, const AttributeRow& row, size_t index, ViAttrState value) {
  if (row.access == Access::ReadOnly) return VI_ERROR_ATTR_READONLY;
  if (value < row.min || value > row.max || value > typeMax(row.type)) return VI_ERROR_NSUP_ATTR_STATE;
  if (row.forward != Forward::No && object.kind == Kind::Session) {
    // The connection is asked before the value is stored, so a refusal leaves the old value in
    // place and the slot keeps matching what the connection last accepted.
    const ViStatus status = static_cast<Session&>(object).connection->setAttribute(row.id, value);
    // An unsupported attribute is forgiven in a Notify row such as VI_ATTR_TERMCHAR, whose stored
    // value viRead passes along anyway. In an Always row it fails the call, and any other error
    // fails both.
    if (status < 0 && !(row.forward == Forward::Notify && status == VI_ERROR_NSUP_ATTR)) return status;
  }
  object.values[index] = value;
  return VI_SUCCESS;
}

// A new session's connection learns the forwarded attributes' defaults.
ViStatus pushDefaults(Session& session) {
  // The session is not in the table yet, so setAttributeLocked can be called without the lock. The
  // forwarded rows are writable ones, so its read-only refusal does not come up.
  for (size_t i = 0; i < kAttributeCount; ++i) {
    const AttributeRow& row = kAttributes[i];
    if (row.forward == Forward::No || !(row.scope & session.scope)) continue;
    const ViStatus status = setAttributeLocked(session, row, i, row.defaultValue);
    if (status < 0) return status;
  }
  return VI_SUCCESS;
}

// allowAll admits the wildcard for calls that act on events already enabled; viEnableEvent passes
// false and wants the event named.
bool isServiceRequest(ViEventType event, bool allowAll) {
  return event == VI_EVENT_SERVICE_REQ || (allowAll && event == VI_ALL_ENABLED_EVENTS);
}

void recordOpenFailure(ResourceManager& rm, ViStatus status, const std::string& reason) {
  // Status and reason change together under the lock, so viStatusDesc cannot pair one failure's
  // code with the text of another.
  std::lock_guard<std::mutex> guard(rm.lock);
  rm.lastOpenStatus = status;
  rm.lastOpenReason = reason;
}

}  // namespace

ViStatus viOpenDefaultRM(ViPSession rm) {
  return guarded([&]() -> ViStatus {
    if (rm == nullptr) return VI_ERROR_INV_PARAMETER;
    *rm = VI_NULL;
    auto manager = std::make_shared<ResourceManager>();
    manager->initialise();
    const ViObject handle = table().add(manager);
    if (handle == VI_NULL) return VI_ERROR_ALLOC;
    *rm = handle;
    return VI_SUCCESS;
  });
}

ViStatus viOpen(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 openTimeout, ViPSession vi) {
  return guarded([&]() -> ViStatus {
    // The result is cleared before the other checks, so a failed open leaves VI_NULL there and not
    // an old handle.
    if (vi != nullptr) *vi = VI_NULL;
    const auto manager = findAs<ResourceManager>(rm, Kind::ResourceManager);
    // findAs gives null in both cases, so a second lookup tells a handle that does not exist from
    // one of the wrong kind.
    if (!manager) return table().find(rm) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
    if (vi == nullptr) return VI_ERROR_INV_PARAMETER;
    if ((mode & ~ViAccessMode{VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK | VI_LOAD_CONFIG}) != 0 ||
        (mode & VI_EXCLUSIVE_LOCK && mode & VI_SHARED_LOCK)) {
      return VI_ERROR_INV_ACC_MODE;
    }
    auto session = std::make_shared<Session>();
    // Reads no further than VI_FIND_BUFLEN characters of the caller's text. A longer name arrives
    // with exactly that length, one more than parseResourceName allows, and is refused.
    const std::string given = name == nullptr ? std::string() : std::string(name, strnlen(name, VI_FIND_BUFLEN));
    if (name == nullptr || parseResourceName(given, session->resource) != VI_SUCCESS) {
      recordOpenFailure(*manager, VI_ERROR_INV_RSRC_NAME, "'" + given + "' is not a resource name");
      return VI_ERROR_INV_RSRC_NAME;
    }
    const ResourceName& resource = session->resource;
    const TransportEntry* transport = findTransport(resource);
    if (transport == nullptr) {
      recordOpenFailure(*manager, VI_ERROR_RSRC_NFOUND, resource.canonical + ": no transport for this resource class");
      return VI_ERROR_RSRC_NFOUND;
    }
    std::string reason;
    // The slow step runs with neither the table nor a session locked, so other sessions go on
    // working while a device is being reached.
    ViStatus status = transport->open(resource, openTimeout, session->connection, reason);
    // Success without a connection is turned into an error, because later code uses the pointer
    // unchecked.
    if (status >= 0 && !session->connection) status = VI_ERROR_SYSTEM_ERROR;
    if (status < 0) {
      recordOpenFailure(*manager, status, resource.canonical + ": " + reason);
      return status;
    }
    session->parent = rm;
    // The scope must be known before pushDefaults, which picks its rows by it: with scope 0 no
    // setting would reach the connection.
    session->scope = sessionScope(resource);
    session->initialise();
    status = pushDefaults(*session);
    if (status < 0) {
      recordOpenFailure(*manager, status, resource.canonical + ": the line settings were refused");
      return status;
    }
    // Publishing comes last, so other threads cannot reach a half-prepared session. If the manager
    // was closed in the meantime, add refuses, and the session goes away with its connection when
    // this call returns.
    const ViObject handle = table().add(session);
    if (handle == VI_NULL) return VI_ERROR_INV_OBJECT;
    *vi = handle;
    return VI_SUCCESS;
  });
}

ViStatus viClose(ViObject vi) {
  return guarded([&]() -> ViStatus {
    if (vi == VI_NULL) return VI_WARN_NULL_OBJECT;
    // Removal comes first: new calls no longer find the handle, while calls already running keep
    // their own pointers.
    const auto removed = table().removeTree(vi);
    if (removed.empty()) return VI_ERROR_INV_OBJECT;
    for (const auto& object : removed) {
      if (object->kind != Kind::Session) continue;
      auto& session = static_cast<Session&>(*object);
      // Done without the session's lock, because a transfer in another thread may be holding it,
      // and waiting for it would make closing take as long as that transfer.
      session.connection->abort();
      resourceLocks().releaseAll(session.resource.canonical, session.handle);
    }
    return VI_SUCCESS;
  });
}

ViStatus viGetAttribute(ViObject vi, ViAttr attribute, void* value) {
  return guarded([&]() -> ViStatus {
    const auto object = table().find(vi);
    if (!object) return VI_ERROR_INV_OBJECT;
    const int index = attributeIndex(attribute);
    // An attribute that exists but does not belong to this object gets the same answer as an
    // unknown one, for example the baud rate on a TCPIP session.
    if (index < 0 || !(kAttributes[index].scope & object->scope)) return VI_ERROR_NSUP_ATTR;
    if (value == nullptr) return VI_ERROR_INV_PARAMETER;
    const AttributeRow& row = kAttributes[index];
    if (row.type == AttrType::Text) {
      const std::string text = textAttribute(*object, attribute);
      // The caller passes no size, so its buffer must be ready for up to VI_FIND_BUFLEN bytes;
      // longer text is cut to leave room for the terminator.
      const size_t n = std::min(text.size(), size_t{VI_FIND_BUFLEN - 1});
      std::memcpy(value, text.data(), n);
      static_cast<char*>(value)[n] = '\0';
      return VI_SUCCESS;
    }
    ViAttrState state = 0;
    // Computed values come from fields fixed before the object was published or from the lock
    // table, so they can be had while a transfer holds the object's lock. Stored ones have to wait
    // for it.
    if (row.computed) {
      state = computedAttribute(*object, attribute);
    } else {
      std::lock_guard<std::mutex> guard(object->lock);
      state = object->values[static_cast<size_t>(index)];
    }
    switch (row.type) {
      case AttrType::UInt8: store<ViUInt8>(value, state); break;
      case AttrType::UInt16: store<ViUInt16>(value, state); break;
      case AttrType::UInt32: store<ViUInt32>(value, state); break;
      case AttrType::Boolean: store<ViBoolean>(value, state); break;
      case AttrType::State:
      case AttrType::Text: store<ViAttrState>(value, state); break;
    }
    return VI_SUCCESS;
  });
}

ViStatus viSetAttribute(ViObject vi, ViAttr attribute, ViAttrState value) {
  return guarded([&]() -> ViStatus {
    const auto object = table().find(vi);
    if (!object) return VI_ERROR_INV_OBJECT;
    const int index = attributeIndex(attribute);
    if (index < 0 || !(kAttributes[index].scope & object->scope)) return VI_ERROR_NSUP_ATTR;
    // Held while the value is forwarded as well, so a setting cannot change in the middle of a
    // read or write.
    std::lock_guard<std::mutex> guard(object->lock);
    return setAttributeLocked(*object, kAttributes[index], static_cast<size_t>(index), value);
  });
}

ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findSession(vi, why);
    if (!session) return why;
    constexpr ViUInt16 kKnown = VI_READ_BUF | VI_WRITE_BUF | VI_IO_IN_BUF | VI_IO_OUT_BUF;
    if (mask == 0 || (mask & ~kKnown) != 0) return VI_ERROR_INV_MASK;
    // Formatted I/O is not buffered here, so the sizes are only remembered.
    std::lock_guard<std::mutex> guard(session->lock);
    // Written straight to the slots, because both size rows are ReadOnly and setAttributeLocked
    // would refuse them. The two I/O buffer bits are accepted without storing anything.
    if (mask & VI_READ_BUF) session->values[static_cast<size_t>(attributeIndex(VI_ATTR_RD_BUF_SIZE))] = size;
    if (mask & VI_WRITE_BUF) session->values[static_cast<size_t>(attributeIndex(VI_ATTR_WR_BUF_SIZE))] = size;
    return VI_SUCCESS;
  });
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 written) {
  return guarded([&]() -> ViStatus {
    if (written != nullptr) *written = 0;
    ViStatus why = VI_SUCCESS;
    const auto session = findUnlockedSession(vi, why);
    if (!session) return why;
    // An empty write may come with a null buffer. It still goes to the connection, where a serial
    // line with END_OUT TERMCHAR, for instance, sends its end character.
    if (buf == nullptr && count > 0) return VI_ERROR_USER_BUF;
    std::lock_guard<std::mutex> guard(session->lock);
    size_t sent = 0;
    const ViStatus status =
        session->connection->write(buf, count, session->value(VI_ATTR_SEND_END_EN) != VI_FALSE,
                                   static_cast<ViUInt32>(session->value(VI_ATTR_TMO_VALUE)), sent);
    // Reported before the status is judged, so after a timeout the caller learns how many bytes
    // had already gone out.
    if (written != nullptr) *written = static_cast<ViUInt32>(sent);
    return status < 0 ? status : VI_SUCCESS;
  });
}

ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 count, ViPUInt32 received) {
  return guarded([&]() -> ViStatus {
    if (received != nullptr) *received = 0;
    ViStatus why = VI_SUCCESS;
    const auto session = findUnlockedSession(vi, why);
    if (!session) return why;
    if (buf == nullptr && count > 0) return VI_ERROR_USER_BUF;
    std::lock_guard<std::mutex> guard(session->lock);
    // Collected under the session's lock for each call, so a change made by viSetAttribute takes
    // effect with the next read.
    const ReadSettings settings{
        .termCharEnabled = session->value(VI_ATTR_TERMCHAR_EN) != VI_FALSE,
        .termChar = static_cast<uint8_t>(session->value(VI_ATTR_TERMCHAR)),
        .timeoutMs = static_cast<ViUInt32>(session->value(VI_ATTR_TMO_VALUE)),
    };
    size_t got = 0;
    ReadEnd end = ReadEnd::MaxCount;
    const ViStatus status = session->connection->read(buf, count, settings, got, end);
    if (received != nullptr) *received = static_cast<ViUInt32>(got);
    if (status < 0) return status;
    // Translates the reason for stopping. A message longer than count ends as MaxCount, and
    // VI_SUCCESS_MAX_CNT tells the caller to read again for the rest.
    switch (end) {
      case ReadEnd::End: return VI_SUCCESS;
      case ReadEnd::TermChar: return VI_SUCCESS_TERM_CHAR;
      case ReadEnd::MaxCount: break;
    }
    return VI_SUCCESS_MAX_CNT;
  });
}

ViStatus viReadSTB(ViSession vi, ViPUInt16 status) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findUnlockedSession(vi, why);
    if (!session) return why;
    if (status == nullptr) return VI_ERROR_INV_PARAMETER;
    std::lock_guard<std::mutex> guard(session->lock);
    // The byte goes into a local first, so the caller's variable keeps its value when the query
    // fails.
    ViUInt16 stb = 0;
    const ViStatus result =
        session->connection->readStatusByte(stb, static_cast<ViUInt32>(session->value(VI_ATTR_TMO_VALUE)));
    if (result < 0) return result;
    *status = stb;
    return VI_SUCCESS;
  });
}

ViStatus viClear(ViSession vi) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findUnlockedSession(vi, why);
    if (!session) return why;
    std::lock_guard<std::mutex> guard(session->lock);
    const ViStatus status = session->connection->clear(static_cast<ViUInt32>(session->value(VI_ATTR_TMO_VALUE)));
    return status < 0 ? status : VI_SUCCESS;
  });
}

ViStatus viEnableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter context) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findSession(vi, why);
    if (!session) return why;
    if (!isServiceRequest(event, false)) return VI_ERROR_INV_EVENT;
    // Callback mechanisms get the answer for a missing handler; the queue is the mechanism that
    // can be enabled here.
    if (mechanism == VI_HNDLR || mechanism == VI_SUSPEND_HNDLR) return VI_ERROR_HNDLR_NINSTALLED;
    if (mechanism != VI_QUEUE) return VI_ERROR_INV_MECH;
    if (context != VI_NULL) return VI_ERROR_INV_CONTEXT;
    std::lock_guard<std::mutex> guard(session->lock);
    if (session->serviceRequestsQueued) return VI_SUCCESS_EVENT_EN;
    const ViStatus status = session->connection->enableServiceRequests(
        true, static_cast<ViUInt32>(session->value(VI_ATTR_TMO_VALUE)));
    if (status < 0) return status;
    // Set after the connection has agreed, so a refused request does not count as enabled and can
    // be tried again.
    session->serviceRequestsQueued = true;
    return VI_SUCCESS;
  });
}

ViStatus viDisableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findSession(vi, why);
    if (!session) return why;
    if (!isServiceRequest(event, true)) return VI_ERROR_INV_EVENT;
    if (mechanism == 0 || (mechanism & ~ViUInt16{VI_ALL_MECH}) != 0) return VI_ERROR_INV_MECH;
    std::lock_guard<std::mutex> guard(session->lock);
    // Queueing is the one mechanism that can have been enabled, so a mask without it, or a second
    // disable, has nothing to undo.
    if (!(mechanism & VI_QUEUE) || !session->serviceRequestsQueued) return VI_SUCCESS_EVENT_DIS;
    // Cleared before the connection is told, so even when that call fails viWaitOnEvent answers
    // VI_ERROR_NENABLED from here on.
    session->serviceRequestsQueued = false;
    const ViStatus status = session->connection->enableServiceRequests(
        false, static_cast<ViUInt32>(session->value(VI_ATTR_TMO_VALUE)));
    return status < 0 ? status : VI_SUCCESS;
  });
}

ViStatus viDiscardEvents(ViSession vi, ViEventType event, ViUInt16 mechanism) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findSession(vi, why);
    if (!session) return why;
    if (!isServiceRequest(event, true)) return VI_ERROR_INV_EVENT;
    if (mechanism == 0 || (mechanism & ~ViUInt16{VI_ALL_MECH}) != 0) return VI_ERROR_INV_MECH;
    std::lock_guard<std::mutex> guard(session->lock);
    // The connection keeps the pending requests; taking them without waiting empties it.
    int discarded = 0;
    while (discarded < kMaxDiscardedEvents && session->connection->waitForServiceRequest(VI_TMO_IMMEDIATE) == VI_SUCCESS) {
      ++discarded;
    }
    return discarded == 0 ? VI_SUCCESS_QUEUE_EMPTY : VI_SUCCESS;
  });
}

ViStatus viWaitOnEvent(ViSession vi, ViEventType inEvent, ViUInt32 timeout, ViPEventType outEvent,
                       ViPEvent outContext) {
  return guarded([&]() -> ViStatus {
    if (outEvent != nullptr) *outEvent = 0;
    if (outContext != nullptr) *outContext = VI_NULL;
    ViStatus why = VI_SUCCESS;
    const auto session = findSession(vi, why);
    if (!session) return why;
    if (!isServiceRequest(inEvent, true)) return VI_ERROR_INV_EVENT;
    {
      // The wait holds the session, as any other operation does: connections
      // need not cope with a service-request wait beside a transfer.
      std::lock_guard<std::mutex> guard(session->lock);
      if (!session->serviceRequestsQueued) return VI_ERROR_NENABLED;
      const ViStatus status = session->connection->waitForServiceRequest(timeout);
      // A status that is neither VI_SUCCESS nor an error brings no event, so it is reported as a
      // timeout.
      if (status != VI_SUCCESS) return status < 0 ? status : VI_ERROR_TMO;
    }
    if (outEvent != nullptr) *outEvent = VI_EVENT_SERVICE_REQ;
    if (outContext != nullptr) {
      // Made only for a caller that asked for it, after the session's lock is released. The object
      // stays in the table until it or the session is closed, and add refuses it when the session
      // has gone since the wait.
      auto object = std::make_shared<Event>(VI_EVENT_SERVICE_REQ);
      object->parent = vi;
      *outContext = table().add(object);
      if (*outContext == VI_NULL) return VI_ERROR_INV_OBJECT;
    }
    return VI_SUCCESS;
  });
}

ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]) {
  return guarded([&]() -> ViStatus {
    if (desc == nullptr) return VI_ERROR_INV_PARAMETER;
    const ViStatus result = describeStatus(status, desc);
    // The resource manager remembers why its last open failed: say so with the text.
    if (const auto manager = findAs<ResourceManager>(vi, Kind::ResourceManager)) {
      std::lock_guard<std::mutex> guard(manager->lock);
      // The code must be the recorded one, so asking about an unrelated status gives the plain
      // text. Before a first failure lastOpenStatus is VI_SUCCESS, which the negative test rules
      // out.
      if (status < 0 && status == manager->lastOpenStatus && !manager->lastOpenReason.empty()) {
        const size_t used = std::strlen(desc);
        // The reason is appended within the same VI_FIND_BUFLEN bytes that desc must provide;
        // snprintf cuts it where needed and still terminates the text.
        std::snprintf(desc + used, VI_FIND_BUFLEN - used, " (%s)", manager->lastOpenReason.c_str());
      }
    }
    return result;
  });
}

ViStatus viFlush(ViSession vi, ViUInt16 mask) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findUnlockedSession(vi, why);
    if (!session) return why;
    constexpr ViUInt16 kKnown = VI_READ_BUF | VI_WRITE_BUF | VI_READ_BUF_DISCARD | VI_WRITE_BUF_DISCARD |
                                VI_IO_IN_BUF | VI_IO_OUT_BUF | VI_IO_IN_BUF_DISCARD | VI_IO_OUT_BUF_DISCARD;
    if (mask == 0 || (mask & ~kKnown) != 0) return VI_ERROR_INV_MASK;
    // Flushing and discarding the same buffer contradict each other, so such a pair is refused
    // even though no work follows. Bits for different buffers may be combined.
    if ((mask & VI_READ_BUF && mask & VI_READ_BUF_DISCARD) || (mask & VI_WRITE_BUF && mask & VI_WRITE_BUF_DISCARD) ||
        (mask & VI_IO_IN_BUF && mask & VI_IO_IN_BUF_DISCARD) || (mask & VI_IO_OUT_BUF && mask & VI_IO_OUT_BUF_DISCARD)) {
      return VI_ERROR_INV_MASK;
    }
    // Every write goes to the device at once and reads keep no formatted
    // buffer, so there is nothing to flush.
    return VI_SUCCESS;
  });
}

ViStatus viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey, ViChar accessKey[]) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findSession(vi, why);
    if (!session) return why;
    if (lockType != VI_EXCLUSIVE_LOCK && lockType != VI_SHARED_LOCK) return VI_ERROR_INV_LOCK_TYPE;
    std::string requested;
    if (lockType == VI_SHARED_LOCK) {
      // A shared lock has to hand back its key, so this buffer is mandatory. An exclusive lock
      // ignores both key arguments.
      if (accessKey == nullptr) return VI_ERROR_INV_PARAMETER;
      if (requestedKey != nullptr) requested.assign(requestedKey, strnlen(requestedKey, VI_FIND_BUFLEN));
      // Reaching VI_FIND_BUFLEN means that no terminator was found in that range, and such a key
      // would not fit into accessKey with one.
      if (requested.size() >= VI_FIND_BUFLEN) return VI_ERROR_INV_ACCESS_KEY;
    }
    std::string granted;
    const ViStatus status = resourceLocks().lock(session->resource.canonical, vi, lockType, timeout, requested, granted);
    if (status < 0) return status;
    // The first lock of this session is also taken on the device where the
    // transport has device locks (HiSLIP), so other clients see it too.
    if (status == VI_SUCCESS) {
      const ViStatus device = session->connection->lock(lockType == VI_EXCLUSIVE_LOCK, granted, timeout);
      // A transport without device locks answers VI_ERROR_NSUP_OPER, and the process-wide lock is
      // then enough. Another error gives that lock back, so a failed call does not leave the
      // resource locked.
      if (device < 0 && device != VI_ERROR_NSUP_OPER) {
        resourceLocks().unlock(session->resource.canonical, vi);
        return device;
      }
    }
    if (lockType == VI_SHARED_LOCK) {
      // The terminator is copied with the key. Requested keys were checked to be shorter than
      // VI_FIND_BUFLEN and generated ones are short, so the limit does not cut it off.
      std::memcpy(accessKey, granted.c_str(), std::min(granted.size() + 1, size_t{VI_FIND_BUFLEN}));
    }
    return status;
  });
}

ViStatus viUnlock(ViSession vi) {
  return guarded([&]() -> ViStatus {
    ViStatus why = VI_SUCCESS;
    const auto session = findSession(vi, why);
    if (!session) return why;
    const ViStatus status = resourceLocks().unlock(session->resource.canonical, vi);
    // A nested status means that the session still holds a lock, so the device is left alone until
    // the last level is released. Errors return here as well.
    if (status != VI_SUCCESS) return status;
    const ViStatus device = session->connection->unlock(static_cast<ViUInt32>(session->value(VI_ATTR_TMO_VALUE)));
    return device < 0 && device != VI_ERROR_NSUP_OPER ? device : VI_SUCCESS;
  });
}

namespace {

// Cuts text to VI_FIND_BUFLEN - 1 characters and terminates it. A null out is skipped, so callers
// can pass optional outputs on unchecked.
void copyName(ViChar* out, const std::string& text) {
  if (out == nullptr) return;
  const size_t n = std::min(text.size(), size_t{VI_FIND_BUFLEN - 1});
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

ViStatus findManager(ViSession rm) {
  if (findAs<ResourceManager>(rm, Kind::ResourceManager)) return VI_SUCCESS;
  return table().find(rm) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
}

}  // namespace

ViStatus viFindRsrc(ViSession rm, ViConstString expression, ViPFindList list, ViPUInt32 count, ViChar desc[]) {
  return guarded([&]() -> ViStatus {
    if (list != nullptr) *list = VI_NULL;
    if (count != nullptr) *count = 0;
    if (desc != nullptr) desc[0] = '\0';
    const ViStatus found = findManager(rm);
    if (found < 0) return found;
    if (expression == nullptr) return VI_ERROR_INV_EXPR;
    std::vector<std::string> matches;
    const ViStatus status =
        matchResources(std::string_view(expression, strnlen(expression, VI_FIND_BUFLEN)), listResources(), matches);
    if (status < 0) return status;
    if (matches.empty()) return VI_ERROR_RSRC_NFOUND;
    copyName(desc, matches.front());
    if (count != nullptr) *count = static_cast<ViUInt32>(matches.size());
    // Without list the caller gets the first name and the total, and no object is left behind to
    // close.
    if (list == nullptr) return VI_SUCCESS;
    auto object = std::make_shared<FindList>();
    object->parent = rm;
    object->names = std::move(matches);
    // Name 0 has already gone out through desc. With three matches count is 3, viFindNext gives
    // the second and the third, and the call after that returns VI_ERROR_RSRC_NFOUND.
    object->next = 1;
    *list = table().add(object);
    return *list == VI_NULL ? VI_ERROR_ALLOC : VI_SUCCESS;
  });
}

ViStatus viFindNext(ViFindList list, ViChar desc[]) {
  return guarded([&]() -> ViStatus {
    const auto object = findAs<FindList>(list, Kind::FindList);
    if (!object) return table().find(list) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
    if (desc == nullptr) return VI_ERROR_INV_PARAMETER;
    // Reading and advancing next form one step, so two threads walking the same list do not get
    // the same name.
    std::lock_guard<std::mutex> guard(object->lock);
    if (object->next >= object->names.size()) return VI_ERROR_RSRC_NFOUND;
    copyName(desc, object->names[object->next++]);
    return VI_SUCCESS;
  });
}

ViStatus viParseRsrc(ViSession rm, ViConstRsrc name, ViPUInt16 interfaceType, ViPUInt16 interfaceNumber) {
  // The null arguments stand for the outputs that this shorter form lacks; the longer one skips
  // them.
  return viParseRsrcEx(rm, name, interfaceType, interfaceNumber, nullptr, nullptr, nullptr);
}

ViStatus viParseRsrcEx(ViSession rm, ViConstRsrc name, ViPUInt16 interfaceType, ViPUInt16 interfaceNumber,
                       ViChar resourceClass[], ViChar expandedName[], ViChar aliasIfExists[]) {
  return guarded([&]() -> ViStatus {
    const ViStatus found = findManager(rm);
    if (found < 0) return found;
    if (name == nullptr) return VI_ERROR_INV_RSRC_NAME;
    ResourceName parsed;
    // Nothing is opened, so a name can be taken apart for a device that is not there. expandedName
    // receives the canonical form: "gpib::5" comes back as "GPIB0::5::INSTR".
    const ViStatus status = parseResourceName(std::string_view(name, strnlen(name, VI_FIND_BUFLEN)), parsed);
    if (status < 0) return status;
    if (interfaceType != nullptr) *interfaceType = parsed.interfaceType;
    if (interfaceNumber != nullptr) *interfaceNumber = parsed.board;
    copyName(resourceClass, parsed.resourceClass);
    copyName(expandedName, parsed.canonical);
    copyName(aliasIfExists, std::string());  // no aliases are configured here
    return VI_SUCCESS;
  });
}

}  // namespace tvx::visa
