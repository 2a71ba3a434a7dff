/*
 * Checks which content codings count as readable and how a failed exchange is turned into one log
 * line. The line is put together from the facts that are set, with the TLS protocol and
 * certificate flags turned into words by two functions that are also tested alone.
 */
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
  facts.tls_protocol = 0x800;  // TLS 1.2, client side
  facts.certificate_flags = 0x08 | 0x20;
  // The query with the phone number is cut off at the question mark, while the path stays.
  EXPECT_EQ(
      FailedExchangeLogLine(facts),
      "shopfront: request failed: GET https://localhost:18443/qr/DS2026121400001.png at send, error 12175, "
      "via proxy 127.0.0.1:3128, TLS 1.2, certificate: untrusted root, expired or not yet valid");
  FailedExchangeFacts refused;
  refused.method = "POST";
  refused.url = "https://localhost:18443/api/shop";
  refused.step = "status";
  refused.status = 407;
  // Error, route, protocol and certificate were not set, so their parts are left out.
  EXPECT_EQ(FailedExchangeLogLine(refused),
            "shopfront: request failed: POST https://localhost:18443/api/shop at status, status 407");
}

TEST(FailureLogTest, ProtocolAndCertificateNames) {
  EXPECT_EQ(TlsProtocolName(0), "");
  EXPECT_EQ(TlsProtocolName(0x800), "TLS 1.2");
  EXPECT_EQ(TlsProtocolName(0x400), "TLS 1.2");
  EXPECT_EQ(TlsProtocolName(0x2000), "TLS 1.3");
  EXPECT_EQ(TlsProtocolName(0x80), "TLS 1.0");
  // 0x880 is 0x800 and 0x80 together, two protocols at once, so no single name fits and the number
  // is shown.
  EXPECT_EQ(TlsProtocolName(0x880), "unknown (0x880)");
  EXPECT_EQ(CertificateProblems(0), "");
  EXPECT_EQ(CertificateProblems(0x10), "wrong host name");
  // A flag without a name is kept as a number after the known ones.
  EXPECT_EQ(CertificateProblems(0x10 | 0x40000), "wrong host name, 0x40000");
}

}  // namespace
