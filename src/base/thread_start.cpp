/*
 * Runs a body on a std::thread detached at once, so nothing can join it.
 */
#include "base/thread_start.h"

#include <thread>
#include <utility>

void StartDetachedThread(std::function<void()> body) { std::thread(std::move(body)).detach(); }
