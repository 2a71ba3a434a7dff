#pragma once
// Requests to the shop service's one endpoint, and the reply envelope they share:
// {"code": number (0 = success), "msg": string, "data": object}.

#include <atomic>
#include <cstdint>
#include <string>

#include "base/json.h"
#include "net/http_transport.h"

// Form encoding of a UTF-8 value: ASCII letters, digits and "-._~" stay, every other byte
// becomes "%XX" with upper-case hex digits.
std::string UrlEncode(const std::string& text);

// POSTs "action=<action>[&<parameters>]" as a form to origin + "/api/shop". Action and
// parameters go in unchanged: each action encodes its own values. An empty action sends
// nothing and gives the failed reply.
HttpReply ShopRequest(HttpTransport& transport, const std::atomic<bool>& closing, const std::string& origin,
                      const std::string& action, const std::string& parameters, int32_t timeout_s);

// The parsed body of a usable reply (ok status, non-empty body, valid JSON); null otherwise.
JsonDoc ParseShopReply(const HttpReply& reply);

// "code" is a number whose integer value is 0. A string "0" is not.
bool EnvelopeCodeIsZero(const cJSON* envelope);

// "code" is a number whose integer value is not 0: the service refused.
bool EnvelopeRefused(const cJSON* envelope);

// The "data" member of whatever JSON type; null when absent.
const cJSON* EnvelopeData(const cJSON* envelope);
