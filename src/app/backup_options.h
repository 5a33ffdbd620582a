// Where the window keeps its backups and how many per device: section
// [Backups] of options.conf (Folder=, Keep=), the store's defaults for
// whatever is missing or unusable.
#pragma once

#include "app/ini_file.h"
#include "compare/backup_store.h"

namespace zkv::app {

compare::TBackupSettings ReadBackupSettings(const TIniFile& options);

}  // namespace zkv::app
