// screen_save.cpp: writing screenshots and surface images as PNG or BMP
// (see screen_save.h).
#include "graphics/screen_save.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>

#include "graphics/renderer.h"
#include "common/support_file.h"
#include "platform/shared_library.h"

namespace {

// libpng is opened with the first PNG written.
#define PNG_WRITE_FUNCTIONS(X)                                                       \
  X(png_get_io_ptr) X(png_create_write_struct) X(png_create_info_struct)            \
  X(png_destroy_write_struct) X(png_set_write_fn) X(png_set_IHDR) X(png_write_info) \
  X(png_write_row) X(png_write_end) X(png_set_longjmp_fn)
// The libpng write functions are resolved only when PngWriteApi_Get is first called, and that call
// gives null when the library cannot be opened, so Screen_EncodePng checks it before any Png()
// call.
VEXLO_SHARED_API(PngWriteApi, PNG_WRITE_FUNCTIONS, "libpng16.so.16")

const PngWriteApi& Png() { return *PngWriteApi_Get(); }

// The test ignores case and looks only at the last four characters: "shot.PNG" and "a.png" give
// true, while "png" and "shot.bmp" give false, and every name that gives false is saved as BMP.
bool HasPngExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png";
}

// This is the libpng write callback: it appends each block to the byte vector given to
// png_set_write_fn, so the whole file builds up in memory.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(Png().png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// These write little-endian, as BMP headers need: Put16(0x1234) writes 34 then 12, and
// Put32(0x12345678) writes 78 56 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

// Writes 8-bit RGBA one row at a time; an empty image, a missing libpng or any libpng error gives
// false with out empty.
bool Screen_EncodePng(const TBitmap32& image, bool keep_alpha, std::vector<uint8_t>& out) {
  out.clear();
  if (image.Empty()) return false;
  if (!PngWriteApi_Get()) {
    SharedLibrary_ReportMissing("PNG images cannot be written");
    return false;
  }
  png_structp png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = Png().png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<size_t>(image.s_w) * 4);
  // libpng reports errors by longjmp back to this setjmp; on that second return the structs are
  // freed and any partial output is dropped.
  if (info == nullptr || setjmp(*Png().png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    Png().png_destroy_write_struct(&png, info ? &info : nullptr);
    out.clear();
    return false;
  }
  Png().png_set_write_fn(png, &out, AppendPng, nullptr);
  Png().png_set_IHDR(png, info, image.s_w, image.s_h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  Png().png_write_info(png, info);
  for (int y = 0; y < image.s_h; ++y) {
    for (int x = 0; x < image.s_w; ++x) {
      // TColor32 is 0xAARRGGBB, so shifts of 16, 8, 0 and 24 give red, green, blue and alpha in
      // PNG byte order; without keep_alpha every pixel is written opaque.
      const TColor32 c = image.GetPixel(x, y);
      uint8_t* p = &row[static_cast<size_t>(x) * 4];
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
      p[3] = keep_alpha ? static_cast<uint8_t>(c >> 24) : 255;
    }
    Png().png_write_row(png, row.data());
  }
  Png().png_write_end(png, nullptr);
  Png().png_destroy_write_struct(&png, &info);
  return true;
}

// Writes an uncompressed 32-bit BMP: a 14-byte file header and a 40-byte info header (hence the
// offset of 54), then width * height * 4 pixel bytes, so a 3 x 2 image gives 54 + 24 = 78 bytes.
void Screen_EncodeBmp(const TBitmap32& image, std::vector<uint8_t>& out) {
  out.clear();
  const uint32_t pixels = static_cast<uint32_t>(image.s_w) * static_cast<uint32_t>(image.s_h) * 4;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + pixels);  // file size
  Put32(out, 0);
  Put32(out, 54);  // pixel data offset
  Put32(out, 40);  // info header size
  Put32(out, static_cast<uint32_t>(image.s_w));
  Put32(out, static_cast<uint32_t>(image.s_h));  // positive: rows bottom to top
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // no compression
  Put32(out, pixels);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Rows go bottom to top to match the positive height; each 0xAARRGGBB written little-endian
  // lands as blue, green, red, alpha, which is BMP's byte order, and alpha is kept.
  for (int y = image.s_h - 1; y >= 0; --y)
    for (int x = 0; x < image.s_w; ++x) Put32(out, image.GetPixel(x, y));
}

// The format is chosen only by the extension and the data goes through File_WriteAtomic; an empty
// path or image, or a failed encode or write, gives false.
bool Screen_SaveImage(const std::string& path, const TBitmap32& image, bool keep_alpha) {
  if (path.empty() || image.Empty()) return false;
  std::vector<uint8_t> data;
  if (HasPngExtension(path)) {
    if (!Screen_EncodePng(image, keep_alpha, data)) return false;
  } else {
    Screen_EncodeBmp(image, data);
  }
  return File_WriteAtomic(path, data.data(), data.size());
}

bool Screen_SavePartFile(const std::string& path, int x, int y, int w, int h) {
  TBitmap32 image;
  // The read-back clips the rectangle and fails when nothing is left; PNG screenshots are written
  // without alpha.
  if (!Renderer_ReadRegion(x, y, w, h, image)) return false;
  return Screen_SaveImage(path, image, false);
}

bool Screen_SaveFile(const std::string& path) {
  return Screen_SavePartFile(path, 0, 0, Renderer_RegionWidth(), Renderer_RegionHeight());
}
