/*
 * Moves the callable to the heap and hands its pointer through CreateThread to the new thread,
 * which runs it once and then deletes it.
 */
#include "platform/win32/network_thread.h"

#include <windows.h>

#include <memory>
#include <system_error>
#include <utility>

namespace {

DWORD WINAPI RunBody(void* parameter) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
  try {
    (*body)();
  } catch (...) {
    // An exception leaving a thread would end the process.
  }
  return 0;
}

}  // namespace

void StartNetworkThread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  HANDLE thread = CreateThread(nullptr, kNetworkStackReserveBytes, RunBody, owned.get(),
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  // No thread will take the body in this case, so `owned` still holds it and frees it as the
  // exception leaves.
  if (!thread) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
  }
  owned.release();  // the thread owns it now
  CloseHandle(thread);
}
