#pragma once

// What the crash writer stores for generation g, shared by the writer and the test that checks
// it: INT_KEYS ints all equal to g, a string whose length and text depend on g, and a key that
// exists only on odd generations (so every flush also carries a delete or an insert).

#include <string>

namespace crashtrial {

constexpr int INT_KEYS = 20;

inline std::string IntKey(int i) { return "int" + std::to_string(i); }
inline const char* STRING_KEY = "text";
inline const char* ODD_KEY = "odd";

inline std::string Text(int generation) {
  return "generation " + std::to_string(generation) + " " +
         std::string(static_cast<size_t>(50 + generation % 700), static_cast<char>('a' + generation % 26));
}

}  // namespace crashtrial
