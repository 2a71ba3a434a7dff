#pragma once
// The payment QR picture, fetched when a created order came without a usable module matrix
// and handed to the picture store as "qrcode_runtime". One download runs at a time; the
// picture's identity (the payment address when there is one, else the picture's address) is
// kept in qr_picture.url so that a picture already shown or being fetched is not fetched again.

#include <string>

#include "shop/shop_context.h"

// Does nothing when the identity is empty or already current. Otherwise records it as the
// wanted picture and starts a download unless one is running; a running download finishes by
// fetching the newest wanted picture instead of showing an outdated one. A download that
// fails forgets the identity, so that a later start tries again; every download ends with a
// repaint request.
void StartQrPictureDownload(ShopContext& ctx, const std::string& qrcode_url,
                            const std::string& qrcode_image_url);
