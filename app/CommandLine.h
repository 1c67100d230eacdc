#pragma once

// The game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gridiron {

struct Options {
  bool headless = false;
  long long frames = -1;         // -1: run until quit (or until the matches are done)
  double fixedDt = -1.0;         // -1: real time (headless: 1/60)
  std::optional<uint64_t> seed;  // none: from the clock
  std::string dataDir;
  std::string screenshot;
  int width = 540;
  int height = 960;
  int safeTop = 0;     // pixels a notch covers at the top (--safe-area)
  int safeBottom = 0;  // and the system's bar at the bottom
  bool autoplay = false;
  int matches = -1;
  std::string logFile;
  std::string report;
  double adFill = 1.0;
  double adDelay = 1.0;
  bool fps = false;                    // the frame-time overlay from the first frame
  bool offline = false;                // reachability reports no network: the game's offline path
  bool takeBall = false;               // the bot watches the rewarded advert when it offers one
  bool soak = false;                   // the run fails on a play that never ends or a frame far too long
  std::vector<long long> pressBackAt;  // frames (from 1) that begin with a press of Back (Escape)
  bool mute = false;                   // no audio at all: no sound device is opened

  // Developer tools.
  std::string record;      // write the run's input to this file, to replay it
  std::string replay;      // play this recording back instead of taking input
  bool inspect = false;    // the developer inspector open from the first frame
  bool overdraw = false;   // show fragments per pixel instead of the picture, and log their mean
  std::string inspectTab;  // and showing this tab ("Match", "Scene", ...)

  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace gridiron
