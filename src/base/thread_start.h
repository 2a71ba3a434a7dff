#pragma once
// How background threads are started: the shop's tasks, the remote pictures' downloads and the
// exchanges' helpers. Handed around as a value, so that tests can hold a thread back or play a
// platform that refuses one.

#include <functional>

// Runs `body` on a new detached thread; throws std::system_error when the platform refuses.
using ThreadStart = std::function<void(std::function<void()> body)>;

void StartDetachedThread(std::function<void()> body);
