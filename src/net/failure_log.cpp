/*
 * Builds the log line of a failed exchange from its facts, adding each optional part only when its
 * value is known. FailedExchangeLogLine gets the protocol and certificate parts from the two flag
 * decoders, whose empty result means there is nothing to add.
 */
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

std::string TlsProtocolName(uint32_t protocol_bits) {
  if (protocol_bits == 0) return std::string();
  // The client and server bits of SChannel's SP_PROT_* values.
  const struct {
    uint32_t bits;
    const char* name;
  } names[] = {
      {0x00000030, "SSL 3"},   {0x000000C0, "TLS 1.0"}, {0x00000300, "TLS 1.1"},
      {0x00000C00, "TLS 1.2"}, {0x00003000, "TLS 1.3"},
  };
  for (const auto& n : names) {
    // The client and server bits of one version may come together, but bits of two versions fit no
    // row: 0x800 gives "TLS 1.2", while 0xa00 ends as "unknown (0xa00)".
    if ((protocol_bits & n.bits) != 0 && (protocol_bits & ~n.bits) == 0) return n.name;
  }
  return "unknown (" + HexCode(protocol_bits) + ")";
}

std::string CertificateProblems(uint32_t flags) {
  // WINHTTP_CALLBACK_STATUS_FLAG_* of a secure failure.
  const struct {
    uint32_t flag;
    const char* name;
  } problems[] = {
      {0x00000001, "revocation not checked"},
      {0x00000002, "invalid certificate"},
      {0x00000004, "revoked"},
      {0x00000008, "untrusted root"},
      {0x00000010, "wrong host name"},
      {0x00000020, "expired or not yet valid"},
      {0x80000000, "secure channel error"},
  };
  std::string text;
  // Keeps the bits that no row has claimed, so that an unlisted flag still shows up in the line:
  // 0x48 gives "untrusted root, 0x40".
  uint32_t left = flags;
  for (const auto& p : problems) {
    if ((flags & p.flag) == 0) continue;
    left &= ~p.flag;
    if (!text.empty()) text += ", ";
    text += p.name;
  }
  if (left != 0) text += (text.empty() ? "" : ", ") + HexCode(left);
  return text;
}

std::string FailedExchangeLogLine(const FailedExchangeFacts& facts) {
  UrlPieces url;
  // Without a '?' find returns npos and substr keeps the whole path. An address that cannot be
  // split is replaced by fixed words instead of being copied, since its query could not be told
  // apart.
  const std::string where = SplitHttpUrl(facts.url, &url)
                                ? url.scheme + "://" + url.authority + url.path.substr(0, url.path.find('?'))
                                : std::string("(not an http address)");
  std::string line = "shopfront: request failed: " + facts.method + " " + where + " at " + facts.step;
  if (facts.status != 0) line += ", status " + std::to_string(facts.status);
  if (facts.error != 0) line += ", error " + std::to_string(facts.error);
  if (!facts.route.empty()) line += ", via " + facts.route;
  const std::string protocol = TlsProtocolName(facts.tls_protocol);
  if (!protocol.empty()) line += ", " + protocol;
  const std::string problems = CertificateProblems(facts.certificate_flags);
  if (!problems.empty()) line += ", certificate: " + problems;
  return line;
}
