#pragma once

// The device's unique identifier: 32 lowercase hex digits from the operating system's random
// source, created once and kept in <data dir>/device_id. A missing or unreadable file gets a new
// id written; a data dir that cannot be written gives an id for this run only (logged once).

#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace sdk {

class DeviceId {
 public:
  static constexpr const char* FILE_NAME = "device_id";

  // An empty data dir (tests) gives a fresh id and writes nothing.
  static std::string LoadOrCreate(const std::string& dataDir, engine::Log& log);
  static std::string Generate();
  static bool IsValid(std::string_view id);
};

}  // namespace sdk
