// What safe sending costs before anything goes out:
// - BM_ChangeSet: BuildChangeSet of a 20,000-node configuration against a
//   copy with 100 values changed throughout (target: at most 50 ms).
// - BM_TextsOf: the bytes a loaded configuration of that size would be sent as.
// - BM_BackupSent: TBackupStore::Store of a 2 MB configuration into a device
//   folder that already holds its 100 backups (the oldest removed each time;
//   target: at most 100 ms).
// - BM_BackupUnchangedDownload: the same download again, compared with the
//   newest backup and not stored.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "compare/backup_store.h"
#include "compare/change_set.h"
#include "compare/configuration_texts.h"
#include "config_generator.h"
#include "model/yaml_file.h"
#include "protocol/configuration_set.h"
#include "protocol/quiet_configuration_view.h"

namespace {

namespace fs = std::filesystem;
using zkv::compare::TBackupKind;
using zkv::compare::TBackupSettings;
using zkv::compare::TBackupStore;
using zkv::compare::TConfigurationTexts;

// About 20,000 nodes: the generated sections hold a comment every 44 lines.
constexpr std::size_t kChangeSetLines = 22500;
constexpr std::size_t kChangedValues = 100;
// Two files of about 1 MB each.
constexpr std::size_t kBackupLinesPerFile = 47000;
constexpr zkv::compare::TMacAddress kMac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// `text` with `count` of its "mtu: 1500" values, spread over the whole text, set to 1400.
std::string ChangeValues(std::string text, std::size_t count) {
  constexpr std::string_view kFrom = "mtu: 1500";
  std::vector<std::size_t> at;
  for (std::size_t p = text.find(kFrom); p != std::string::npos; p = text.find(kFrom, p + 1)) at.push_back(p);
  for (std::size_t i = 0; i < count && i < at.size(); ++i) {
    text.replace(at[i * at.size() / count] + kFrom.size() - 4, 4, "1400");
  }
  return text;
}

std::size_t CountNodes(const std::string& text) {
  zkv::TYAMLFile file;
  file.LoadFromText(text, "devices.yaml");
  std::size_t nodes = 0;
  for (const zkv::TText& path : file.PathList()) nodes += file.FindNode(path.view()) != nullptr ? 1 : 0;
  return nodes;
}

void BM_ChangeSet(benchmark::State& state) {
  TConfigurationTexts before;
  before.files.push_back({"devices.yaml", zkv::bench::GenerateConfig(kChangeSetLines)});
  TConfigurationTexts after = before;
  after.files[0].bytes = ChangeValues(after.files[0].bytes, kChangedValues);
  std::size_t parameters = 0;
  for (auto _ : state) {
    const zkv::compare::TChangeSet changes = zkv::compare::BuildChangeSet(before, after, {});
    parameters = changes.parameters.size();
    benchmark::DoNotOptimize(changes.files.data());
  }
  if (parameters != kChangedValues) state.SkipWithError("the change set does not hold the 100 changed values");
  state.counters["nodes"] = static_cast<double>(CountNodes(before.files[0].bytes));
  state.counters["changed"] = static_cast<double>(parameters);
}
BENCHMARK(BM_ChangeSet)->Unit(benchmark::kMillisecond);

struct BackupFixture {
  fs::path root = fs::temp_directory_path() / ("zkv-bench-compare-" + std::to_string(::getpid()));
  std::size_t bytes = 0;
  zkv::TQuietConfigurationView view;
  zkv::TConfigurationSet set;

  BackupFixture() {
    fs::create_directories(root / "source");
    for (int i = 0; i < 2; ++i) {
      const std::string text = zkv::bench::GenerateConfig(kBackupLinesPerFile);
      std::ofstream(root / "source" / ("part" + std::to_string(i) + ".yaml"), std::ios::binary)
          .write(text.data(), static_cast<std::streamsize>(text.size()));
      bytes += text.size();
    }
    std::ofstream(root / "source" / "configurator.yaml", std::ios::binary) << "configurator:\n  scripts:\n";
    set.LoadFolder(root / "source", view);
  }
  ~BackupFixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

BackupFixture& Shared() {
  static BackupFixture fixture;
  return fixture;
}

void BM_TextsOf(benchmark::State& state) {
  zkv::TQuietConfigurationView view;
  zkv::TConfigurationSet set;
  const fs::path folder = Shared().root / "texts";
  fs::create_directories(folder);
  std::ofstream(folder / "devices.yaml", std::ios::binary) << zkv::bench::GenerateConfig(kChangeSetLines);
  set.LoadFolder(folder, view);
  for (auto _ : state) {
    const TConfigurationTexts texts = zkv::compare::TextsOf(set);
    benchmark::DoNotOptimize(texts.files.data());
  }
}
BENCHMARK(BM_TextsOf)->Unit(benchmark::kMillisecond);

void BM_BackupSent(benchmark::State& state) {
  BackupFixture& f = Shared();
  TBackupStore store(TBackupSettings{f.root / "backups-sent", 100});
  auto now = std::chrono::system_clock::now();
  for (int i = 0; i < 100; ++i) store.Store(kMac, TBackupKind::Sent, f.set, now += std::chrono::seconds(1));
  for (auto _ : state) {
    if (!store.Store(kMac, TBackupKind::Sent, f.set, now += std::chrono::seconds(1)).written) {
      state.SkipWithError("no backup written");
    }
  }
  if (store.List().size() != 100) state.SkipWithError("more than 100 backups kept");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
  state.SetLabel(std::to_string(f.bytes) + " bytes");
}
BENCHMARK(BM_BackupSent)->Unit(benchmark::kMillisecond);

void BM_BackupUnchangedDownload(benchmark::State& state) {
  BackupFixture& f = Shared();
  TBackupStore store(TBackupSettings{f.root / "backups-download", 100});
  auto now = std::chrono::system_clock::now();
  store.Store(kMac, TBackupKind::Downloaded, f.set, now);
  for (auto _ : state) {
    if (!store.Store(kMac, TBackupKind::Downloaded, f.set, now += std::chrono::seconds(1)).unchanged) {
      state.SkipWithError("an unchanged download was stored again");
    }
  }
}
BENCHMARK(BM_BackupUnchangedDownload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
