/*
 * Walks the program's folder tree for language files and builds a language's path from its name.
 * File system failures arrive as error codes, so an unreadable folder only shortens the list.
 */
#include "app/language_files.h"

#include <system_error>

namespace zkv::app {
namespace {

constexpr std::string_view kExtension = ".lng";

void SearchFolder(const std::filesystem::path& folder, std::vector<TLanguageFile>& found) {
  namespace fs = std::filesystem;
  std::vector<fs::path> subfolders;
  std::error_code listError;
  for (fs::directory_iterator entry(folder, fs::directory_options::skip_permission_denied, listError);
       !listError && entry != fs::directory_iterator(); entry.increment(listError)) {
    std::error_code statError;
    // Links to folders are not followed: a link back up would never end.
    if (entry->is_directory(statError) && !entry->is_symlink(statError)) {
      subfolders.push_back(entry->path());
    } else if (entry->path().extension() == kExtension && entry->is_regular_file(statError)) {
      // Only the last extension goes: "a.b.lng" is offered as "a.b". The comparison is with case,
      // so "A.LNG" is not listed.
      found.push_back({entry->path().stem().string(), entry->path()});
    }
  }
  for (const auto& subfolder : subfolders) SearchFolder(subfolder, found);
}

}  // namespace

std::vector<TLanguageFile> FindLanguageFiles(const std::filesystem::path& appDir) {
  std::vector<TLanguageFile> found;
  SearchFolder(appDir, found);
  return found;
}

std::filesystem::path LanguageFilePath(const std::filesystem::path& appDir, const std::string& name) {
  // Appending the extension, not replacing one, keeps a name with a dot whole: "a.b" gives
  // "a.b.lng".
  return appDir / (name + std::string(kExtension));
}

}  // namespace zkv::app
