// The language layer: every caption of the windows and the status texts of
// the device exchange, each with its key in a language file and its Russian
// default, and the functions that set them from a file.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/ini_file.h"
#include "protocol/exchange_texts.h"

class QWidget;

namespace zkv::app {

inline constexpr std::string_view kControlsSection = "Controls";
inline constexpr std::string_view kMessagesSection = "Messages";

// One caption of section "Controls". The same key may serve several rows,
// each with a default of its own.
struct TCaptionRow {
  std::string_view key;
  std::string_view defaultText;
  // objectName of the label, button, group box, menu or action; for a
  // dialog's row, empty names the dialog's own title.
  std::string_view target;
  // >= 0: a header column of the QTreeWidget `target`.
  int column = -1;
  // Read before `key` when set. The three load items share one key, so any
  // translation would show the folder and the project item alike; a file may
  // name each of them apart and older files still work.
  std::string_view preferredKey = {};
};

// One status text of section "Messages", kept in the exchange's texts.
struct TMessageRow {
  std::string_view key;
  std::string protocol::TExchangeTexts::*text;
};

// Main window controls, then its menu, in the order they are applied.
std::span<const TCaptionRow> MainControlCaptions();
std::span<const TCaptionRow> MainMenuCaptions();
// Hints (tool tips) of the main window's glyph-only buttons.
std::span<const TCaptionRow> MainHints();
// Keys "<dialog>" (its title) and "<dialog>.<control>", read when a dialog opens.
std::span<const TCaptionRow> DialogCaptions();
// Defaults are those of a default-constructed TExchangeTexts.
std::span<const TMessageRow> MessageTexts();

// Sets every caption of the main window's tables on the objects under
// `window` that carry the row's name, and every status text in `texts`. A
// row whose object is not there is skipped.
void ApplyLanguage(QWidget* window, const TIniFile& file, protocol::TExchangeTexts& texts);

// Sets the captions of the rows whose key is `prefix` or begins with
// `prefix` + "." on `dialog` and the controls inside it.
void ApplyDialogLanguage(QWidget* dialog, const TIniFile& file, std::string_view prefix);

// The question asked before unapplied edits of the parameter panel would be
// dropped by a move to another node (section "Messages"; the window's other
// questions are in window_texts.h).
inline constexpr std::string_view kPendingEditsKey = "PendingEditsQuestion";

// The caption a row takes from `file`: the preferred key, its key, or its default.
std::string CaptionText(const TIniFile& file, const TCaptionRow& row);

}  // namespace zkv::app
