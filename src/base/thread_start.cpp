#include "base/thread_start.h"

#include <pthread.h>

#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace {

void* RunDetachedBody(void* parameter) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
  try {
    (*body)();
  } catch (...) {
    std::terminate();  // as for a std::thread whose function throws
  }
  return nullptr;
}

}  // namespace

// Detached from its creation, not by std::thread::detach afterwards: MinGW's winpthreads puts
// the record of a thread that ended before its detach back in its pool while the thread's exit
// still writes to it, and a later thread then ran another thread's body, or none.
void StartDetachedThread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, RunDetachedBody, owned.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  owned.release();  // the thread owns it now
}
