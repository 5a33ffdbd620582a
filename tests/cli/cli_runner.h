// Runs the zkv-cli binary the way a user does and captures what it prints.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zkv::cli::testing {

struct CliRun {
  int exitCode = -1;
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
  // Standard output parsed as JSON (fails the test when it is not JSON).
  nlohmann::json Json() const;
};

// Runs zkv-cli with `args`; each argument is passed as one word.
CliRun RunCli(const std::vector<std::string>& args);

// A fresh folder for the fixtures of one test, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes `bytes` to `name` inside the folder and returns the full path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The named nodes of a dump's "Roots" by Path (roots, whose Path is empty, by
// Name); the first node in document order wins. Comment and empty-line nodes
// have no name and are left out.
std::map<std::string, nlohmann::json> NodesByPath(const nlohmann::json& roots);

// Names the cases of a parameterised test after their `name` field.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

}  // namespace zkv::cli::testing
