#pragma once
// The start-up load of the product's configuration from the shop ("product" action): the
// product texts and versions, payment and customer-service settings, and the three layout
// pages. Runs on the user interface thread before the main window exists.

#include <atomic>
#include <cstdint>

#include "base/desktop.h"
#include "net/http_transport.h"
#include "session/session_state.h"

// Fills the configuration, the layout pages, product_code, the first version's selection
// and pay_channel of `session`. True when the program can go on (possibly after an
// empty-layout warning); false when the user has been told why it cannot, and the program
// ends with exit code 1. Blocks for the requests, the pauses between attempts and the
// message boxes. A request stops waiting once `closing` is set.
bool LoadProductConfig(SessionState& session, HttpTransport& transport, const std::atomic<bool>& closing,
                       Desktop& desktop, int32_t product_id);
