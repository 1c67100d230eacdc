#pragma once

// Parameter maps of analytics events, kept in insertion order: the order in which the game adds
// entries is the order in which a backend receives them.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

// A value of an analytics parameter. The alternatives are the kinds a backend tells apart.
using EventValue = std::variant<std::string, int, float, bool>;

// Text form of a value: ints in decimal, floats with "." whatever the locale, "True" / "False".
std::string EventValueText(const EventValue& v);
// "string", "int", "float" or "bool".
const char* EventValueType(const EventValue& v);

class EventParams {
 public:
  using Entry = std::pair<std::string, EventValue>;

  EventParams() = default;
  EventParams(std::initializer_list<Entry> entries);

  // Appends a new key. A key that is already present keeps its value and false is returned.
  bool Add(std::string key, EventValue value);
  // Replaces the value of a present key in place, else appends.
  void Set(std::string key, EventValue value);
  const EventValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const EventParams&) const = default;

 private:
  std::vector<Entry> entries_;
};

// The string-to-string maps of the attribution SDK, in insertion order.
using StringParams = std::vector<std::pair<std::string, std::string>>;

}  // namespace sdk
