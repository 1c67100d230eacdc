// The game's command line: the input is split into arguments at NUL bytes and newlines.

#include <string>
#include <vector>

#include "CommandLine.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (char c : fuzz::Bytes(data, size)) {
    if (c == '\0' || c == '\n')
      args.emplace_back();
    else
      args.back().push_back(c);
  }
  const gridiron::ParseResult r = gridiron::ParseCommandLine(args);
  // A good command line stays inside the ranges the program relies on.
  if (r.error.empty()) {
    const gridiron::Options& o = r.options;
    if (o.width < 16 || o.height < 16 || o.width > 16384 || o.height > 16384) __builtin_trap();
    if (!(o.adFill >= 0.0 && o.adFill <= 1.0) || !(o.adDelay >= 0.0 && o.adDelay <= 600.0)) __builtin_trap();
    if (o.fixedDt != -1.0 && !(o.fixedDt > 0.0 && o.fixedDt <= 1.0)) __builtin_trap();
  }
  return 0;
}
