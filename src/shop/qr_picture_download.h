#pragma once
// The payment QR picture, fetched when a created order came without a usable module matrix
// and handed to the picture store as "qrcode_runtime". One download runs at a time; the
// picture wanted (named by the payment address when there is one, else by the picture's
// address) is kept in the context's `qr_picture` slot, so that a picture already shown or
// being fetched is not fetched again.

#include <string>

struct ShopContext;

// The picture shown or being fetched.
struct QrPictureWish {
  std::string identity;
  std::string code_url;
  std::string image_url;
};

// Does nothing when the identity is empty or already current. Otherwise records it as the
// wanted picture and starts a download unless one is running; a running download finishes by
// fetching the newest wanted picture instead of showing an outdated one. A download that
// fails forgets the identity, so that a later start tries again; every download ends with a
// repaint request.
void StartQrPictureDownload(ShopContext& ctx, const std::string& qrcode_url,
                            const std::string& qrcode_image_url);

// The QR picture goes: the wish is forgotten first, so that a download running now no longer
// stores its picture and the picture may be fetched again, then the stored bytes are removed.
void DropQrPicture(ShopContext& ctx);
