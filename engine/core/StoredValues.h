#pragma once

// Reading the values a preferences store holds as the untrusted input they are: a file edited by
// hand, written by another version, or damaged. Each reader checks the type and the range, and
// a value it has to replace gives one log line naming the key and what is used instead: an
// error for a value out of its range (as for every other bad stored value of the game), a
// warning for one of the wrong type (the value is not used at all).

#include <climits>
#include <string>
#include <string_view>

namespace engine {

class Log;
class Preferences;

struct StoredInt {
  int value = 0;
  bool present = false;    // the key exists (of either type)
  bool wrongType = false;  // the key holds a string: `value` is the caller's fallback
  bool clamped = false;    // the stored int lay outside the range: `value` is the nearest bound
};

// The int at `key`, kept within [lo, hi]. Absent: 0 clamped into the range, without a word (the
// store's own rule for a missing key). Out of the range: the nearest bound, with an error line.
// A string there: `fallback`, with a warning. `owner` starts the log line ("LevelManager").
StoredInt ReadStoredInt(const Preferences& prefs, Log& log, std::string_view owner, const std::string& key,
                        int lo, int hi, int fallback);

// The string at `key` when it is valid UTF-8 of at most `maxBytes` bytes. Absent: `fallback`,
// silently. An int there, an over-long value or ill-formed UTF-8: `fallback`, with a warning
// (never quoting the value).
std::string ReadStoredString(const Preferences& prefs, Log& log, std::string_view owner,
                             const std::string& key, size_t maxBytes, const std::string& fallback);

// a + b, held at INT_MIN or INT_MAX instead of overflowing.
int SaturatingAdd(int a, int b);

}  // namespace engine
