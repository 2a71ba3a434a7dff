#include "platform/win32/msxml_transport.h"

#include <windows.h>

#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

#include "net/exchange_sequence.h"
#include "net/single_request.h"
#include "platform/win32/network_thread.h"
#include "platform/win32/stack_facts.h"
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

// A text header of the reply, empty when it has none.
std::string ReplyHeader(IServerXMLHTTPRequest* http, const wchar_t* name) {
  Bstr header(name);
  BSTR value = nullptr;
  if (!header.get() || FAILED(http->getResponseHeader(header.get(), &value)) || !value) return std::string();
  const std::string text = WideToUtf8(std::wstring(value, SysStringLen(value)));
  SysFreeString(value);
  return text;
}

// One request through a component created for it. The component follows redirects itself
// and has no option to stop it (nor to set its limit or its rule for https), so the core's
// redirect rule cannot apply here: the reply it hands over is the answer. The send blocks
// until the whole body has arrived, so the declared length and the body's limit are judged
// once it is in memory; they still fail the reply, which is not copied.
class MsxmlRequest final : public SingleRequestPerformer {
 public:
  explicit MsxmlRequest(ExchangeCancel& cancel) : cancel_(cancel) { VariantInit(&body_); }
  ~MsxmlRequest() override { Close(); }
  MsxmlRequest(const MsxmlRequest&) = delete;
  MsxmlRequest& operator=(const MsxmlRequest&) = delete;

  bool Send(const HttpExchange& exchange, ReplyHead* head, RequestFailure* failure) override;
  bool ReadBody(const BodyPieceSink& take, RequestFailure* failure) override;
  // The component names neither the route it took nor the TLS facts of its connection.
  ConnectionFacts LastConnection() override { return ConnectionFacts{}; }
  bool FollowsRedirectsItself() const override { return true; }

 private:
  void Close() {
    VariantClear(&body_);
    if (http_) http_->Release();
    http_ = nullptr;
  }
  bool SendAndReceive(const HttpExchange& exchange, ReplyHead* head, RequestFailure* failure);

  ExchangeCancel& cancel_;
  IServerXMLHTTPRequest* http_ = nullptr;
  VARIANT body_;  // the reply's body as the component hands it over
};

bool MsxmlRequest::Send(const HttpExchange& exchange, ReplyHead* head, RequestFailure* failure) {
  Close();
  const HRESULT created = CoCreateInstance(kServerXmlHttp60, nullptr, CLSCTX_INPROC_SERVER,
                                           kServerXmlHttpRequest, reinterpret_cast<void**>(&http_));
  if (FAILED(created) || !http_) {
    http_ = nullptr;
    return Failing(failure, RequestFailure{"create", TransportFault::kStackUnavailable, 0});
  }
  // The component goes on receiving after the caller has given up; aborting the request is how
  // the caller's deadline (and the window's closing) ends it where the component allows that.
  IServerXMLHTTPRequest* http = http_;
  cancel_.SetAction([http] { http->abort(); });
  const bool received = SendAndReceive(exchange, head, failure);
  if (cancel_.ClearAction()) return Failing(failure, RequestFailure{"send", TransportFault::kCancelled, 0});
  return received;
}

bool MsxmlRequest::SendAndReceive(const HttpExchange& exchange, ReplyHead* head, RequestFailure* failure) {
  const LONG limit_ms = StackTimeoutMs(exchange);
  http_->setTimeouts(limit_ms, limit_ms, limit_ms, limit_ms);

  Bstr method(exchange.post ? L"POST" : L"GET");
  Bstr url(Utf8ToWide(exchange.url));
  if (!method.get() || !url.get()) return Failing(failure, FailureOfHresult("open", E_OUTOFMEMORY));
  VARIANT async;
  VariantInit(&async);
  async.vt = VT_BOOL;
  async.boolVal = VARIANT_FALSE;
  VARIANT no_user;
  VariantInit(&no_user);
  VARIANT no_password;
  VariantInit(&no_password);
  const HRESULT opened = http_->open(method.get(), url.get(), async, no_user, no_password);
  if (FAILED(opened)) return Failing(failure, FailureOfHresult("open", opened));

  if (exchange.post && !exchange.content_type.empty()) {
    Bstr name(L"Content-Type");
    Bstr value(Utf8ToWide(exchange.content_type));
    if (name.get() && value.get()) http_->setRequestHeader(name.get(), value.get());
  }

  // A string body is sent by the component as UTF-8, so the text arrives as the program wrote it.
  VARIANT body;
  VariantInit(&body);
  if (exchange.post && !exchange.body.empty()) {
    body.vt = VT_BSTR;
    const std::wstring text = Utf8ToWide(exchange.body);
    body.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!body.bstrVal) return Failing(failure, FailureOfHresult("send", E_OUTOFMEMORY));
  }
  const HRESULT sent = http_->send(body);
  VariantClear(&body);
  if (FAILED(sent)) return Failing(failure, FailureOfHresult("send", sent));

  LONG status = 0;
  const HRESULT got_status = http_->get_status(&status);
  if (FAILED(got_status)) return Failing(failure, FailureOfHresult("status", got_status));
  head->status = static_cast<int32_t>(status);
  head->content_length = ReplyHeader(http_, L"Content-Length");
  head->content_encoding = ReplyHeader(http_, L"Content-Encoding");
  // Read whatever the status: the callers want the error pages of 4xx and 5xx replies too.
  // A body that cannot be had is an empty one.
  if (FAILED(http_->get_responseBody(&body_))) VariantClear(&body_);
  return true;
}

bool MsxmlRequest::ReadBody(const BodyPieceSink& take, RequestFailure*) {
  if (body_.vt != (VT_ARRAY | VT_UI1) || !body_.parray) return true;
  SAFEARRAY* array = body_.parray;
  LONG lower = 0;
  LONG upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return true;
  if (upper < lower) return true;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data)) || !data) return true;
  take(std::string_view(static_cast<const char*>(data), static_cast<size_t>(upper - lower) + 1));
  SafeArrayUnaccessData(array);
  return true;
}

}  // namespace

HttpReply MsxmlTransport::Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) {
  // The core calls from a fresh helper thread of its own, which gets a single-threaded
  // apartment: under Wine, requests sharing the multithreaded apartment stall behind one that
  // hangs, and an abandoned request must never hold up the next one. A thread already in an
  // apartment keeps it and is left as it was.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool com_joined = com == S_OK || com == S_FALSE;
  ExchangeOutcome outcome;
  {
    MsxmlRequest request(cancel);
    outcome = RunExchange(exchange, request);
  }
  if (com_joined) CoUninitialize();
  return ReplyAfterLogging(std::move(outcome));
}

void MsxmlTransport::StartHelper(std::function<void()> body) { StartNetworkThread(std::move(body)); }
