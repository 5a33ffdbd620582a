// TWindowTexts: the main window's own questions and notices (section
// "Messages" of a language file), each with its key and Russian default, and
// the locale whose translations Qt's own texts (the standard buttons) take.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/ini_file.h"

namespace zkv::app {

struct TWindowTexts {
  // Unapplied edits of the parameter panel, asked where they would be lost:
  // moving to another node, a save or Save and Apply, Exit, and a close or
  // load that replaces the configuration.
  std::string PendingEditsNode;
  std::string PendingEditsSave;
  std::string PendingEditsExit;
  std::string PendingEditsLeave;
  // Applied changes neither sent to the device nor saved, before Exit or a
  // load or close would drop them; and the caption of the box's send button.
  std::string UnsavedWorkQuestion;
  std::string UnsavedWorkSend;
  // An object whose name is already there was not added.
  std::string ObjectExists;
  // The login box was answered after the device's configuration had gone.
  std::string NotDeviceConfiguration;
  // The Configuration menu's list of recently opened folders and projects,
  // and what is said when a folder or file to open is gone.
  std::string RecentMenu;
  std::string PathNotFound;
  // The device list's export: the menu item, the chooser's filter and a
  // failed write.
  std::string ExportList;
  std::string ExportListFilter;
  std::string ExportListFailed;
  // The hint inside the tree's filter box.
  std::string TreeFilter;
  // The status bar's button that stops waiting for a download.
  std::string CancelDownload;
  // Before an object is deleted: %1 its caption in the tree, %2 how many
  // parameters go with it.
  std::string DeleteObjectQuestion;
  // The device confirmed Save and Apply (the time follows), and the offer
  // to download what it now has.
  std::string ConfigurationApplied;
  std::string DownloadAgainQuestion;
  // The change set shown before Save and Apply sends anything.
  std::string ChangeSetCaption;
  std::string ChangeSetParametersTab;
  std::string ChangeSetTextTab;
  std::string ChangeSetFileColumn;
  std::string ChangeSetParameterColumn;
  std::string ChangeSetOldColumn;
  std::string ChangeSetNewColumn;
  std::string ChangeSetAdded;
  std::string ChangeSetRemoved;
  std::string ChangeSetChanged;
  std::string ChangeSetSummary;  // "%1" parameters, "%2" files
  std::string ChangeSetNothing;
  std::string ChangeSetRulesNotSent;
  std::string ChangeSetErrors;
  std::string ChangeSetSend;
  std::string ChangeSetSendAnyway;
  std::string ChangeSetCancel;
  // A backup that could not be written before a send, and why.
  std::string SendWithoutBackup;
  std::string BackupNotWritten;
  std::string DownloadBackupFailed;
  // Why no backup could be named: the device gave no MAC the tool can read.
  std::string BackupNoMac;
  // The list of a device's backups and what choosing one asks.
  std::string RestoreMenuItem;
  std::string RestoreCaption;
  std::string RestoreTimeColumn;
  std::string RestoreKindColumn;
  std::string RestoreSizeColumn;
  std::string RestoreDiffersColumn;
  std::string RestoreKindDownloaded;
  std::string RestoreKindSent;
  std::string RestoreDamaged;
  std::string RestoreLoad;
  std::string RestoreNone;
  std::string RestoreOtherDevice;
  // The save dialog with nothing loaded, and with no path given (%1: the
  // caption of its path button).
  std::string NothingToSave;
  std::string SavePathMissing;
  // Where the debug log was saved (%1: its path).
  std::string DebugLogSaved;
  // "ru", "en", ...: Qt's translations for it are loaded ("en" needs none).
  std::string Locale;
};

struct TWindowTextRow {
  std::string_view key;
  std::string_view defaultText;
  std::string TWindowTexts::*text;
};

std::span<const TWindowTextRow> WindowTextRows();

// Every text from section "Messages" of `file`, its default where missing.
TWindowTexts ReadWindowTexts(const TIniFile& file);

}  // namespace zkv::app
