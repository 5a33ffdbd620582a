// The language files a user can choose: every "*.lng" in the program's
// folder and its subfolders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zkv::app {

// The first entry of the language list. Its file is "Default.lng" in the
// program's folder, so that file sets the language at start-up.
inline constexpr const char* kDefaultLanguage = "Default";

struct TLanguageFile {
  std::string name;  // the file name without folder and ".lng"
  std::filesystem::path path;
};

// Every regular file whose name ends in ".lng" under `appDir`, the files of
// a folder before those of its subfolders, each folder in the order the file
// system lists it. Folders that cannot be read are passed over.
std::vector<TLanguageFile> FindLanguageFiles(const std::filesystem::path& appDir);

// The file of a language offered by `name`: `appDir`/`name`.lng.
std::filesystem::path LanguageFilePath(const std::filesystem::path& appDir, const std::string& name);

}  // namespace zkv::app
