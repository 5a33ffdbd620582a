// Whether the window was started only to tell its version. The answer must
// come before QApplication exists: on a machine without a display (a package
// check, a script over ssh) QApplication itself would fail.
#pragma once

namespace zkv::app {

// True when an argument before a "--" is "--version" or "-v", the spellings
// the window's command line offers.
bool AsksForVersion(int argc, const char* const* argv);

}  // namespace zkv::app
