#include <gtest/gtest.h>

#include <string>

#include "net/failure_log.h"
#include "net/reply_encoding.h"

namespace {

TEST(ReplyEncodingTest, OnlyAReplyWithoutACodingIsReadable) {
  // Case and surrounding blanks do not matter, but the whole value must match: "identityx" fails,
  // and so does a list that names gzip beside identity.
  const struct {
    const char* value;
    bool readable;
  } cases[] = {
      {"", true},    {"identity", true}, {" Identity\t", true},     {"gzip", false},
      {"br", false}, {"deflate", false}, {"gzip, identity", false}, {"identityx", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ContentEncodingIsReadable(c.value), c.readable) << '"' << c.value << '"';
}

TEST(FailureLogTest, TheLineNamesProtocolAndCertificateButNeverBodyOrQuery) {
  FailedExchangeFacts facts;
  facts.method = "GET";
  facts.url = "https://localhost:18443/qr/DS2026121400001.png?phone=13800138000";
  facts.step = "send";
  facts.error = 12175;
  facts.route = "proxy 127.0.0.1:3128";
  facts.tls.protocol = TlsProtocol::kTls12;
  facts.certificate.untrusted_root = true;
  facts.certificate.expired_or_not_yet_valid = true;
  EXPECT_EQ(
      FailedExchangeLogLine(facts),
      "shopfront: request failed: GET https://localhost:18443/qr/DS2026121400001.png at send, error 12175, "
      "via proxy 127.0.0.1:3128, TLS 1.2, certificate: untrusted root, expired or not yet valid");
  FailedExchangeFacts refused;
  refused.method = "POST";
  refused.url = "https://localhost:18443/api/shop";
  refused.step = "status";
  refused.status = 407;
  EXPECT_EQ(FailedExchangeLogLine(refused),
            "shopfront: request failed: POST https://localhost:18443/api/shop at status, status 407");
}

TEST(FailureLogTest, ProtocolAndCertificateNames) {
  EXPECT_EQ(TlsProtocolName(TlsProtocolFact{}), "");
  EXPECT_EQ(TlsProtocolName(TlsProtocolFact{TlsProtocol::kTls12, 0}), "TLS 1.2");
  EXPECT_EQ(TlsProtocolName(TlsProtocolFact{TlsProtocol::kTls13, 0}), "TLS 1.3");
  EXPECT_EQ(TlsProtocolName(TlsProtocolFact{TlsProtocol::kTls10, 0}), "TLS 1.0");
  EXPECT_EQ(TlsProtocolName(TlsProtocolFact{TlsProtocol::kUnnamed, 0x880}), "unknown (0x880)");
  EXPECT_EQ(CertificateProblemsText(CertificateProblems{}), "");
  CertificateProblems wrong_host;
  wrong_host.wrong_host_name = true;
  EXPECT_EQ(CertificateProblemsText(wrong_host), "wrong host name");
  wrong_host.unnamed_flags = 0x40000;
  EXPECT_EQ(CertificateProblemsText(wrong_host), "wrong host name, 0x40000");
}

}  // namespace
