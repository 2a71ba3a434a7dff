#include "sim_shop.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "fakes/form_body.h"
#include "fakes/fake_transport.h"

namespace {

constexpr std::string_view kPicturePrefix = "SIMQR:";
constexpr size_t kPictureBytes = 96;  // above the 64 a QR picture needs at least

std::string Envelope(int32_t code, const std::string& msg, const std::string& data) {
  std::string body = "{\"code\":" + std::to_string(code) + ",\"msg\":\"" + msg + "\"";
  if (!data.empty()) body += ",\"data\":" + data;
  return body + "}";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The "%XX" of a form value back into bytes (the program encodes the phone and order numbers).
std::string FormDecoded(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 && HexDigit(value[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A reply whose shape the program must refuse: not JSON, a string code, no data, data of the
// wrong type.
std::string Garbage(Schedule& schedule) {
  switch (schedule.Below(5)) {
    case 0:
      return "{\"code\":0,\"data\":{\"order_no\":";
    case 1:
      return "{\"code\":\"0\",\"data\":{\"pay_status\":1}}";
    case 2:
      return "{\"code\":0}";
    case 3:
      return "{\"code\":0,\"data\":[1,2,3]}";
    default:
      return "not json at all";
  }
}

}  // namespace

const char* FaultName(ShopFault fault) {
  switch (fault) {
    case ShopFault::kNone: return "ok";
    case ShopFault::kConnectionRefused: return "refused connection";
    case ShopFault::kServerError: return "5xx";
    case ShopFault::kHtmlPage: return "html page";
    case ShopFault::kCutBody: return "cut body";
    case ShopFault::kGarbage: return "garbage";
    case ShopFault::kRefused: return "code != 0";
  }
  return "?";
}

std::string SimShop::OrderNoOf(uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "SIM%06u", serial);
  return text;
}

bool SimShop::SerialOf(const std::string& order_no, uint32_t* serial) {
  if (order_no.size() != 9 || order_no.compare(0, 3, "SIM") != 0) return false;
  uint32_t value = 0;
  for (size_t i = 3; i < order_no.size(); ++i) {
    if (order_no[i] < '0' || order_no[i] > '9') return false;
    value = value * 10 + static_cast<uint32_t>(order_no[i] - '0');
  }
  *serial = value;
  return true;
}

std::string SimShop::MatrixOf(uint32_t serial) {
  std::string modules;
  modules.reserve(kMatrixSize * kMatrixSize);
  for (int32_t column = 0; column < kMatrixSize; ++column) modules += ((serial >> column) & 1) ? '1' : '0';
  uint64_t bits = Mix(serial + 0x51ED);
  for (int32_t i = kMatrixSize; i < kMatrixSize * kMatrixSize; ++i) {
    if (i % 64 == 0) bits = Mix(bits + static_cast<uint64_t>(i));
    modules += (bits >> (i % 64)) & 1 ? '1' : '0';
  }
  return modules;
}

std::string SimShop::PictureUrlOf(const std::string& order_no) { return "http://qr.sim/" + order_no + ".png"; }

std::string SimShop::PictureOf(uint32_t serial) {
  std::string bytes = std::string(kPicturePrefix) + std::to_string(serial) + ":";
  bytes.resize(kPictureBytes, '.');
  return bytes;
}

bool SimShop::PictureSerial(std::string_view bytes, uint32_t* serial) {
  if (bytes.size() != kPictureBytes || bytes.substr(0, kPicturePrefix.size()) != kPicturePrefix) return false;
  uint32_t value = 0;
  size_t at = kPicturePrefix.size();
  for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
    value = value * 10 + static_cast<uint32_t>(bytes[at] - '0');
  }
  if (at == kPicturePrefix.size() || at >= bytes.size() || bytes[at] != ':') return false;
  *serial = value;
  return true;
}

std::string SimShop::CardOf(const std::string& order_no) {
  return "SIMCARD-" + order_no.substr(std::min<size_t>(3, order_no.size()));
}
std::string SimShop::LinkOf(const std::string& order_no) {
  return "http://dl.sim/" + order_no.substr(std::min<size_t>(3, order_no.size()));
}

const ShopOrder* SimShop::Find(const std::string& order_no) const {
  const auto found = orders_.find(order_no);
  return found == orders_.end() ? nullptr : &found->second;
}

bool SimShop::PaidNow(const std::string& order_no) const {
  const ShopOrder* order = Find(order_no);
  return order && order->paid && !order->refunded;
}

bool SimShop::Pay(const std::string& order_no, Tick now) {
  const auto found = orders_.find(order_no);
  if (found == orders_.end()) return false;
  if (!found->second.paid) {
    found->second.paid = true;
    found->second.paid_at = now;
  }
  return true;
}

void SimShop::Refund(const std::string& order_no) {
  const auto found = orders_.find(order_no);
  if (found != orders_.end() && found->second.paid) found->second.refunded = true;
}

std::string SimShop::CheckOrder(const std::string& phone) const {
  const ShopOrder* latest = nullptr;
  for (const auto& [order_no, order] : orders_) {
    if (order.phone != phone || !order.paid || order.refunded) continue;
    if (!latest || static_cast<int32_t>(order.paid_at - latest->paid_at) >= 0) latest = &order;
  }
  if (!latest) return Envelope(0, "ok", "{\"exists\":false}");
  return Envelope(0, "ok", "{\"exists\":true,\"order_no\":" + Quoted(latest->order_no) + "}");
}

std::string SimShop::CreateOrder(const std::string& body, Schedule& schedule, std::string* created) {
  ShopOrder order;
  order.serial = next_serial_++;
  order.order_no = OrderNoOf(order.serial);
  order.phone = FormDecoded(FormField(body, "phone"));
  order.channel = FormDecoded(FormField(body, "pay_channel"));
  order.discount_level = std::atoi(FormField(body, "discount_level").c_str());
  orders_[order.order_no] = order;
  *created = order.order_no;

  std::string data = "{\"order_no\":" + Quoted(order.order_no) + ",\"qrcode_url\":" +
                     Quoted("weixin://sim/" + order.order_no);
  // Most codes come as a module matrix and a picture; some as a picture alone, some with a
  // matrix the program must refuse (it then fetches the picture), a few as a matrix alone or
  // with neither.
  const size_t kind = schedule.Weighted({70, 15, 10, 3, 2});
  if (kind <= 2) data += ",\"qrcode_image_url\":" + Quoted(PictureUrlOf(order.order_no));
  if (kind == 0 || kind == 3) {
    std::string rows;
    const std::string modules = MatrixOf(order.serial);
    for (int32_t row = 0; row < kMatrixSize; ++row) {
      if (row) rows += ",";
      rows += Quoted(modules.substr(static_cast<size_t>(row * kMatrixSize), kMatrixSize));
    }
    data += ",\"qrcode_matrix\":{\"size\":" + std::to_string(kMatrixSize) + ",\"rows\":[" + rows + "]}";
  } else if (kind == 2) {
    data += ",\"qrcode_matrix\":{\"size\":21,\"rows\":[\"101\"]}";
  }
  return Envelope(0, "ok", data + "}");
}

std::string SimShop::CheckPay(const std::string& order_no, bool* paid) const {
  const ShopOrder* order = Find(order_no);
  if (!order) return Envelope(1, "订单不存在", "");
  const int32_t status = order->refunded ? 2 : order->paid ? 1 : 0;
  *paid = status == 1;
  return Envelope(0, "ok", "{\"order_no\":" + Quoted(order_no) + ",\"pay_status\":" + std::to_string(status) + "}");
}

std::string SimShop::OrderInfo(const std::string& order_no, const std::string& phone) const {
  const ShopOrder* order = Find(order_no);
  if (!order || order->phone != phone) return Envelope(1, "订单不存在", "");
  if (order->refunded) return Envelope(1, "订单已退款", "");
  if (!order->paid) return Envelope(0, "订单尚未支付", "{\"pay_status\":0}");
  const bool card = order->serial % 2 == 1;
  return Envelope(0, "ok",
                  "{\"order\":{\"order_no\":" + Quoted(order_no) + ",\"is_card_order\":" + (card ? "1" : "0") +
                      ",\"card_content\":" + Quoted(card ? CardOf(order_no) : "") +
                      ",\"pay_link\":" + Quoted(card ? "" : LinkOf(order_no)) +
                      ",\"version_name\":\"Pro\",\"amount\":\"29.90\",\"pay_status\":1}}");
}

ShopAnswer SimShop::Handle(const HttpExchange& exchange, ShopFault fault, Schedule& schedule) {
  ShopAnswer answer;
  std::string body;
  bool paid = false;
  if (!exchange.post) {
    // The QR picture: its address names the order.
    const std::string prefix = "http://qr.sim/";
    uint32_t serial = 0;
    const std::string name = exchange.url.compare(0, prefix.size(), prefix) == 0 ? exchange.url.substr(prefix.size()) : "";
    if (name.size() > 4 && SerialOf(name.substr(0, name.size() - 4), &serial) && Find(OrderNoOf(serial))) {
      body = PictureOf(serial);
    } else {
      answer.reply = MakeReply(404, "<html>not found</html>");
      return answer;
    }
  } else {
    const std::string action = FormAction(exchange.body);
    if (action == "check_order") {
      body = CheckOrder(FormDecoded(FormField(exchange.body, "phone")));
    } else if (action == "create_order") {
      body = CreateOrder(exchange.body, schedule, &answer.created_order);
    } else if (action == "check_pay") {
      body = CheckPay(FormDecoded(FormField(exchange.body, "order_no")), &paid);
    } else if (action == "order_info") {
      body = OrderInfo(FormDecoded(FormField(exchange.body, "order_no")),
                       FormDecoded(FormField(exchange.body, "phone")));
    } else {
      body = Envelope(1, "unknown action", "");
    }
  }

  answer.paid_told = paid;
  answer.reply = MakeReply(200, body);
  if (fault == ShopFault::kNone) return answer;
  // Every fault loses what the proper answer said.
  answer.created_order.clear();
  answer.paid_told = false;
  answer.truthful = !paid;
  switch (fault) {
    case ShopFault::kNone:
      break;
    case ShopFault::kConnectionRefused:
      answer.reply = HttpReply{};
      break;
    case ShopFault::kServerError:
      answer.reply = MakeReply(500 + static_cast<int32_t>(schedule.Below(4)),
                               schedule.OneIn(2) ? body : "<html><body>Bad Gateway</body></html>");
      break;
    case ShopFault::kHtmlPage:
      answer.reply = MakeReply(200, "<!DOCTYPE html><html><head><title>Wi-Fi</title></head><body>Sign in to continue"
                                    "</body></html>");
      break;
    case ShopFault::kCutBody:
      answer.reply = MakeReply(200, body.substr(0, schedule.Between(1, static_cast<uint32_t>(body.size()) - 1)));
      break;
    case ShopFault::kGarbage:
      answer.reply = MakeReply(200, Garbage(schedule));
      break;
    case ShopFault::kRefused:
      answer.reply = MakeReply(200, Envelope(1 + static_cast<int32_t>(schedule.Below(500)), "系统繁忙", ""));
      break;
  }
  return answer;
}
