/*
 * Gives the device a random identifier that lasts between runs. LoadOrCreate() returns the stored
 * one if the first line of its file passes IsValid(); otherwise it takes a new one from Generate()
 * and tries to store it. A failure to store is logged, and the new id is returned anyway.
 */
#include "sdk/DeviceId.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"

namespace sdk {

std::string DeviceId::Generate() {
  std::random_device rd;
  static const char* HEX = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  // Four 32-bit draws of eight digits make the 32 that IsValid() demands. The lowest four bits go
  // first, so a draw of 0x1234abcd adds "dcba4321".
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = rd();
    for (int k = 0; k < 8; ++k) {
      id.push_back(HEX[bits & 0xF]);
      bits >>= 4;
    }
  }
  return id;
}

bool DeviceId::IsValid(std::string_view id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string DeviceId::LoadOrCreate(const std::string& dataDir, engine::Log& log) {
  if (dataDir.empty()) return Generate();
  std::filesystem::path file = std::filesystem::path(dataDir) / FILE_NAME;
  {
    std::ifstream in(file);
    std::string text;
    // A missing or empty file fails here without a log line; a line with one character too many,
    // even a trailing space, is logged and replaced.
    if (in && std::getline(in, text)) {
      if (IsValid(text)) {
        // The id is the player's: readable by the user alone (an older file is tightened).
        std::error_code ec;
        std::filesystem::permissions(file,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        return text;
      }
      log.Error(file.string() + ": not a device id; making a new one");
    }
  }
  std::string id = Generate();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // Written beside and renamed over, so a crash never leaves half an id behind.
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << id << '\n';
    if (!out) {
      log.Error(file.string() + ": cannot be written; the device id lasts for this run only");
      return id;
    }
  }
  // Access is narrowed before the rename, so that the file already has these permissions when it
  // takes its final name.
  std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  std::filesystem::rename(tmp, file, ec);
  if (ec)
    log.Error(file.string() + ": cannot be written (" + ec.message() +
              "); the device id lasts for this run only");
  return id;
}

}  // namespace sdk
