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
constexpr int16_t KERN_UNKNOWN = std::numeric_limits<int16_t>::min();

// A baked atlas file: this header, the CHAR_COUNT glyph records as AtlasGlyph holds them, then
// width x height coverage bytes, top row first. Native byte order and floats: the build's
// generator and the game agree on both (little-endian IEEE on every machine we ship for).
// BAKE_VERSION changes whenever Pack would produce something else for the same font.
constexpr char BAKE_MAGIC[8] = {'G', 'D', 'A', 'T', 'L', 'A', 'S', '\n'};
constexpr uint32_t BAKE_VERSION = 1;
struct BakedHeader {
  char magic[8];
  uint32_t version;
  uint32_t em;  // the class's em pixels
  uint32_t oversample;
  uint32_t firstChar, charCount;
  uint32_t width, height;
  uint32_t reserved;
  uint64_t fontBytes;  // the font file it was made from: size and FontHash()
  uint64_t fontHash;
};
static_assert(sizeof(BakedHeader) == 56);
static_assert(sizeof(Font::AtlasGlyph) == 8 * sizeof(float));

// The sprite of an atlas: white, with the coverage in alpha.
void FillSprite(Sprite& sprite, const unsigned char* coverage, size_t pixels) {
  sprite.rgba.resize(pixels * 4);
  uint8_t* out = sprite.rgba.data();
  for (size_t p = 0; p < pixels; ++p) {
    out[p * 4 + 0] = 255;
    out[p * 4 + 1] = 255;
    out[p * 4 + 2] = 255;
    out[p * 4 + 3] = coverage[p];
  }
}

std::string SpriteName(const std::string& fontPath, float em) {
  return "font:" + fontPath + "@" + std::to_string(static_cast<int>(em));
}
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

std::unique_ptr<Font> Font::Load(const std::string& path, Log& log, bool readBaked) {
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
  int offset = impl.bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl.bytes.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl.info, impl.bytes.data(), offset)) {
    log.Error("UI: font " + path + " is not a TrueType font stb_truetype can read");
    return nullptr;
  }
  font->path_ = path;
  font->log_ = &log;
  font->readBaked_ = readBaked;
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
    packTried_[static_cast<size_t>(c)] = true;
    if (!readBaked_ || !ReadBaked(c)) Pack(c);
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
  for (int height = width / 2; height <= 2 * width; height *= 2) {
    std::vector<unsigned char> coverage(static_cast<size_t>(width * height));
    stbtt_pack_context ctx;
    if (!stbtt_PackBegin(&ctx, coverage.data(), width, height, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&ctx, OVERSAMPLE, OVERSAMPLE);
    stbtt_packedchar chars[CHAR_COUNT] = {};
    stbtt_pack_range range{};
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
    atlas->sprite.path = SpriteName(path_, em);
    atlas->sprite.width = width;
    atlas->sprite.height = height;
    FillSprite(atlas->sprite, coverage.data(), coverage.size());
    float iw = 1.0f / static_cast<float>(width), ih = 1.0f / static_cast<float>(height);
    for (int i = 0; i < CHAR_COUNT; ++i) {
      const stbtt_packedchar& pc = chars[i];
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

std::string Font::BakedAtlasPath(const std::string& fontPath, int sizeClass) {
  return fontPath + "." + std::to_string(static_cast<int>(CLASS_EM[sizeClass])) + ".atlas";
}

// Word by word (FNV-1a's mixing over 64-bit words): ~0.1 ms for the UI font, against ~1 ms
// byte by byte. Only ever compared with itself.
uint64_t Font::FontHash() const {
  const std::vector<unsigned char>& b = impl_->bytes;
  uint64_t h = 0xcbf29ce484222325ull;
  size_t i = 0;
  for (; i + 8 <= b.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, b.data() + i, 8);
    h = (h ^ w) * 0x100000001b3ull;
  }
  for (; i < b.size(); ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  return h;
}

bool Font::ReadBaked(int sizeClass) {
  std::ifstream in(BakedAtlasPath(path_, sizeClass), std::ios::binary);
  if (!in) return false;
  BakedHeader h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  const float em = CLASS_EM[sizeClass];
  if (std::memcmp(h.magic, BAKE_MAGIC, sizeof BAKE_MAGIC) != 0 || h.version != BAKE_VERSION ||
      h.em != static_cast<uint32_t>(em) || h.oversample != OVERSAMPLE || h.firstChar != FIRST_CHAR ||
      h.charCount != CHAR_COUNT || h.width == 0 || h.height == 0 || h.width > 4096 || h.height > 4096 ||
      h.fontBytes != impl_->bytes.size() || h.fontHash != FontHash())
    return false;
  auto atlas = std::make_unique<Atlas>();
  if (!in.read(reinterpret_cast<char*>(atlas->glyphs.data()), sizeof atlas->glyphs)) return false;
  // The coverage is read into the last quarter of the sprite's pixels and spread out from the
  // front: pixel p's four bytes end at 4p + 3, never past coverage byte 3n + p, which is read
  // before they are written. No second buffer (1.4 MB for the three classes at start-up).
  const size_t n = static_cast<size_t>(h.width) * h.height;
  Sprite& sprite = atlas->sprite;
  sprite.rgba.resize(n * 4);
  uint8_t* px = sprite.rgba.data();
  if (!in.read(reinterpret_cast<char*>(px + 3 * n), static_cast<std::streamsize>(n))) return false;
  if (in.peek() != std::ifstream::traits_type::eof()) return false;  // not a file this code wrote
  for (size_t p = 0; p < n; ++p) {
    const uint8_t a = px[3 * n + p];
    px[p * 4 + 0] = 255;
    px[p * 4 + 1] = 255;
    px[p * 4 + 2] = 255;
    px[p * 4 + 3] = a;
  }
  atlas->emPixels = em;
  sprite.path = SpriteName(path_, em);
  sprite.width = static_cast<int>(h.width);
  sprite.height = static_cast<int>(h.height);
  atlas->ok = true;
  atlas->baked = true;
  atlases_[static_cast<size_t>(sizeClass)] = std::move(atlas);
  return true;
}

bool Font::WriteBakedAtlas(int sizeClass, const std::string& file) {
  packTried_[static_cast<size_t>(sizeClass)] = true;
  if (!Pack(sizeClass)) return false;
  const Atlas& atlas = *atlases_[static_cast<size_t>(sizeClass)];
  BakedHeader h{};
  std::memcpy(h.magic, BAKE_MAGIC, sizeof BAKE_MAGIC);
  h.version = BAKE_VERSION;
  h.em = static_cast<uint32_t>(atlas.emPixels);
  h.oversample = OVERSAMPLE;
  h.firstChar = FIRST_CHAR;
  h.charCount = CHAR_COUNT;
  h.width = static_cast<uint32_t>(atlas.sprite.width);
  h.height = static_cast<uint32_t>(atlas.sprite.height);
  h.fontBytes = impl_->bytes.size();
  h.fontHash = FontHash();
  std::vector<char> coverage(atlas.sprite.rgba.size() / 4);
  for (size_t p = 0; p < coverage.size(); ++p) coverage[p] = static_cast<char>(atlas.sprite.rgba[p * 4 + 3]);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&h), sizeof h);
  out.write(reinterpret_cast<const char*>(atlas.glyphs.data()), sizeof atlas.glyphs);
  out.write(coverage.data(), static_cast<std::streamsize>(coverage.size()));
  out.close();
  if (!out) {
    log_->Error("UI: cannot write the baked atlas " + file + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace engine
