#pragma once
// Detached threads with a small stack reservation, for work that may pile up (an HTTP exchange
// abandoned at its deadline keeps its thread until the stack lets go): 64 KB of address space
// each instead of the default megabyte or two.

#include <functional>

inline constexpr unsigned kSmallStackReserveBytes = 64 * 1024;

// Runs `body` on a new detached thread; throws std::system_error when the system refuses one.
void StartSmallStackThread(std::function<void()> body);
