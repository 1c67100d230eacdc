#include "engine/core/Assets.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* TEXT_EXT = ".txt";
constexpr const char* SPRITE_EXT = ".png";
constexpr const char* JSON_EXT = ".json";
// Larger than any sprite the game draws, and than the 2048 that every OpenGL ES 3 device takes.
constexpr int MAX_SPRITE_SIDE = 4096;

// An entry is made by the first lookup or add of a path and is never removed, so a pointer
// handed out stays valid. obj is null when the lookup failed (and that was logged).
template <typename T>
struct Entry {
  std::unique_ptr<T> obj;
  bool inMemory = false;
};

bool ValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

// Reads a whole file; on failure returns false and the reason.
bool ReadFile(const fs::path& file, std::string& bytes, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    error = "it is a directory";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "read error";
    return false;
  }
  bytes = std::move(buffer).str();
  return true;
}

// What went wrong in a parse, without the input: the library's message quotes the last token it
// read, and a settings file cut inside a string would put part of a key into the log.
std::string ParseErrorKind(const nlohmann::json::parse_error& e) {
  std::string_view what = e.what();
  for (const char* tail : {"; last read", "; expected"}) {
    const size_t at = what.find(tail);
    if (at != std::string_view::npos) what = what.substr(0, at);
  }
  // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error while ..."
  const size_t colon = what.find(": ");
  if (colon != std::string_view::npos) what = what.substr(colon + 2);
  // Only the library's own words are kept: any quote that is left may hold input.
  const size_t quote = what.find_first_of("'\"");
  if (quote != std::string_view::npos) what = what.substr(0, quote);
  while (!what.empty() && (what.back() == ' ' || what.back() == '-' || what.back() == ';'))
    what.remove_suffix(1);
  return what.empty() ? "parse error " + std::to_string(e.id) : std::string(what);
}

}  // namespace

struct Assets::Impl {
  std::string root;
  Log& log;
  std::map<std::string, Entry<TextAsset>, std::less<>> texts;
  std::map<std::string, Entry<Sprite>, std::less<>> sprites;
  std::map<std::string, Entry<nlohmann::json>, std::less<>> jsons;
  std::set<std::string, std::less<>> reportedPaths;    // invalid paths already logged
  std::set<std::string, std::less<>> reportedFolders;  // empty folders already logged
  std::set<std::string, std::less<>> reportedProblems;

  Impl(std::string r, Log& l) : root(std::move(r)), log(l) {}

  fs::path FileOf(std::string_view path, const char* ext) const {
    return fs::path(root) / (std::string(path) + ext);
  }

  // Checks the path and, when it is bad, logs that once.
  bool CheckPath(std::string_view path) {
    if (ValidPath(path)) return true;
    if (reportedPaths.insert(std::string(path)).second)
      log.Error("Assets: invalid asset path '" + std::string(path) +
                "' (relative to the asset root, '/' between folders, no '.' or '..')");
    return false;
  }

  // Reads the file of a lookup; logs and returns false when it is missing or unreadable.
  bool ReadAsset(std::string_view kind, std::string_view path, const char* ext, std::string& bytes,
                 std::string& fileName) {
    if (root.empty()) {
      log.Error("Assets: missing " + std::string(kind) + " '" + std::string(path) +
                "': not added in memory and there is no asset root");
      return false;
    }
    const fs::path file = FileOf(path, ext);
    fileName = file.string();
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      log.Error("Assets: missing " + std::string(kind) + " '" + std::string(path) + "': no file " + fileName);
      return false;
    }
    std::string error;
    if (!ReadFile(file, bytes, error)) {
      log.Error("Assets: cannot read " + fileName + ": " + error);
      return false;
    }
    return true;
  }

  std::unique_ptr<TextAsset> LoadText(std::string_view path) {
    std::string bytes, fileName;
    if (!ReadAsset("text asset", path, TEXT_EXT, bytes, fileName)) return nullptr;
    return std::make_unique<TextAsset>(TextAsset{std::string(path), std::move(bytes)});
  }

  std::unique_ptr<Sprite> LoadSprite(std::string_view path) {
    std::string bytes, fileName;
    if (!ReadAsset("sprite", path, SPRITE_EXT, bytes, fileName)) return nullptr;
    std::string error;
    auto sprite = DecodeSprite(bytes, error);
    if (!sprite) {
      log.Error("Assets: cannot decode the sprite " + fileName + ": " + error);
      return nullptr;
    }
    sprite->path = std::string(path);
    return sprite;
  }

  std::unique_ptr<nlohmann::json> LoadJson(std::string_view path) {
    std::string bytes, fileName;
    if (!ReadAsset("JSON record", path, JSON_EXT, bytes, fileName)) return nullptr;
    std::string error;
    auto value = ParseJson(bytes, error);
    if (!value) log.Error("Assets: malformed JSON in " + fileName + " " + error);
    return value;
  }

  template <typename T, typename Loader>
  const T* Lookup(std::map<std::string, Entry<T>, std::less<>>& map, std::string_view path, Loader load) {
    auto it = map.find(path);
    if (it != map.end()) return it->second.obj.get();
    if (!CheckPath(path)) return nullptr;
    Entry<T>& entry = map[std::string(path)];
    entry.obj = load(path);
    return entry.obj.get();
  }

  // Adds or replaces an in-memory asset, keeping the object of an earlier lookup.
  template <typename T>
  void Add(std::map<std::string, Entry<T>, std::less<>>& map, std::string_view path, T value) {
    if (!CheckPath(path)) return;
    Entry<T>& entry = map[std::string(path)];
    entry.inMemory = true;
    if (entry.obj)
      *entry.obj = std::move(value);
    else
      entry.obj = std::make_unique<T>(std::move(value));
  }
};

std::unique_ptr<Sprite> Assets::DecodeSprite(std::string_view bytes, std::string& error) {
  // Sprites are PNG files. The decoder would take any format it knows by its content, and its
  // PNM reader runs past the end of the file on a large maximum value (found by the sprite
  // fuzzer): no other decoder is ever reached.
  static constexpr char PNG_SIGNATURE[] = "\x89PNG\r\n\x1a\n";
  if (bytes.substr(0, sizeof PNG_SIGNATURE - 1) !=
      std::string_view(PNG_SIGNATURE, sizeof PNG_SIGNATURE - 1)) {
    error = "not a PNG file";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The header is read first: a few bytes can claim an image of gigabytes, which the decoder
  // would allocate before it finds the data missing.
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                            &w, &h, &channels) &&
      (w > MAX_SPRITE_SIDE || h > MAX_SPRITE_SIDE)) {
    error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
            std::to_string(MAX_SPRITE_SIDE) + " on a side";
    return nullptr;
  }
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unknown image error";
    return nullptr;
  }
  // A header of 0 by 0 pixels still gets pixels from the decoder: no sprite has that.
  if (w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    error = "the image has no pixels (" + std::to_string(w) + "x" + std::to_string(h) + ")";
    return nullptr;
  }
  auto sprite = std::make_unique<Sprite>();
  sprite->width = w;
  sprite->height = h;
  sprite->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return sprite;
}

std::unique_ptr<nlohmann::json> Assets::ParseJson(std::string_view bytes, std::string& error) {
  auto value = std::make_unique<nlohmann::json>();
  try {
    *value = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::parse_error& e) {
    // Never the library's whole message: its "last read" quotes the input, which may hold a key.
    error = "at byte " + std::to_string(e.byte) + ": " + ParseErrorKind(e);
    return nullptr;
  } catch (const nlohmann::json::exception& e) {
    error = "(error " + std::to_string(e.id) + ")";
    return nullptr;
  }
  return value;
}

Assets::Assets(std::string root, Log& log) : impl_(std::make_unique<Impl>(std::move(root), log)) {}

Assets::~Assets() = default;

const std::string& Assets::Root() const { return impl_->root; }

const TextAsset* Assets::Text(std::string_view path) {
  return impl_->Lookup(impl_->texts, path, [this](std::string_view p) { return impl_->LoadText(p); });
}

const Sprite* Assets::GetSprite(std::string_view path) {
  return impl_->Lookup(impl_->sprites, path, [this](std::string_view p) { return impl_->LoadSprite(p); });
}

const nlohmann::json* Assets::Json(std::string_view path) {
  return impl_->Lookup(impl_->jsons, path, [this](std::string_view p) { return impl_->LoadJson(p); });
}

const Sprite* Assets::AddedSprite(std::string_view path) const {
  auto it = impl_->sprites.find(path);
  return it != impl_->sprites.end() && it->second.inMemory ? it->second.obj.get() : nullptr;
}

bool Assets::ReportProblem(const std::string& message, LogType type) {
  if (!impl_->reportedProblems.insert(message).second) return false;
  impl_->log.Write(type, message);
  return true;
}

void Assets::AddText(std::string_view path, std::string text) {
  impl_->Add(impl_->texts, path, TextAsset{std::string(path), std::move(text)});
}

void Assets::AddSprite(std::string_view path, int width, int height, std::vector<uint8_t> rgba) {
  Sprite sprite;
  sprite.path = std::string(path);
  sprite.width = width;
  sprite.height = height;
  sprite.rgba = std::move(rgba);
  impl_->Add(impl_->sprites, path, std::move(sprite));  // textureId back to 0: the pixels changed
}

void Assets::AddJson(std::string_view path, const nlohmann::json& value) {
  impl_->Add(impl_->jsons, path, nlohmann::json(value));
}

std::vector<const Sprite*> Assets::SpritesUnder(std::string_view folder) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  if (!folder.empty() && !impl_->CheckPath(folder)) return {};
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";

  // Every asset once, as (path without extension, extension), which sorts "A" before "A-B";
  // an in-memory asset and a file of the same name are one asset.
  std::set<std::pair<std::string, std::string>> assets;
  auto addMemory = [&](const auto& map, const char* ext) {
    for (const auto& [path, entry] : map)
      if (entry.inMemory && entry.obj && path.compare(0, prefix.size(), prefix) == 0)
        assets.emplace(path, ext);
  };
  addMemory(impl_->texts, TEXT_EXT);
  addMemory(impl_->sprites, SPRITE_EXT);
  addMemory(impl_->jsons, JSON_EXT);

  if (!impl_->root.empty()) {
    const fs::path rootPath(impl_->root);
    std::error_code ec;
    fs::recursive_directory_iterator it(rootPath / std::string(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const std::string leaf = it->path().filename().string();
      if (!leaf.empty() && leaf[0] == '.') {
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file(ec)) continue;
      const fs::path relative = it->path().lexically_relative(rootPath);
      fs::path stem = relative;
      stem.replace_extension();
      assets.emplace(stem.generic_string(), relative.extension().string());
    }
  }

  if (assets.empty() && impl_->reportedFolders.insert(prefix).second)
    impl_->log.Warning("Assets: no assets under the folder '" + std::string(folder) + "'");

  std::vector<const Sprite*> out;
  out.reserve(assets.size());
  for (const auto& [path, ext] : assets) out.push_back(ext == SPRITE_EXT ? GetSprite(path) : nullptr);
  return out;
}

}  // namespace engine
