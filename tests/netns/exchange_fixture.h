// The exchange tests' fixture: a device folder served by zkv-devsim and a
// folder for the tool, both removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "netns_test_util.h"

namespace zkv::netns {

namespace fs = std::filesystem;

inline constexpr const char* kMac = "02:00:00:00:00:01";
inline constexpr const char* kDevice = "ZKV-LM-D_mac-02:00:00:00:00:01";
inline const char* const kConfigFiles[] = {"network.yaml", "services.yaml", "system.yaml"};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Every file and folder below a folder, by its path relative to it, with its
// bytes (none for a folder) and modification time; empty when the folder is
// missing. Equal snapshots: nothing was written, added or removed there.
using TTreeSnapshot = std::map<std::string, std::pair<std::string, fs::file_time_type>>;

inline TTreeSnapshot Snapshot(const fs::path& folder) {
  TTreeSnapshot tree;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    tree[name] = {entry.is_directory() ? std::string() : ReadFile(entry.path()), fs::last_write_time(entry.path())};
  }
  return tree;
}

// The signature and header of a 32 x 320 PNG: all the tool looks at.
inline std::string IconStripHeader() {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\x01\x40\x08\x06\0\0\0\0\0\0\0", 33);
  return png + std::string("\0\0\0\0IEND\0\0\0\0", 12);
}

// A device's folder (the demo configuration, two device commands and an
// icon strip) and a folder for the tool, removed afterwards.
class ExchangeNetnsTest : public ::testing::Test {
 protected:
  ExchangeNetnsTest() {
    static int counter = 0;
    root = fs::temp_directory_path() / ("zkv-exchange-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root);
    device = root / "device";
    tool = root / "tool";
    fs::create_directories(device);
    // Every command the tests run keeps its backups here, never in the user's home.
    backups = root / "data/zkv-configurator/backups";
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    const fs::path demo = fs::path(ZKV_SOURCE_DIR) / "examples/demo";
    fs::copy_file(demo / "configurator.yaml", device / "configurator.yaml");
    // In the form the tool writes, so that files can be compared byte for byte.
    for (const char* name : kConfigFiles) {
      const TRunResult generated = Cli({"generate", (demo / name).string(), "--rules", (demo / "configurator.yaml").string()});
      EXPECT_EQ(generated.exitCode, 0) << generated.err;
      WriteFile(device / name, generated.out);
    }
    WriteFile(device / "commands.txt", "Restart service\tsystemctl restart zkv\nShow uptime\tuptime\n");
    WriteFile(device / "icons.png", IconStripHeader());
  }
  ~ExchangeNetnsTest() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  std::unique_ptr<TChildProcess> StartDevice(std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--config", device.string(), "--sender", "127.0.0.1", "--verbose"});
    return StartDevices(options);
  }

  static TRunResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), ZKV_CLI_PATH);
    return RunToEnd(args);
  }

  // Pulls into the tool's folder and changes the MTU there.
  void PullAndEdit() {
    const TRunResult pull = Cli({"pull", kDevice, "-o", tool.string()});
    ASSERT_EQ(pull.exitCode, 0) << pull.err;
    WriteFile(tool / "network.yaml", Replace(ReadFile(tool / "network.yaml"), "mtu: 1500", "mtu: 9000"));
  }

  fs::path root;
  fs::path device;
  fs::path tool;
  fs::path backups;  // the default backup folder of the commands run
};

}  // namespace zkv::netns
