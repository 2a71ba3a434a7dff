#pragma once
// The order actions of the purchase, all started from the user interface thread and run as
// background tasks: lookup by phone, creation, QR picture, payment status, order details,
// and the phone cool-down they share.

#include "shop/create_order.h"
#include "shop/order_info.h"
#include "shop/order_lookup.h"
#include "shop/pay_check.h"
#include "shop/phone_cooldown.h"
#include "shop/qr_picture_download.h"
#include "shop/shop_context.h"
