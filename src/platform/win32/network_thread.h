#pragma once
// Detached threads for HTTP exchanges. They run WinHTTP or MSXML, and with them the TLS
// handshake, certificate checks and the system's first-use DLL loading, so they reserve the
// stack the system gives its own threads. Only address space is reserved: pages are committed
// as the stack grows, and abandoned exchanges are bounded (kMaxAbandonedExchanges), so even
// the 32-bit program keeps their reservations small beside its address space.

#include <functional>

inline constexpr unsigned kNetworkStackReserveBytes = 1024 * 1024;

// Runs `body` on a new detached thread; throws std::system_error when the system refuses one.
void StartNetworkThread(std::function<void()> body);
