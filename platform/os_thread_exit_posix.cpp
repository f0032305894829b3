/*
 * Keeps each thread's data under a pthread key whose destructor is the cleanup, which pthreads
 * calls at thread end for non-null data only.
 */
#include <pthread.h>

#include "os_thread_exit.h"

namespace tvx::os {

static_assert(sizeof(pthread_key_t) <= sizeof(unsigned long));

ThreadExitHook::ThreadExitHook(Cleanup cleanup) noexcept {
  pthread_key_t key;
  valid_ = pthread_key_create(&key, cleanup) == 0;
  if (valid_) key_ = static_cast<unsigned long>(key);
}

void ThreadExitHook::arm(void* data) const noexcept {
  if (valid_) pthread_setspecific(static_cast<pthread_key_t>(key_), data);
}

}  // namespace tvx::os
