#pragma once
// The shop service of the simulation: it keeps the orders it made and their payments, answers
// each request of the program the way the shop's API does, or with one of the faults a real
// shop and network give. It knows nothing of the program; the simulation tells it when a
// request is answered and what fault that answer carries.

#include <cstdint>
#include <map>
#include <string>

#include "net/http_transport.h"
#include "schedule.h"
#include "session/session_state.h"

// How an answer goes wrong. Hanging and answering after the deadline are the simulation's
// business (the answer never comes in time); these are answers that come.
enum class ShopFault {
  kNone,
  kConnectionRefused,  // no response at all
  kServerError,        // a 5xx status, with an error page or with a proper body
  kHtmlPage,           // 200 with an HTML page (a proxy's or a captive portal's)
  kCutBody,            // the proper reply, cut short
  kGarbage,            // JSON of the wrong shape, or not JSON at all
  kRefused,            // "code" other than 0
};
const char* FaultName(ShopFault fault);

struct ShopOrder {
  std::string order_no;
  uint32_t serial = 0;
  std::string phone;
  std::string channel;
  int32_t discount_level = 0;
  bool paid = false;
  Tick paid_at = 0;
  bool refunded = false;
};

// What the shop answered, and what that answer tells the program.
struct ShopAnswer {
  HttpReply reply;
  std::string created_order;  // create_order: the order the reply names
  bool paid_told = false;     // check_pay: the reply says the order is paid
  bool truthful = true;       // the reply tells the program what the shop knows
};

class SimShop {
 public:
  // The answer to `exchange`, handled now (the moment it answers). A creation makes its order
  // whenever the shop got the request, also when the answer is lost on its way back.
  ShopAnswer Handle(const HttpExchange& exchange, ShopFault fault, Schedule& schedule);

  // The buyer's phone pays the order (again: nothing changes). False for an order never made.
  bool Pay(const std::string& order_no, Tick now);
  // The shop refunds a paid order: its details are refused from then on.
  void Refund(const std::string& order_no);

  const ShopOrder* Find(const std::string& order_no) const;
  bool PaidNow(const std::string& order_no) const;  // paid and not refunded

  // What the shop puts into an order's code and details, by the order's serial number.
  static constexpr int32_t kMatrixSize = 21;
  static std::string OrderNoOf(uint32_t serial);                // "SIM000017"
  static bool SerialOf(const std::string& order_no, uint32_t* serial);
  static std::string MatrixOf(uint32_t serial);                 // 21 x 21 modules, serial in row 0
  static std::string PictureUrlOf(const std::string& order_no);
  static std::string PictureOf(uint32_t serial);                // the QR picture's bytes
  static bool PictureSerial(std::string_view bytes, uint32_t* serial);
  static std::string CardOf(const std::string& order_no);       // "SIMCARD-000017"
  static std::string LinkOf(const std::string& order_no);       // "http://dl.sim/000017"

 private:
  std::string CheckOrder(const std::string& phone) const;
  std::string CreateOrder(const std::string& body, Schedule& schedule, std::string* created);
  std::string CheckPay(const std::string& order_no, bool* paid) const;
  std::string OrderInfo(const std::string& order_no, const std::string& phone) const;

  std::map<std::string, ShopOrder> orders_;
  uint32_t next_serial_ = 1;
};
