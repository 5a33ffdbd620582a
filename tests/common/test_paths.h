// Where the tests find the checkout and the programs they run. The paths are
// compiled into one generated file per test program (test_paths.cpp.in), not
// into every test, so that a compiler cache serves a clone at another path.
#pragma once

namespace zkv::test_paths {
const char* SourceDir();
const char* CliPath();
const char* DevsimPath();
}  // namespace zkv::test_paths

#define ZKV_SOURCE_DIR (::zkv::test_paths::SourceDir())
#define ZKV_CLI_PATH (::zkv::test_paths::CliPath())
#define ZKV_DEVSIM_PATH (::zkv::test_paths::DevsimPath())
