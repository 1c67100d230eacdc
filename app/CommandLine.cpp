/*
 * Turns the argument list into an Options value and an error text. ParseCommandLine walks the
 * arguments in order, has the small parsers check number, size and inset texts before they are
 * used, and returns at the first bad argument. Rules that tie two options together wait until the
 * whole list is read, so they hold in whatever order the options come. Callers must look at the
 * error first: when it is set, the options may be only partly filled in.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

namespace gridiron {

namespace {
// from_chars skips no leading space, takes no plus sign and reports overflow through ec. Comparing
// p with the end refuses leftover text: "12" passes, while "", " 12" and "12x" fail. On failure
// out may still have changed ("12x" leaves 12), so callers use it only after a true result.
bool ParseLong(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
  // strtod follows the C locale, which the program never changes from "C".
  if (s.empty()) return false;
  // strtod sets end to the first character it did not use, so "0.5s" fails here. It also takes
  // "inf" and "nan", which is why the range checks are left to the callers.
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

bool ParseSize(const std::string& s, int& w, int& h) {
  // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2", which
  // ParseLong refuses. w and h are written only once both halves have passed, so a bad size leaves
  // the defaults in place.
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!ParseLong(s.substr(0, x), a) || !ParseLong(s.substr(x + 1), b)) return false;
  // The range is checked while the numbers are still long long, so the casts to int below cannot
  // cut anything off.
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}
// "top,bottom" in pixels.
bool ParseInsets(const std::string& s, int& top, int& bottom) {
  size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!ParseLong(s.substr(0, comma), a) || !ParseLong(s.substr(comma + 1), b)) return false;
  // Unlike a size, an inset may be 0: "80,0" is a notch with no bar at the bottom.
  if (a < 0 || b < 0 || a > 4096 || b > 4096) return false;
  top = static_cast<int>(a);
  bottom = static_cast<int>(b);
  return true;
}
// Hands back the result it was given, so that a caller can set the message and leave in one
// statement.
ParseResult& Fail(ParseResult& r, std::string message) {
  r.error = std::move(message);
  return r;
}
}  // namespace

const char* UsageText() {
  return "usage: gridiron [--headless] [--frames N] [--fixed-dt S] [--seed N] [--data-dir DIR]\n"
         "                [--screenshot FILE] [--size WxH] [--autoplay] [--matches N] [--log FILE]\n"
         "                [--report FILE] [--ad-fill P] [--ad-delay S] [--fps] [--offline] [--take-ball]\n"
         "                [--soak] [--press-back-at FRAME]... [--mute] [--safe-area TOP,BOTTOM]\n"
         "                [--record FILE | --replay FILE] [--inspect] [--inspect-tab NAME] [--overdraw]\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Option names as they were met, for the --replay check at the end. Values do not get in,
  // because value() steps over them: "--log --seed" records only "--log".
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    given.push_back(a);
    // Takes the next argument as the value whatever it looks like, and moves i on so that the loop
    // does not read it again as an option. When there is none it sets the error itself, and the
    // callers just return.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--fps") {
      o.fps = true;
    } else if (a == "--overdraw") {
      o.overdraw = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--take-ball") {
      o.takeBall = true;
    } else if (a == "--soak") {
      o.soak = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--inspect") {
      o.inspect = true;
    } else if (a == "--inspect-tab") {
      // Naming a tab opens the inspector too, so --inspect need not be given as well.
      if (!value(o.inspectTab)) return r;
      o.inspect = true;
    } else if (a == "--record") {
      if (!value(o.record)) return r;
      if (o.record.empty()) return Fail(r, "--record wants a file name");
    } else if (a == "--replay") {
      if (!value(o.replay)) return r;
      if (o.replay.empty()) return Fail(r, "--replay wants a file name");
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the list still sets an error beside
      // the help flag.
      o.help = true;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v)) return r;
      if (!ParseLong(v, n) || n < 0) return Fail(r, "--frames wants a whole number >= 0, not '" + v + "'");
      o.frames = n;
    } else if (a == "--fixed-dt") {
      double d = 0;
      if (!value(v)) return r;
      // A NaN fails every comparison, so !(d > 0.0) refuses it where d <= 0.0 would let it
      // through.
      if (!ParseDouble(v, d) || !(d > 0.0) || d > 1.0)
        return Fail(r, "--fixed-dt wants seconds in (0, 1], not '" + v + "'");
      o.fixedDt = d;
    } else if (a == "--seed") {
      long long n = 0;
      if (!value(v)) return r;
      // Read as a signed number, so seeds end at the largest int64_t; a recording's header takes
      // the same range.
      if (!ParseLong(v, n) || n < 0) return Fail(r, "--seed wants a whole number >= 0, not '" + v + "'");
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
      if (o.dataDir.empty()) return Fail(r, "--data-dir wants a directory");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
      if (o.screenshot.empty()) return Fail(r, "--screenshot wants a file name");
    } else if (a == "--size") {
      if (!value(v)) return r;
      if (!ParseSize(v, o.width, o.height))
        return Fail(r, "--size wants WxH in pixels, like 540x960, not '" + v + "'");
    } else if (a == "--safe-area") {
      if (!value(v)) return r;
      if (!ParseInsets(v, o.safeTop, o.safeBottom))
        return Fail(r, "--safe-area wants the top and bottom insets in pixels, like 80,40, not '" + v + "'");
    } else if (a == "--matches") {
      long long n = 0;
      if (!value(v)) return r;
      if (!ParseLong(v, n) || n < 1 || n > 1000000)
        return Fail(r, "--matches wants a whole number >= 1, not '" + v + "'");
      o.matches = static_cast<int>(n);
    } else if (a == "--log") {
      if (!value(o.logFile)) return r;
    } else if (a == "--report") {
      if (!value(o.report)) return r;
    } else if (a == "--ad-fill") {
      if (!value(v)) return r;
      // Written as "not inside" so that a NaN ("nan" is a number to strtod) is refused too.
      if (!ParseDouble(v, o.adFill) || !(o.adFill >= 0.0 && o.adFill <= 1.0))
        return Fail(r, "--ad-fill wants a fill rate from 0 to 1, not '" + v + "'");
    } else if (a == "--press-back-at") {
      long long n = 0;
      if (!value(v)) return r;
      if (!ParseLong(v, n) || n < 1)
        return Fail(r, "--press-back-at wants a frame number >= 1, not '" + v + "'");
      // May be given several times; the frames are kept in the order given, not sorted.
      o.pressBackAt.push_back(n);
    } else if (a == "--ad-delay") {
      if (!value(v)) return r;
      if (!ParseDouble(v, o.adDelay) || !(o.adDelay >= 0.0 && o.adDelay <= 600.0))
        return Fail(r, "--ad-delay wants seconds from 0 to 600, not '" + v + "'");
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // These checks do not return, so the last one that fails gives the message: "--matches 3 --soak"
  // without --autoplay reports --soak. matches is above 0 only when the option was given, as its
  // default is -1.
  if (o.matches > 0 && !o.autoplay) r.error = "--matches only makes sense with --autoplay";
  if (o.takeBall && !o.autoplay) r.error = "--take-ball only makes sense with --autoplay";
  if (o.soak && !o.autoplay) r.error = "--soak only makes sense with --autoplay";
  if (o.inspect && o.headless) r.error = "--inspect needs a window or --screenshot, not --headless";
  if (o.overdraw && o.headless) r.error = "--overdraw needs a window or --screenshot, not --headless";
  // Goes by the names given and not by the values in o: "--ad-fill 1" leaves the same value as no
  // option at all, but is refused all the same.
  if (!o.replay.empty()) {
    // The recording decides what plays; these would only make the replay differ from it.
    for (const char* clash : {"--record", "--autoplay", "--seed", "--frames", "--fixed-dt", "--ad-fill",
                              "--ad-delay", "--offline", "--size", "--press-back-at", "--safe-area"})
      if (std::find(given.begin(), given.end(), clash) != given.end())
        r.error = std::string("--replay takes the run from the recording; drop ") + clash;
  }
  return r;
}

}  // namespace gridiron
