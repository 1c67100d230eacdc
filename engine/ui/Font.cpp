/*
 * Turns a font file's bytes into layout metrics and glyph atlases, with stb_truetype doing the
 * parsing, packing and rasterising. Load stores the vertical metrics and advances for an em of 1,
 * so a size is just a multiplier; kerning pairs are looked up later and cached. Text goes through
 * NextCodepoint and then Slot, and that slot indexes the advances, the kerning table and an
 * atlas's glyphs alike. AtlasFor picks a size class and has Pack build it on the first request.
 */
#include "engine/ui/Font.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int QUESTION_SLOT = '?' - Font::FIRST_CHAR;
constexpr float CLASS_EM[Font::SIZE_CLASSES] = {18.0f, 36.0f, 72.0f};
constexpr int OVERSAMPLE = 2;
// Marks a pair not yet looked up; 0 will not do, as it is the usual result for a pair without
// kerning.
constexpr int16_t KERN_UNKNOWN = std::numeric_limits<int16_t>::min();
}  // namespace

struct Font::Impl {
  std::vector<unsigned char> bytes;  // stb reads the font in place: must outlive info
  stbtt_fontinfo info{};
  float emScale = 0.0f;  // font units to em pixels for an em of 1
  std::array<int, CHAR_COUNT> glyphIndex{};
  mutable std::vector<int16_t> kern;  // font units, filled on demand
};

// Defined here, where Impl is complete, because the unique_ptr to it needs the full type to delete
// it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error("UI: cannot open font " + path + ": " + std::strerror(errno));
    return nullptr;
  }
  // One read of the known size: a stream iterator goes byte by byte through ~700 KB at start-up.
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::vector<unsigned char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (!bytes.empty()) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!in) {
    log.Error("UI: cannot read font " + path + ": " + std::strerror(errno));
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font());
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  impl.bytes = std::move(bytes);
  // stb_truetype takes no length, so the 12 bytes a collection header needs are checked first; an
  // empty or tiny file ends up as offset -1.
  int offset = impl.bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl.bytes.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl.info, impl.bytes.data(), offset)) {
    log.Error("UI: font " + path + " is not a TrueType font stb_truetype can read");
    return nullptr;
  }
  font->path_ = path;
  // Kept as a bare pointer for Pack's error line, so the log must outlive the font.
  font->log_ = &log;
  impl.emScale = stbtt_ScaleForMappingEmToPixels(&impl.info, 1.0f);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &lineGap);
  font->ascent_ = static_cast<float>(ascent) * impl.emScale;
  font->descent_ = static_cast<float>(descent) * impl.emScale;
  font->lineGap_ = static_cast<float>(lineGap) * impl.emScale;
  for (int i = 0; i < CHAR_COUNT; ++i) {
    impl.glyphIndex[static_cast<size_t>(i)] = stbtt_FindGlyphIndex(&impl.info, FIRST_CHAR + i);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl.info, impl.glyphIndex[static_cast<size_t>(i)], &advance, &bearing);
    font->advance_[static_cast<size_t>(i)] = static_cast<float>(advance) * impl.emScale;
  }
  impl.kern.assign(static_cast<size_t>(CHAR_COUNT * CHAR_COUNT), KERN_UNKNOWN);
  return font;
}

int Font::Slot(uint32_t cp) {
  if (cp == 0xA0) return 0;  // no-break space
  if (cp < FIRST_CHAR || cp >= static_cast<uint32_t>(FIRST_CHAR + CHAR_COUNT)) return QUESTION_SLOT;
  return static_cast<int>(cp) - FIRST_CHAR;
}

uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  size_t extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. C3 A9 gives
  // 3, then 3 * 64 + 0x29 = 0xE9.
  uint32_t cp = c & (0x3Fu >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) {
      // Step over the lead byte alone: the byte that broke the sequence may start a character
      // itself.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  i += extra + 1;
  return cp;
}

// The row is the left slot and the column the right one, since (A, B) and (B, A) can differ. A
// const call may still write the mutable table.
float Font::Kerning(int a, int b, float size) const {
  int16_t& k = impl_->kern[static_cast<size_t>(a * CHAR_COUNT + b)];
  if (k == KERN_UNKNOWN)
    k = static_cast<int16_t>(stbtt_GetGlyphKernAdvance(
        &impl_->info, impl_->glyphIndex[static_cast<size_t>(a)], impl_->glyphIndex[static_cast<size_t>(b)]));
  return static_cast<float>(k) * impl_->emScale * size;
}

float Font::MeasureWidth(std::string_view text, float size) const {
  float w = 0.0f;
  int prev = -1;
  for (size_t i = 0; i < text.size();) {
    int slot = Slot(NextCodepoint(text, i));
    if (prev >= 0) w += Kerning(prev, slot, size);
    w += Advance(slot, size);
    prev = slot;
  }
  return w;
}

int Font::SizeClassFor(float pixelSize) {
  // The limit is the class's oversampled size: 36 px takes class 0, 37 px class 1 and 73 px class
  // 2, which has no upper limit.
  for (int c = 0; c < SIZE_CLASSES - 1; ++c)
    if (pixelSize <= CLASS_EM[c] * OVERSAMPLE) return c;
  return SIZE_CLASSES - 1;
}

float Font::ClassEmPixels(int sizeClass) { return CLASS_EM[sizeClass]; }

const Font::Atlas* Font::AtlasFor(float pixelSize) {
  int c = SizeClassFor(pixelSize);
  if (!packTried_[static_cast<size_t>(c)]) {
    // Set before packing, so that a failure is not retried and logged again on each call.
    packTried_[static_cast<size_t>(c)] = true;
    Pack(c);
  }
  const auto& atlas = atlases_[static_cast<size_t>(c)];
  return atlas && atlas->ok ? atlas.get() : nullptr;
}

bool Font::Pack(int sizeClass) {
  float em = CLASS_EM[sizeClass];
  // Start from a square that fits the glyphs' oversampled area with room to spare, and grow
  // the height until the range packs.
  // The glyphs' boxes are fitted first and rasterised only into the height that holds them all
  // (what stb's one-call packing does, without rasterising into every height that is too small).
  int width = sizeClass == 0 ? 256 : sizeClass == 1 ? 512 : 1024;
  // Class 0 tries 256 x 128, then 256 x 256, then 256 x 512, and gives up after that.
  for (int height = width / 2; height <= 2 * width; height *= 2) {
    std::vector<unsigned char> coverage(static_cast<size_t>(width * height));
    stbtt_pack_context ctx;
    // One pixel of padding keeps a glyph's neighbour out of its bilinear samples.
    if (!stbtt_PackBegin(&ctx, coverage.data(), width, height, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&ctx, OVERSAMPLE, OVERSAMPLE);
    stbtt_packedchar chars[CHAR_COUNT] = {};
    stbtt_pack_range range{};
    // The macro makes stb scale by the em instead of by ascent minus descent, to agree with
    // emScale.
    range.font_size = STBTT_POINT_SIZE(em);
    range.first_unicode_codepoint_in_range = FIRST_CHAR;
    range.num_chars = CHAR_COUNT;
    range.chardata_for_range = chars;
    stbrp_rect rects[CHAR_COUNT];
    int n = stbtt_PackFontRangesGatherRects(&ctx, &impl_->info, &range, 1, rects);
    stbtt_PackFontRangesPackRects(&ctx, rects, n);
    bool fits = true;
    for (int i = 0; i < n; ++i) fits = fits && rects[i].was_packed;
    int ok = fits && stbtt_PackFontRangesRenderIntoRects(&ctx, &impl_->info, &range, 1, rects);
    stbtt_PackEnd(&ctx);
    if (!ok) continue;

    auto atlas = std::make_unique<Atlas>();
    atlas->emPixels = em;
    atlas->sprite.path = "font:" + path_ + "@" + std::to_string(static_cast<int>(em));
    atlas->sprite.width = width;
    atlas->sprite.height = height;
    atlas->sprite.rgba.resize(coverage.size() * 4);
    for (size_t p = 0; p < coverage.size(); ++p) {
      atlas->sprite.rgba[p * 4 + 0] = 255;
      atlas->sprite.rgba[p * 4 + 1] = 255;
      atlas->sprite.rgba[p * 4 + 2] = 255;
      atlas->sprite.rgba[p * 4 + 3] = coverage[p];
    }
    float iw = 1.0f / static_cast<float>(width), ih = 1.0f / static_cast<float>(height);
    for (int i = 0; i < CHAR_COUNT; ++i) {
      const stbtt_packedchar& pc = chars[i];
      // stb's offsets run downwards, so the signs flip and the ends swap: yoff -13 and yoff2 2
      // become y0 -2 and y1 13. The offsets are in em pixels, while pc.x0 to pc.y1 are oversampled
      // texels, scaled to 0..1 here.
      atlas->glyphs[static_cast<size_t>(i)] = {pc.xoff,    -pc.yoff2,  pc.xoff2,   -pc.yoff,
                                               pc.x0 * iw, pc.y0 * ih, pc.x1 * iw, pc.y1 * ih};
    }
    atlas->ok = true;
    atlases_[static_cast<size_t>(sizeClass)] = std::move(atlas);
    return true;
  }
  log_->Error("UI: could not pack the glyphs of " + path_ + " at " + std::to_string(static_cast<int>(em)) +
              " px; text of that size will not be drawn");
  return false;
}

}  // namespace engine
