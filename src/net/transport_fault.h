#pragma once
// What a platform's HTTP stack tells about a request that went wrong, in names of the core's
// own: the platform turns its error codes, protocol bits and certificate flags into these, so
// that nothing above it reads a Windows number.

#include <cstdint>

// Why a single request got no reply.
enum class TransportFault {
  kNone,
  kStackUnavailable,    // the HTTP stack itself could not be opened or created
  kBadAddress,          // the address is not one the stack can send to
  kNameNotResolved,     // the host name (or the proxy's) was not found
  kCannotConnect,       // no connection could be made
  kTimedOut,            // the stack's own time-out passed
  kCancelled,           // the caller ended the request (its deadline, the program closing)
  kConnectionLost,      // the connection broke, or the server's answer was not HTTP
  kCertificateInvalid,  // the server's certificate was refused
  kSecureChannel,       // the TLS handshake failed for another reason
  kOther,               // anything else the stack reports
};

// The TLS protocol a connection agreed on.
enum class TlsProtocol { kNotKnown, kSsl3, kTls10, kTls11, kTls12, kTls13, kUnnamed };

struct TlsProtocolFact {
  TlsProtocol protocol = TlsProtocol::kNotKnown;
  uint32_t unnamed_code = 0;  // kUnnamed: the system's value, shown to the reader of the log
};

// What was wrong with the server's certificate, as the stack reported it.
struct CertificateProblems {
  bool revocation_not_checked = false;
  bool invalid = false;
  bool revoked = false;
  bool untrusted_root = false;
  bool wrong_host_name = false;
  bool expired_or_not_yet_valid = false;
  bool secure_channel_error = false;
  uint32_t unnamed_flags = 0;  // the system's flags without a name here, shown as they are
};
