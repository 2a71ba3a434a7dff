#pragma once
// The one line written for an exchange that failed: where it went, at which step it failed,
// the system's error, the TLS protocol agreed on and what was wrong with the server's
// certificate, when those are known. Never the request body (it carries the buyer's phone
// number) nor an address's query (an order number).

#include <cstdint>
#include <string>

#include "net/transport_fault.h"

struct FailedExchangeFacts {
  std::string method;  // "GET" or "POST"
  std::string url;     // the query is left out of the line
  std::string step;    // "connect", "send", "receive", "read", "status", ...
  // The system's own error code, 0 when none: printed for the reader of the log as the system
  // gave it, never interpreted (the program decides on TransportFault).
  uint32_t error = 0;
  int32_t status = 0;   // the HTTP status, 0 when none arrived
  std::string route;    // "direct", "proxy HOST:PORT", "system setting"
  TlsProtocolFact tls;  // the protocol agreed on, when known
  CertificateProblems certificate;
};

std::string FailedExchangeLogLine(const FailedExchangeFacts& facts);

// "TLS 1.2" and the like; empty when not known, "unknown (0x...)" for an unnamed one.
std::string TlsProtocolName(const TlsProtocolFact& protocol);

// The certificate's problems, such as "untrusted root, wrong host name"; empty for none.
std::string CertificateProblemsText(const CertificateProblems& problems);
