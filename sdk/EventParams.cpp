/*
 * Keeps event parameters as a list of pairs with unique keys, searched from the front, and turns a
 * value into text or a type name. Add and Set differ only on a key already present.
 */
#include "sdk/EventParams.h"

#include "engine/core/Format.h"

namespace sdk {

std::string EventValueText(const EventValue& v) {
  struct Visitor {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int i) const { return engine::ToText(i); }
    std::string operator()(float f) const { return engine::ToText(f); }
    std::string operator()(bool b) const { return engine::ToText(b); }
  };
  return std::visit(Visitor{}, v);
}

const char* EventValueType(const EventValue& v) {
  // The cases are positions in the EventValue variant, so reordering its alternatives changes the
  // names returned here.
  switch (v.index()) {
    case 0: return "string";
    case 1: return "int";
    case 2: return "float";
    default: return "bool";
  }
}

EventParams::EventParams(std::initializer_list<Entry> entries) {
  // Because this goes through Add, the first of two entries with the same key wins.
  for (const auto& e : entries) Add(e.first, e.second);
}

bool EventParams::Add(std::string key, EventValue value) {
  if (Find(key)) return false;
  entries_.emplace_back(std::move(key), std::move(value));
  return true;
}

void EventParams::Set(std::string key, EventValue value) {
  for (auto& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer refers into the vector, so a later append may invalidate it.
const EventValue* EventParams::Find(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

}  // namespace sdk
