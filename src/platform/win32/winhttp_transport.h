#pragma once
// One synchronous HTTP exchange through WinHTTP, the program's transport. The program reads the
// body itself, piece by piece: a reply whose Content-Length names more than kMaxReplyBodyBytes
// fails before its body is read, and any other stops being read at that limit. A call past its
// deadline is cancelled by closing its request handle from the waiting thread, which ends the
// exchange on the spot. Where WinHTTP cannot be opened, the exchange goes through MSXML.
// Secure exchanges ask for TLS 1.2 and 1.3 where the system can speak them.

#include "net/http_transport.h"
#include "platform/win32/msxml_transport.h"

class WinhttpTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;

 private:
  MsxmlTransport fallback_;
};
