#pragma once

// Assets by path: "names" is the text of names.txt under the asset root, "Flags/32/Germany" the
// sprite Flags/32/Germany.png, "IntegrationSettings" the JSON record IntegrationSettings.json.
// Paths are relative to the root, use "/" and carry no extension; the kind of the lookup picks
// the extension.
//
// Contract:
// - Identity: a lookup returns the same object every time, and objects live as long as the
//   Assets instance (scene loads never unload them), so callers may keep the pointers.
// - A missing or malformed file gives one error line naming the file and the problem (once per
//   path and kind, however often it is looked up) and a nullptr. A parse error names the byte
//   offset and the kind of error, never the bytes themselves (settings files hold keys).
// - Assets added in memory (AddText, AddSprite, AddJson) hide files at the same path. Adding at
//   a path already looked up updates that same object in place.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Log.h"

namespace engine {

struct TextAsset {
  std::string path;
  std::string text;  // the file's bytes as they are: "\r\n" line ends stay
};

struct Sprite {
  std::string path;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;       // width * height * 4 bytes, top row first
  mutable uint32_t textureId = 0;  // filled in by the renderer on first use; 0 = not uploaded
};

class Assets {
 public:
  // An empty root means in-memory assets only.
  Assets(std::string root, Log& log);
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  const std::string& Root() const;

  const TextAsset* Text(std::string_view path);
  const Sprite* GetSprite(std::string_view path);
  const nlohmann::json* Json(std::string_view path);

  // One entry per asset under the folder and its subfolders, sorted by path (file name with its
  // extension): a sprite, or a nullptr for an asset that is not a sprite or did not load.
  // Hidden files (a name starting with ".") are not assets.
  std::vector<const Sprite*> SpritesUnder(std::string_view folder);

  // A sprite added in memory at path, or nullptr: no file is read and nothing is logged. For code
  // that draws its own sprites once and reuses them across scene loads.
  const Sprite* AddedSprite(std::string_view path) const;

  // Logs a problem found in an asset's content (an error unless told otherwise), once per run:
  // the same message again (a scene built anew reads the same faulty asset again) is not logged.
  // True when it logged.
  bool ReportProblem(const std::string& message, LogType type = LogType::Error);

  void AddText(std::string_view path, std::string text);
  // The decoders that file lookups use, on bytes in memory. Null on failure, with the reason in
  // error; nothing is logged.
  static std::unique_ptr<Sprite> DecodeSprite(std::string_view bytes, std::string& error);
  static std::unique_ptr<nlohmann::json> ParseJson(std::string_view bytes, std::string& error);

  void AddSprite(std::string_view path, int width, int height, std::vector<uint8_t> rgba);
  void AddJson(std::string_view path, const nlohmann::json& value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
