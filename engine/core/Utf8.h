#pragma once

// UTF-8 text that arrives from files and stores: checking it, repairing it, and cutting it by
// characters (code points) so that a cut never lands inside a multi-byte sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// True when every byte belongs to a well-formed UTF-8 sequence (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD (one per maximal ill-formed
// subpart, as Unicode recommends). Valid text comes back unchanged.
std::string RepairedUtf8(std::string_view text);

// Number of code points of valid UTF-8 text (an ill-formed byte counts as one).
size_t Utf8Length(std::string_view text);

// The first `maxChars` code points of the text. Ill-formed bytes count as one character each,
// so repair the text first when it may hold any.
std::string Utf8Prefix(std::string_view text, size_t maxChars);

}  // namespace engine
