// peak_memory FILE: how much the peak resident size of this process grows
// while TYAMLFile loads FILE, as a multiple of the file size. Run once per
// file in a fresh process, so that nothing else has raised the peak before.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/yaml_file.h"

namespace {

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: peak_memory FILE\n");
    return 2;
  }
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  const long before = PeakKilobytes();
  zkv::TYAMLFile file;
  const int code = file.LoadFromFile(argv[1]);
  const long peak = PeakKilobytes() - before;
  const long held = CurrentKilobytes();
  std::printf("{\"bytes\": %ju, \"load_code\": %d, \"peak_growth_kb\": %ld, \"resident_after_kb\": %ld, "
              "\"peak_ratio\": %.2f}\n",
              static_cast<std::uintmax_t>(bytes), code, peak, held, peak * 1024.0 / static_cast<double>(bytes));
  return code == 0 ? 0 : 1;
}
