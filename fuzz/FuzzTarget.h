#pragma once

// Every harness here defines the one entry point below. Built with -fsanitize=fuzzer it is driven
// by libFuzzer; built against ReplayMain.cpp it runs a fixed set of inputs once (the ordinary
// test tree replays the seed corpora that way, so the harnesses keep building and running).
//
// An input must never crash, hang or trip a sanitizer; a harness aborts on any other fault it
// can see (a script hook that failed), so that libFuzzer keeps that input too.

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
