// Stands in for xdg-open in tests: writes its argument count and arguments, each followed by a
// NUL byte, to the file named by GD_ARGV_RECORD, and exits 0.

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* out = std::getenv("GD_ARGV_RECORD");
  if (!out) return 2;
  std::FILE* f = std::fopen(out, "wb");
  if (!f) return 3;
  std::fprintf(f, "%d", argc);
  std::fputc('\0', f);
  for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
  return std::fclose(f) == 0 ? 0 : 4;
}
