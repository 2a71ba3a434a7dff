#include "platform/win32/msxml_transport.h"

#include <windows.h>

#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>

#include <climits>
#include <utility>

#include "net/exchange_deadline.h"
#include "platform/win32/network_thread.h"
#include "platform/win32/text_conversion.h"

namespace {

// MinGW ships msxml2.h but not msxml6.h, so the version 6 class and its interface id are here.
const CLSID kServerXmlHttp60 = {0x88D96A0B, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
const IID kServerXmlHttpRequest = {
    0x2E9196BF, 0x13BA, 0x4DD4, {0x91, 0xCA, 0x6C, 0x57, 0x1F, 0x28, 0x14, 0x95}};

class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

LONG TimeoutMs(int32_t timeout_s) {
  const long long seconds = timeout_s > 0 ? timeout_s : 30;
  const long long ms = seconds * 1000;
  return ms > LONG_MAX ? LONG_MAX : static_cast<LONG>(ms);
}

// False for a body beyond kMaxReplyBodyBytes, which is not copied.
bool CopyByteArray(const VARIANT& value, std::string* body) {
  if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray) return true;
  SAFEARRAY* array = value.parray;
  LONG lower = 0;
  LONG upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return true;
  if (upper < lower) return true;
  const size_t size = static_cast<size_t>(upper - lower) + 1;
  if (size > kMaxReplyBodyBytes) return false;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data)) || !data) return true;
  body->assign(static_cast<const char*>(data), size);
  SafeArrayUnaccessData(array);
  return true;
}

// Runs the request on a created component; the caller releases it.
HttpReply RunRequest(IServerXMLHTTPRequest* http, const HttpExchange& exchange) {
  const HttpReply failed;
  const LONG limit_ms = TimeoutMs(exchange.timeout_s);
  http->setTimeouts(limit_ms, limit_ms, limit_ms, limit_ms);

  Bstr method(exchange.post ? L"POST" : L"GET");
  Bstr url(Utf8ToWide(exchange.url));
  if (!method.get() || !url.get()) return failed;
  VARIANT async;
  VariantInit(&async);
  async.vt = VT_BOOL;
  async.boolVal = VARIANT_FALSE;
  VARIANT no_user;
  VariantInit(&no_user);
  VARIANT no_password;
  VariantInit(&no_password);
  if (FAILED(http->open(method.get(), url.get(), async, no_user, no_password))) return failed;

  if (exchange.post && !exchange.content_type.empty()) {
    Bstr name(L"Content-Type");
    Bstr value(Utf8ToWide(exchange.content_type));
    if (name.get() && value.get()) http->setRequestHeader(name.get(), value.get());
  }

  // A string body is sent by the component as UTF-8, so the text arrives as the program wrote it.
  VARIANT body;
  VariantInit(&body);
  if (exchange.post && !exchange.body.empty()) {
    body.vt = VT_BSTR;
    const std::wstring text = Utf8ToWide(exchange.body);
    body.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!body.bstrVal) return failed;
  }
  const HRESULT sent = http->send(body);
  VariantClear(&body);
  if (FAILED(sent)) return failed;

  HttpReply reply;
  LONG status = 0;
  if (SUCCEEDED(http->get_status(&status))) reply.status = static_cast<int32_t>(status);
  reply.ok = reply.status >= 200 && reply.status <= 399;

  // Read whatever the status: the callers want the error pages of 4xx and 5xx replies too.
  VARIANT response;
  VariantInit(&response);
  const bool within_limit =
      !SUCCEEDED(http->get_responseBody(&response)) || CopyByteArray(response, &reply.body);
  VariantClear(&response);
  if (!within_limit) return failed;
  return reply;
}

}  // namespace

HttpReply MsxmlTransport::Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) {
  // The core calls from a fresh helper thread of its own, which gets a single-threaded
  // apartment: under Wine, requests sharing the multithreaded apartment stall behind one that
  // hangs, and an abandoned request must never hold up the next one. A thread already in an
  // apartment keeps it and is left as it was.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool com_joined = com == S_OK || com == S_FALSE;

  IServerXMLHTTPRequest* http = nullptr;
  const HRESULT created = CoCreateInstance(kServerXmlHttp60, nullptr, CLSCTX_INPROC_SERVER,
                                           kServerXmlHttpRequest, reinterpret_cast<void**>(&http));
  if (FAILED(created) || !http) {
    if (com_joined) CoUninitialize();
    return HttpReply{};
  }
  // The component goes on receiving after the caller has given up; aborting the request is how
  // the caller's deadline (and the window's closing) ends it where the component allows that.
  cancel.SetAction([http] { http->abort(); });
  HttpReply reply = RunRequest(http, exchange);
  const bool aborted = cancel.ClearAction();
  http->Release();
  if (aborted) reply = HttpReply{};
  if (com_joined) CoUninitialize();
  return reply;
}

void MsxmlTransport::StartHelper(std::function<void()> body) { StartNetworkThread(std::move(body)); }
