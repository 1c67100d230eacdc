#pragma once

// A bug report as a directory a tester attaches to a ticket: <data dir>/bugs/<UTC time>/ with
//   recording.jsonl   the run so far, replayable with --replay
//   log.txt           the log's last lines (as many as the log keeps)
//   report.json       what --report would write now
//   screenshot.png    the frame on screen, when the run draws
//
// The player's name and the SDK keys never go in: the recording and the log do not hold them to
// begin with, and every text file is scrubbed of them once more before it is written, in case a
// line somewhere quotes one. Labels showing the name are blanked for the captured frame.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace gridiron {

// What must never be in a bug report: the player's name (when they gave one) and the keys of
// the SDKs the publisher layer was started with. Short or default names are left out, as
// scrubbing them would garble every line.
std::vector<std::string> BugReportSecrets(engine::Engine& engine);

// Replaces every occurrence of each secret with "(hidden)".
std::string Scrub(std::string text, const std::vector<std::string>& secrets);

// Writes the bundle; saveScreenshot (may be empty) writes the PNG to the path it is given.
// Returns the bundle's directory, or an empty string (with a log line saying why).
std::string WriteBugBundle(engine::Engine& engine, const std::string& recording,
                           const std::function<bool(const std::string& path)>& saveScreenshot);

// Sets every label that shows the player's name to the default name and returns a function
// that puts them back: the screenshot is taken in between.
std::function<void()> HideNameOnScreen(engine::Engine& engine);

}  // namespace gridiron
