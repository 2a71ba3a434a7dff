#pragma once
// One synchronous HTTP exchange through WinHTTP, the program's transport: it reads a reply body
// piece by piece and stops at kMaxReplyBodyBytes, so a host streaming an endless body costs
// the process at most that much. (MSXML's ServerXMLHTTP holds a whole body in memory, growing
// it while it arrives; under Wine that starved the window for seconds with a 1 GB reply.)
// Where WinHTTP cannot be opened the exchange goes through MSXML. A call past its deadline is
// cancelled by closing its request handle from the waiting thread.

#include "net/http_transport.h"
#include "platform/win32/msxml_transport.h"

class WinhttpTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;

 private:
  MsxmlTransport fallback_;
};
