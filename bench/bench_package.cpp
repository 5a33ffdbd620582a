// Packing and unpacking a configuration of 5 MB in 10 files, as zkv-cli does
// it (folder -> project file -> folder), and the zlib round trip a package
// makes over the network, at the best level.
// - BM_PackFolder: LoadFolder of the 10 files and SaveProject.
// - BM_UnpackProject: LoadProject and SaveAsFiles into a folder.
// - BM_CompressDecompress: CompressPackage + DecompressPackage of the
//   container (bytes per second counted once, on the container's size).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <unistd.h>

#include "config_generator.h"
#include "protocol/configuration_set.h"
#include "protocol/quiet_configuration_view.h"
#include "protocol/package_compression.h"
#include "protocol/package_reader.h"
#include "protocol/package_writer.h"

namespace {

namespace fs = std::filesystem;

// BM_UnpackProject compares the number of loaded files with this too. The source folder holds
// eleven yaml files, but configurator.yaml must not appear in Files(), so the count has to come
// out as the ten device files.
constexpr int kFiles = 10;
// About 512 KB per generated file: 10 files make the 5 MB configuration.
constexpr std::size_t kLinesPerFile = 23700;

// Built by Shared() on first use and kept until the program ends, so the benchmarks read the same
// source folder and project file. The process id in the folder name keeps two runs at the same
// time apart. `root` has to stay declared first, because the other paths are initialised from it.
struct Fixture {
  fs::path root = fs::temp_directory_path() / ("zkv-bench-package-" + std::to_string(::getpid()));
  fs::path source = root / "source";
  fs::path target = root / "target";
  fs::path project = root / "config.quilm";
  std::size_t bytes = 0;

  Fixture() {
    fs::create_directories(source);
    fs::create_directories(target);
    for (int i = 0; i < kFiles; ++i) {
      const std::string text = zkv::bench::GenerateConfig(kLinesPerFile);
      // The temporary stream closes at the end of this statement, so the file is complete before
      // LoadFolder reads it below. Binary mode leaves newlines untranslated, which keeps `bytes`
      // equal to what is written.
      std::ofstream(source / ("device" + std::to_string(i) + ".yaml"), std::ios::binary)
          .write(text.data(), static_cast<std::streamsize>(text.size()));
      bytes += text.size();
    }
    std::ofstream(source / "configurator.yaml", std::ios::binary) << "configurator:\n  scripts:\n";
    zkv::TQuietConfigurationView view;
    zkv::TConfigurationSet set;
    set.LoadFolder(source, view);
    zkv::SaveProject(set, project.string());
  }
  ~Fixture() {
    std::error_code ec;
    // This overload reports file system errors through `ec` instead of throwing; an exception
    // leaving a destructor would end the program.
    fs::remove_all(root, ec);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_PackFolder(benchmark::State& state) {
  Fixture& f = Shared();
  zkv::TQuietConfigurationView view;
  for (auto _ : state) {
    zkv::TConfigurationSet set;
    set.LoadFolder(f.source, view);
    // A true result means failure. The output is packed.quilm and not config.quilm, so the project
    // that the unpack and compression benchmarks read is not overwritten.
    if (zkv::SaveProject(set, (f.root / "packed.quilm").string())) state.SkipWithError("SaveProject failed");
  }
  // Throughput is based on the text of the device files; neither configurator.yaml nor the size of
  // the written project enters it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
  state.SetLabel(std::to_string(f.bytes) + " bytes in " + std::to_string(kFiles) + " files");
}
BENCHMARK(BM_PackFolder)->Unit(benchmark::kMillisecond);

// The two halves of a pack, to see where its time goes.
void BM_LoadFolder(benchmark::State& state) {
  Fixture& f = Shared();
  zkv::TQuietConfigurationView view;
  for (auto _ : state) {
    zkv::TConfigurationSet set;
    set.LoadFolder(f.source, view);
    benchmark::DoNotOptimize(set.Files().data());
  }
}
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond);

void BM_SaveProject(benchmark::State& state) {
  Fixture& f = Shared();
  zkv::TQuietConfigurationView view;
  zkv::TConfigurationSet set;
  // Loaded once, ahead of the timed loop, so that only SaveProject is measured.
  set.LoadFolder(f.source, view);
  for (auto _ : state) {
    if (zkv::SaveProject(set, (f.root / "packed.quilm").string())) state.SkipWithError("SaveProject failed");
  }
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_UnpackProject(benchmark::State& state) {
  Fixture& f = Shared();
  zkv::TQuietConfigurationView view;
  for (auto _ : state) {
    zkv::TConfigurationSet set;
    // The file count is looked at only if LoadProject reported no error.
    if (zkv::LoadProject(set, view, f.project.string()) || set.Files().size() != kFiles) {
      state.SkipWithError("LoadProject failed");
    }
    // Each pass writes into the same target folder, so from the second pass on it is no longer
    // empty.
    if (set.SaveAsFiles(f.target, true)) state.SkipWithError("SaveAsFiles failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_UnpackProject)->Unit(benchmark::kMillisecond);

void BM_CompressDecompress(benchmark::State& state) {
  Fixture& f = Shared();
  std::ifstream in(f.project, std::ios::binary);
  // The whole container is read before timing starts, so the loop does no disk work. The extra
  // parentheses around the first iterator keep this from being parsed as a function declaration.
  const std::string container((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  std::size_t packed = 0;
  for (auto _ : state) {
    const std::string compressed = zkv::CompressPackage(container);
    packed = compressed.size();
    // DecompressPackage fills `out`, so it must stay left of the size comparison. Only the length
    // is compared, not the content.
    if (zkv::DecompressPackage(compressed, zkv::kDefaultPackageLimit, out) != zkv::TDecompressResult::Ok ||
        out.size() != container.size()) {
      state.SkipWithError("round trip failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * container.size()));
  state.SetLabel(std::to_string(container.size()) + " -> " + std::to_string(packed) + " bytes");
}
BENCHMARK(BM_CompressDecompress)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
