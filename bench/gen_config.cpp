// gen_config LINES FILE: writes the benchmark configuration of LINES lines.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config_generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_config LINES FILE\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long lines = std::strtoull(argv[1], &end, 10);
  // Refuses text without leading digits, trailing characters as in "20k", and zero.
  if (end == argv[1] || *end != '\0' || lines == 0) {
    std::fprintf(stderr, "gen_config: LINES must be a positive number\n");
    return 2;
  }
  const std::string text = zkv::bench::GenerateConfig(lines);
  // Binary mode keeps the LF line ends unchanged on every platform.
  std::ofstream out(argv[2], std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so the test below also catches a write that fails only at this
  // point.
  out.close();
  if (!out) {
    std::fprintf(stderr, "gen_config: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
