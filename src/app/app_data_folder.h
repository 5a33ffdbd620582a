// Where the window reads options.conf and its language files. A build tree,
// or a folder copied as a whole, keeps them beside the program; an
// installation keeps the program in PREFIX/bin and them in
// PREFIX/share/zkv-configurator, where arch-independent files belong.
#pragma once

#include <filesystem>

namespace zkv::app {

// `programFolder` itself when it holds options.conf or a lang folder (an
// administrator's files beside the program win), else the installation's
// share folder when that exists, else `programFolder`.
std::filesystem::path FindAppDataFolder(const std::filesystem::path& programFolder);

}  // namespace zkv::app
