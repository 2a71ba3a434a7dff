#include "net/failure_log.h"

#include <cstdio>
#include <string_view>

#include "net/url_parts.h"

namespace {

std::string HexCode(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::string TlsProtocolName(const TlsProtocolFact& protocol) {
  switch (protocol.protocol) {
    case TlsProtocol::kNotKnown:
      return std::string();
    case TlsProtocol::kSsl3:
      return "SSL 3";
    case TlsProtocol::kTls10:
      return "TLS 1.0";
    case TlsProtocol::kTls11:
      return "TLS 1.1";
    case TlsProtocol::kTls12:
      return "TLS 1.2";
    case TlsProtocol::kTls13:
      return "TLS 1.3";
    case TlsProtocol::kUnnamed:
      break;
  }
  return "unknown (" + HexCode(protocol.unnamed_code) + ")";
}

std::string CertificateProblemsText(const CertificateProblems& problems) {
  const struct {
    bool present;
    const char* name;
  } named[] = {
      {problems.revocation_not_checked, "revocation not checked"},
      {problems.invalid, "invalid certificate"},
      {problems.revoked, "revoked"},
      {problems.untrusted_root, "untrusted root"},
      {problems.wrong_host_name, "wrong host name"},
      {problems.expired_or_not_yet_valid, "expired or not yet valid"},
      {problems.secure_channel_error, "secure channel error"},
  };
  std::string text;
  for (const auto& problem : named) {
    if (!problem.present) continue;
    if (!text.empty()) text += ", ";
    text += problem.name;
  }
  if (problems.unnamed_flags != 0) text += (text.empty() ? "" : ", ") + HexCode(problems.unnamed_flags);
  return text;
}

std::string FailedExchangeLogLine(const FailedExchangeFacts& facts) {
  UrlPieces url;
  const std::string where = SplitHttpUrl(facts.url, &url)
                                ? url.scheme + "://" + url.authority + url.path.substr(0, url.path.find('?'))
                                : std::string("(not an http address)");
  std::string line = "shopfront: request failed: " + facts.method + " " + where + " at " + facts.step;
  if (facts.status != 0) line += ", status " + std::to_string(facts.status);
  if (facts.error != 0) line += ", error " + std::to_string(facts.error);
  if (!facts.route.empty()) line += ", via " + facts.route;
  const std::string protocol = TlsProtocolName(facts.tls);
  if (!protocol.empty()) line += ", " + protocol;
  const std::string problems = CertificateProblemsText(facts.certificate);
  if (!problems.empty()) line += ", certificate: " + problems;
  return line;
}
