/*
 * Reads ints and strings from a preferences store and replaces those that break the caller's
 * limits. Both readers find a value's type by asking for it with two different defaults: a key of
 * the other type echoes each default, so the answers differ. One log line then names the key and
 * the substitute.
 */
#include "engine/core/StoredValues.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {
// A store read with two different defaults answers both only when the key is not an int.
bool HoldsNonInt(const Preferences& prefs, const std::string& key) {
  // HasKey comes first because an absent key would also echo 0 and then 1 and pass for a string.
  return prefs.HasKey(key) && prefs.GetInt(key, 0) != prefs.GetInt(key, 1);
}
}  // namespace

StoredInt ReadStoredInt(const Preferences& prefs, Log& log, std::string_view owner, const std::string& key,
                        int lo, int hi, int fallback) {
  StoredInt r;
  r.present = prefs.HasKey(key);
  if (HoldsNonInt(prefs, key)) {
    r.wrongType = true;
    r.value = fallback;
    log.Warning(std::string(owner) + ": the stored \"" + key + "\" is not a whole number; using " +
                std::to_string(fallback));
    return r;
  }
  // An absent key reads as 0 and is clamped silently: with a range of 1 to 10 the result is 1 and
  // `clamped` stays false. A stored 15 becomes 10 and is logged.
  const int v = prefs.GetInt(key, 0);
  r.value = std::clamp(v, lo, hi);
  if (r.value != v && r.present) {
    r.clamped = true;
    log.Error(std::string(owner) + ": the stored \"" + key + "\" is " + std::to_string(v) + ", outside " +
              std::to_string(lo) + " to " + std::to_string(hi) + "; using " + std::to_string(r.value));
  }
  return r;
}

std::string ReadStoredString(const Preferences& prefs, Log& log, std::string_view owner,
                             const std::string& key, size_t maxBytes, const std::string& fallback) {
  if (!prefs.HasKey(key)) return fallback;
  auto refuse = [&](const std::string& why) {
    log.Warning(std::string(owner) + ": the stored \"" + key + "\" " + why + "; using \"" + fallback + "\"");
    return fallback;
  };
  // GetString answers its default for an int: two defaults tell the types apart.
  if (prefs.GetString(key, "") != prefs.GetString(key, "-")) return refuse("is not a text");
  std::string value = prefs.GetString(key, "");
  if (value.size() > maxBytes)
    return refuse("is " + std::to_string(value.size()) + " bytes long, more than " +
                  std::to_string(maxBytes));
  if (!IsValidUtf8(value)) return refuse("is not valid UTF-8");
  return value;
}

int SaturatingAdd(int a, int b) {
  int sum = 0;
  // A sum overflows only when both operands have the same sign, so the sign of b picks the bound:
  // INT_MAX + 1 gives INT_MAX.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
  return sum;
}

}  // namespace engine
