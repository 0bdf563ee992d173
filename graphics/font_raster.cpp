// font_raster.cpp: glyph rendering with FreeType, face matching with
// fontconfig, and the row packing of glyphs into the smallest atlas. Both
// libraries are opened with the first font made, so a game whose fonts all
// come packed never loads them.
#include "graphics/font_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <mutex>

#include "platform/shared_library.h"

namespace {

// Code page 1252 characters 0x80..0x9F (0 = unassigned); the rest of the
// code page is Latin-1.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Looks codes 0x80..0x9F up in the table, giving 0 where unassigned; every other code is returned
// as it is. RenderGlyph treats 0 as "no glyph".
uint32_t Cp1252ToUnicode(int code) {
  if (code >= 0x80 && code <= 0x9F) return kCp1252High[code - 0x80];
  return static_cast<uint32_t>(code);
}

// ASCII and 0xA0..0xFF map to themselves; any other code point is searched among the table's
// assigned entries, and -1 means it has no code page 1252 byte, which includes U+0080..U+009F
// themselves.
int Cp1252FromUnicode(uint32_t unicode) {
  if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) return static_cast<int>(unicode);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == unicode) return 0x80 + i;
  return -1;
}

namespace {

// X-macro list of the FreeType entry points handed to VEXLO_SHARED_API. FreeTypeApi_Get and
// FontconfigApi_Get are checked for null before any call goes through Ft() or Fc().
#define FREETYPE_FUNCTIONS(X)                                                             \
  X(FT_Get_Char_Index) X(FT_Load_Glyph) X(FT_GlyphSlot_Embolden) X(FT_GlyphSlot_Oblique) \
  X(FT_Render_Glyph) X(FT_Init_FreeType) X(FT_New_Face) X(FT_Done_FreeType)              \
  X(FT_Set_Char_Size) X(FT_Done_Face)
VEXLO_SHARED_API(FreeTypeApi, FREETYPE_FUNCTIONS, "libfreetype.so.6")

#define FONTCONFIG_FUNCTIONS(X)                                                        \
  X(FcInit) X(FcPatternCreate) X(FcPatternAddString) X(FcPatternAddInteger)            \
  X(FcPatternAddBool) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch)      \
  X(FcPatternDestroy) X(FcPatternGetString) X(FcPatternGetInteger)
VEXLO_SHARED_API(FontconfigApi, FONTCONFIG_FUNCTIONS, "libfontconfig.so.1")

// Called only after the entry points found the tables.
const FreeTypeApi& Ft() { return *FreeTypeApi_Get(); }
const FontconfigApi& Fc() { return *FontconfigApi_Get(); }

// The file picked for a request, its face index, and whether that face is already bold or italic,
// so RenderGlyph synthesises only the styles the file lacks.
struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false;    // the matched face is bold itself
  bool italic = false;  // the matched face is italic or oblique itself
};

// A function-local mutex serialises all fontconfig use here. The request names the family, the
// weight, the slant and a scalable face, and config and default substitution fill in the rest
// before matching. Returns false when fontconfig can't start, nothing matches or the match has no
// file.
bool MatchFace(const std::string& face, bool bold, bool italic, FontFile& out) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (!FontconfigApi_Get() || !Fc().FcInit()) return false;
  FcPattern* pattern = Fc().FcPatternCreate();
  Fc().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  Fc().FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  Fc().FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  Fc().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  Fc().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  Fc().FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = Fc().FcFontMatch(nullptr, pattern, &result);
  Fc().FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  // The file string belongs to the match, so it is copied into out.path before the match is
  // destroyed.
  bool found = Fc().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (found) {
    out.path = reinterpret_cast<const char*>(file);
    Fc().FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    Fc().FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    Fc().FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Demibold or heavier counts as bold, and any slant other than roman (italic or oblique)
    // counts as italic.
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    out.italic = slant != FC_SLANT_ROMAN;
  }
  Fc().FcPatternDestroy(match);
  return found;
}

// One rendered glyph before packing.
struct Glyph {
  int code = 0;
  int width = 0, rows = 0;  // black box
  int left = 0, top = 0;    // glyph origin
  std::vector<uint8_t> grey;  // 0..64 coverage levels
};

// On an unassigned code, a missing glyph or any FreeType failure it returns early with the glyph
// empty and advance 0, and RasteriseFont then skips that code.
void RenderGlyph(FT_Face face, int code, const FontFile& file, bool bold, bool italic,
                 Glyph& glyph, int& advance) {
  glyph.code = code;
  advance = 0;
  uint32_t cp = Cp1252ToUnicode(code);
  FT_UInt index = cp ? Ft().FT_Get_Char_Index(face, cp) : 0;
  // Embedded bitmap strikes are ignored, so an outline is always what gets emboldened, slanted and
  // rendered.
  if (index == 0 || Ft().FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return;
  if (bold && !file.bold) Ft().FT_GlyphSlot_Embolden(face->glyph);
  if (italic && !file.italic) Ft().FT_GlyphSlot_Oblique(face->glyph);
  if (Ft().FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  // The advance is 26.6 fixed point rounded to the nearest pixel: 600 (9.375 px) gives 632 >> 6 =
  // 9.
  advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  glyph.grey.resize(static_cast<size_t>(glyph.width) * glyph.rows);
  for (int r = 0; r < glyph.rows; ++r)
    for (int c = 0; c < glyph.width; ++c) {
      int g = bitmap.buffer[r * bitmap.pitch + c];
      // Rows are read through the pitch into a tightly packed array. 0..255 coverage becomes 0..64
      // with rounding, e.g. 255 gives 64 and 128 gives 8319 / 255 = 32.
      glyph.grey[static_cast<size_t>(r) * glyph.width + c] =
          static_cast<uint8_t>((g * 64 + 127) / 255);
    }
}

// Row packing with 2 pixels between glyphs and rows. Returns false when the
// glyphs do not fit; fills the cell positions when they do.
bool PackRows(const std::vector<int>& order, FontRaster& font, int width, int height) {
  int x = 0, y = 0, row = 0;
  for (int code : order) {
    int w = font.w[code], h = font.h[code];
    // A glyph that would cross the right edge starts a new row, unless it is already first in its
    // row. At width 8, widths 5 then 4 put the second glyph at x 0 and y = first height + 2.
    if (x + w > width && x > 0) {
      x = 0;
      y += row + 2;
      row = 0;
    }
    // After a wrap x is 0, so this is the only check that a glyph is wider than the atlas.
    if (w > width) return false;
    font.x[code] = x;
    font.y[code] = y;
    x += w + 2;
    row = std::max(row, h);
  }
  // Positions are written even when packing fails, so the caller must pack again at the size it
  // keeps.
  return y + row <= height;
}

}  // namespace

std::string ResolveFontFile(const std::string& face, bool bold, bool italic) {
  FontFile file;
  return MatchFace(face, bold, italic, file) ? file.path : std::string();
}

// Fills out with metrics for codes first..last, clamped to 0..255, and a one-byte-per-pixel
// coverage atlas. out is reset first, so after a false return it holds only first and last, and
// error says why.
bool RasteriseFont(const std::string& face_name, int size, bool bold, bool italic, int first,
                   int last, FontRaster& out, std::string& error) {
  out = FontRaster();
  out.first = std::max(first, 0);
  out.last = std::min(last, 255);
  if (!FontconfigApi_Get() || !FreeTypeApi_Get()) {
    error = "cannot start the font rasteriser: " + SharedLibrary_LastError();
    return false;
  }
  FontFile file;
  if (!MatchFace(face_name, bold, italic, file)) {
    error = "no installed font matches \"" + face_name + "\"";
    return false;
  }
  FT_Library library;
  if (Ft().FT_Init_FreeType(&library)) {
    error = "cannot start the font rasteriser";
    return false;
  }
  FT_Face face;
  if (Ft().FT_New_Face(library, file.path.c_str(), file.index, &face)) {
    Ft().FT_Done_FreeType(library);
    error = "cannot load font file " + file.path;
    return false;
  }
  // The size is in 26.6 points at 96 dpi, at least 1; size 12 gives a 16 pixel em.
  Ft().FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::max(size, 1)) * 64, 96, 96);
  // Rounded up to whole pixels (+63 before the shift), so cells never clip the top of a glyph.
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int line_height = static_cast<int>((face->size->metrics.height + 63) >> 6);

  std::vector<Glyph> glyphs(256);
  for (int code = out.first; code <= out.last; ++code) {
    int advance = 0;
    Glyph& g = glyphs[code];
    RenderGlyph(face, code, file, bold, italic, g, advance);
    if (g.width == 0 && advance == 0 && g.rows == 0) continue;
    out.w[code] = g.width;
    // The height runs from the line top to the glyph's bottom: ascent 15, top 11 and 14 rows give
    // 15 + 14 - 11 = 18.
    out.h[code] = ascent + g.rows - g.top;
    // A glyph reaching left of the pen adds that overhang to its shift: advance 9 and left -1 give
    // 10, while offset keeps the signed left.
    out.shift[code] = advance - std::min(g.left, 0);
    out.offset[code] = g.left;
  }
  // The space draws no pixels. If FreeType gave it no height or advance, it gets the line height
  // and half the face's largest advance.
  if (out.first <= 32 && 32 <= out.last) {
    if (out.h[32] == 0) out.h[32] = line_height;
    if (out.shift[32] == 0)
      out.shift[32] = static_cast<int>((face->size->metrics.max_advance + 63) >> 6) / 2;
  }
  for (int code = 0; code < 256; ++code) out.font_height = std::max(out.font_height, out.h[code]);

  // Largest glyphs first, then find the smallest atlas by halving.
  std::vector<int> order;
  for (int code = out.first; code <= out.last; ++code)
    if (out.w[code] * out.h[code] != 1) order.push_back(code);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return out.w[a] * out.h[a] > out.w[b] * out.h[b];
  });
  // Halves the height, then the width, in turn while everything fits, and keeps the last size that
  // did. Fitting at 2048x2048, 2048x1024 and 1024x1024 but not at 1024x512 ends at 1024x1024.
  int width = 2048, height = 2048, best_w = 2048, best_h = 2048;
  bool halve_height = true;
  while (width >= 1 && height >= 1 && PackRows(order, out, width, height)) {
    best_w = width;
    best_h = height;
    if (halve_height) height /= 2; else width /= 2;
    halve_height = !halve_height;
  }
  // The failed attempt overwrote the positions, so the glyphs are packed again at the kept size.
  PackRows(order, out, best_w, best_h);
  out.atlas_width = best_w;
  out.atlas_height = best_h;
  out.atlas.assign(static_cast<size_t>(best_w) * best_h, 0);
  for (int code : order) {
    const Glyph& g = glyphs[code];
    // Every glyph sits on one shared baseline inside its cell; rows and columns outside the atlas
    // are dropped.
    int top = out.y[code] + ascent - g.top;
    for (int r = 0; r < g.rows; ++r) {
      int ay = top + r;
      if (ay < 0 || ay >= best_h) continue;
      for (int c = 0; c < g.width; ++c) {
        int ax = out.x[code] + c;
        if (ax >= best_w) continue;
        int level = g.grey[static_cast<size_t>(r) * g.width + c];
        // Levels are scaled by 4 and clamped, so full coverage 64 gives 255 rather than 256.
        out.atlas[static_cast<size_t>(ay) * best_w + ax] =
            static_cast<uint8_t>(std::min(level * 4, 255));
      }
    }
  }
  Ft().FT_Done_Face(face);
  Ft().FT_Done_FreeType(library);
  return true;
}
