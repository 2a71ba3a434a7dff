#pragma once
// The one line the transport writes for an exchange that failed: where it went, at which step
// it failed, the system's error, the TLS protocol agreed on and what was wrong with the
// server's certificate, when those are known. Never the request body (it carries the buyer's
// phone number) nor an address's query (an order number).

#include <cstdint>
#include <string>

struct FailedExchangeFacts {
  std::string method;              // "GET" or "POST"
  std::string url;                 // the query is left out of the line
  std::string step;                // "connect", "send", "receive", "read", "status", ...
  uint32_t error = 0;              // the system's error code, 0 when none
  int32_t status = 0;              // the HTTP status, 0 when none arrived
  std::string route;               // "direct", "proxy HOST:PORT", "system"
  uint32_t tls_protocol = 0;       // SChannel protocol bits (SP_PROT_*), 0 when unknown
  uint32_t certificate_flags = 0;  // WinHTTP's secure-failure flags, 0 when none
};

std::string FailedExchangeLogLine(const FailedExchangeFacts& facts);

// "TLS 1.2" for SP_PROT_TLS1_2_CLIENT and the like; empty for 0, "unknown (0x...)" otherwise.
std::string TlsProtocolName(uint32_t protocol_bits);

// The certificate problems named by WinHTTP's secure-failure flags, such as
// "untrusted root, wrong host name"; empty for 0.
std::string CertificateProblems(uint32_t flags);
