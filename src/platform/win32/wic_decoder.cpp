/*
 * Decodes a picture from memory or from a file into a pixel buffer. Decode and DecodeFile differ
 * in how they obtain a WIC decoder; both hand it to ReadFirstFrame, which sets up the conversion,
 * checks the size and copies the pixels. Each WIC step runs only if the one before it succeeded,
 * and the interface pointers start null, so the releases at the end fit whichever step failed.
 */
#include "platform/win32/wic_decoder.h"

#include <wincodec.h>
#include <windows.h>

#include <climits>
#include <new>
#include <vector>

#include "images/picture_limits.h"
#include "platform/win32/text_conversion.h"

namespace {

const CLSID kWicFactory2 = {0x317D06E8, 0x5F24, 0x433D, {0xBD, 0xF7, 0x79, 0xCE, 0x68, 0xD8, 0xAB, 0xC2}};
const CLSID kWicFactory1 = {0xCACAF262, 0x9370, 0x4615, {0xA1, 0x3B, 0x9F, 0x55, 0x39, 0xDA, 0x4C, 0x0A}};
const GUID kPremultipliedBgra = {
    0x6FDDC324, 0x4E03, 0x4BFE, {0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x10}};

// Gives up one COM reference and nulls the pointer, so a second call does nothing; a slot that was
// never filled is left alone.
template <typename T>
void ReleaseSlot(T*& slot) {
  if (slot) slot->Release();
  slot = nullptr;
}

// Frame 0 of the decoder's picture as premultiplied BGRA.
std::optional<DecodedPicture> ReadFirstFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder) {
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  std::optional<DecodedPicture> result;
  UINT width = 0;
  UINT height = 0;
  HRESULT hr = decoder->GetFrame(0, &frame);
  if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(&converter);
  if (SUCCEEDED(hr)) {
    hr = converter->Initialize(frame, kPremultipliedBgra, WICBitmapDitherTypeNone, nullptr, 0.0,
                               WICBitmapPaletteTypeCustom);
  }
  if (SUCCEEDED(hr)) hr = converter->GetSize(&width, &height);
  // The size is known before any pixel is decoded: an oversized picture costs nothing.
  if (SUCCEEDED(hr) && PictureSizeAccepted(width, height, 0)) {
    // At most kMaxPicturePixels * 4 bytes, so the sizes fit in UINT.
    const UINT stride = width * 4;
    // Rows are packed without padding: a 100 x 50 picture has a stride of 400 and takes 20000
    // bytes.
    const UINT size = stride * height;
    DecodedPicture picture;
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    // Running out of memory is treated like a picture that cannot be decoded: the buffer is
    // emptied, the size test below fails and the result stays empty.
    try {
      picture.bgra.resize(size);
    } catch (const std::bad_alloc&) {
      picture.bgra.clear();
    }
    if (picture.bgra.size() == size &&
        SUCCEEDED(converter->CopyPixels(nullptr, stride, size, picture.bgra.data()))) {
      result = std::move(picture);
    }
  }
  ReleaseSlot(converter);
  ReleaseSlot(frame);
  return result;
}

}  // namespace

// The caller owns the returned reference. `failure` is written only when both classes fail, and
// then holds the second attempt's HRESULT.
IWICImagingFactory* CreateWicFactory(long* failure) {
  IWICImagingFactory* factory = nullptr;
  HRESULT hr = CoCreateInstance(kWicFactory2, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) {
    hr = CoCreateInstance(kWicFactory1, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                          reinterpret_cast<void**>(&factory));
  }
  if (FAILED(hr)) {
    factory = nullptr;
    if (failure) *failure = hr;
  }
  return factory;
}

// The reference added here is the one the destructor gives back, so the caller still has to
// release its own.
WicDecoder::WicDecoder(IWICImagingFactory* factory) : factory_(factory) {
  if (factory_) factory_->AddRef();
}

WicDecoder::~WicDecoder() { ReleaseSlot(factory_); }

std::optional<DecodedPicture> WicDecoder::Decode(std::string_view bytes) {
  // The stream takes its length as a DWORD, so a size above UINT_MAX would be cut short by the
  // cast below.
  if (!factory_ || bytes.empty() || bytes.size() > UINT_MAX) return std::nullopt;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  std::optional<DecodedPicture> result;
  HRESULT hr = factory_->CreateStream(&stream);
  // WIC only reads through the stream; the bytes outlive it.
  if (SUCCEEDED(hr)) {
    hr = stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                      static_cast<DWORD>(bytes.size()));
  }
  if (SUCCEEDED(hr))
    hr = factory_->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
  if (SUCCEEDED(hr)) result = ReadFirstFrame(factory_, decoder);
  ReleaseSlot(decoder);
  ReleaseSlot(stream);
  return result;
}

std::optional<DecodedPicture> WicDecoder::DecodeFile(const std::string& utf8_path) {
  std::wstring path;
  if (!factory_ || utf8_path.empty() || !Utf8ToWideStrict(utf8_path, &path)) return std::nullopt;
  IWICBitmapDecoder* decoder = nullptr;
  std::optional<DecodedPicture> result;
  const HRESULT hr = factory_->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder);
  if (SUCCEEDED(hr)) result = ReadFirstFrame(factory_, decoder);
  ReleaseSlot(decoder);
  return result;
}
