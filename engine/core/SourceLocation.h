#pragma once

// engine::SourceLocation is std::source_location where the standard library has it. clang++ 14
// with libstdc++ 12 does not: the library's version needs a compiler builtin that clang only
// gained in version 15. There the same interface comes from the builtins clang 14 does have;
// its function_name() is the bare name ("GetTime") rather than the full signature.
//
// As with the standard one, take it as a defaulted parameter
// (`SourceLocation where = SourceLocation::current()`) to learn the caller's place.

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace engine {

#if defined(__cpp_lib_source_location)

using SourceLocation = std::source_location;

#else

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN()) noexcept {
    SourceLocation s;
    s.file_ = file;
    s.function_ = function;
    s.line_ = line;
    s.column_ = column;
    return s;
  }
  constexpr SourceLocation() noexcept = default;

  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
  unsigned column_ = 0;
};

#endif

}  // namespace engine
