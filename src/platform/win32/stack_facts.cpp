#include "platform/win32/stack_facts.h"

#include <winhttp.h>

#define SECURITY_WIN32
#include <schannel.h>

#include <utility>

namespace {

TransportFault FaultOf(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return TransportFault::kBadAddress;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return TransportFault::kNameNotResolved;
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return TransportFault::kCannotConnect;
    case ERROR_WINHTTP_TIMEOUT:
      return TransportFault::kTimedOut;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return TransportFault::kCancelled;
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return TransportFault::kConnectionLost;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
      return TransportFault::kCertificateInvalid;
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return TransportFault::kSecureChannel;
    default:
      return TransportFault::kOther;
  }
}

}  // namespace

bool Failing(RequestFailure* failure, RequestFailure what) {
  *failure = std::move(what);
  return false;
}

RequestFailure FailureOfSystemError(const char* step, DWORD error) {
  return RequestFailure{step, FaultOf(error), static_cast<uint32_t>(error)};
}

RequestFailure FailureOfHresult(const char* step, HRESULT result) {
  if (result == E_ABORT) return RequestFailure{step, TransportFault::kCancelled, 0};
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
    return FailureOfSystemError(step, static_cast<DWORD>(HRESULT_CODE(result)));
  }
  return RequestFailure{step, TransportFault::kOther, static_cast<uint32_t>(result)};
}

TlsProtocolFact TlsProtocolOf(DWORD protocol_bits) {
  if (protocol_bits == 0) return TlsProtocolFact{};
  // Each protocol has a client and a server bit; a connection names one protocol.
  const struct {
    DWORD bits;
    TlsProtocol protocol;
  } protocols[] = {
      {SP_PROT_SSL3, TlsProtocol::kSsl3},    {SP_PROT_TLS1_0, TlsProtocol::kTls10},
      {SP_PROT_TLS1_1, TlsProtocol::kTls11}, {SP_PROT_TLS1_2, TlsProtocol::kTls12},
      {SP_PROT_TLS1_3, TlsProtocol::kTls13},
  };
  for (const auto& p : protocols) {
    if ((protocol_bits & p.bits) != 0 && (protocol_bits & ~p.bits) == 0)
      return TlsProtocolFact{p.protocol, 0};
  }
  return TlsProtocolFact{TlsProtocol::kUnnamed, protocol_bits};
}

CertificateProblems CertificateProblemsOf(DWORD flags) {
  CertificateProblems problems;
  const struct {
    DWORD flag;
    bool CertificateProblems::*problem;
  } named[] = {
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, &CertificateProblems::revocation_not_checked},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, &CertificateProblems::invalid},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, &CertificateProblems::revoked},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, &CertificateProblems::untrusted_root},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, &CertificateProblems::wrong_host_name},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, &CertificateProblems::expired_or_not_yet_valid},
      {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, &CertificateProblems::secure_channel_error},
  };
  DWORD left = flags;
  for (const auto& n : named) {
    if ((flags & n.flag) == 0) continue;
    problems.*n.problem = true;
    left &= ~n.flag;
  }
  problems.unnamed_flags = left;
  return problems;
}

HttpReply ReplyAfterLogging(ExchangeOutcome outcome) {
  if (!outcome.failure_line.empty()) {
    const std::string line = outcome.failure_line + "\n";
    OutputDebugStringA(line.c_str());
  }
  return std::move(outcome.reply);
}
