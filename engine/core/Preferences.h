#pragma once

// The preferences store: a small persistent map from string keys to an int or a string.
//
// Contract shared by every store:
// - A read of a missing key, or of a key that holds the other type, returns the caller's default.
// - Writes and deletes are visible to reads at once; only Flush() makes them persistent. Whatever
//   was not flushed may be lost when the process dies.
// - Flush() persists everything written so far, all of it or nothing; it returns false and logs
//   once per failed flush when the store cannot be written. The owner flushes on pause and quit;
//   destroying a store does not flush it.

#include <map>
#include <string>
#include <variant>

namespace engine {

using PreferenceValue = std::variant<int, std::string>;

class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  virtual bool Flush() = 0;
  // Every key with its current value, flushed or not (tools that show or copy the store).
  virtual std::map<std::string, PreferenceValue> AllValues() const = 0;
};

}  // namespace engine
