/*
 * Keeps a recursive, robust pthread mutex inside the object's own bytes, and tells the caller when
 * the lock came from a thread that ended while holding it.
 */
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "os_lock.h"

namespace tvx::os {
namespace {

// The mutex was made by placement new in a byte array, so launder is needed for a valid pointer to
// it.
pthread_mutex_t* native(unsigned char* storage) { return std::launder(reinterpret_cast<pthread_mutex_t*>(storage)); }

}  // namespace

RobustMutex::RobustMutex() {
  static_assert(sizeof(pthread_mutex_t) <= sizeof storage_, "room for the mutex");
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(new (storage_) pthread_mutex_t, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

RobustMutex::~RobustMutex() { pthread_mutex_destroy(native(storage_)); }

RobustMutex::Taken RobustMutex::lock() {
  const int rc = pthread_mutex_lock(native(storage_));
  if (rc == EOWNERDEAD) {
    // Without this call the next unlock would make the mutex unusable for good, and later locks
    // would fail.
    pthread_mutex_consistent(native(storage_));
    return Taken::TakenOver;
  }
  return rc == 0 ? Taken::Yes : Taken::Failed;
}

void RobustMutex::unlock() { pthread_mutex_unlock(native(storage_)); }

uint64_t currentThreadId() {
  // The kernel's id: unique among running threads, unlike a pthread_t reused at once.
  thread_local const uint64_t id = static_cast<uint64_t>(::syscall(SYS_gettid));
  return id;
}

}  // namespace tvx::os
