#include "engine/core/Utf8.h"

namespace engine {

namespace {

// Length of the well-formed sequence starting at text[i], or 0 when the bytes there do not
// start one. Follows the table of well-formed byte sequences of the Unicode standard.
size_t SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + need > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < need; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return need;
}

// Bytes of the maximal ill-formed subpart at text[i]: a lead byte with as many of its
// continuation bytes as fit before the sequence breaks; at least one byte.
size_t IllFormedLength(std::string_view text, size_t i) {
  const unsigned char b0 = static_cast<unsigned char>(text[i]);
  size_t need = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                : b0 >= 0xE0 && b0 <= 0xEF ? 3
                : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                           : 1;
  size_t n = 1;
  while (n < need && i + n < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i + n]);
    unsigned char lo = 0x80, hi = 0xBF;
    if (n == 1 && b0 == 0xE0) lo = 0xA0;
    if (n == 1 && b0 == 0xED) hi = 0x9F;
    if (n == 1 && b0 == 0xF0) lo = 0x90;
    if (n == 1 && b0 == 0xF4) hi = 0x8F;
    if (b < lo || b > hi) break;
    ++n;
  }
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string RepairedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(text, i);
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += IllFormedLength(text, i);
    }
  }
  return out;
}

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const size_t n = SequenceLength(text, i);
    i += n > 0 ? n : 1;
  }
  return count;
}

std::string Utf8Prefix(std::string_view text, size_t maxChars) {
  size_t i = 0;
  for (size_t count = 0; i < text.size() && count < maxChars; ++count) {
    const size_t n = SequenceLength(text, i);
    i += n > 0 ? n : 1;
  }
  return std::string(text.substr(0, i));
}

}  // namespace engine
