/*
 * Pairs language-file keys with default texts and target objects, and applies them to live Qt
 * objects. ApplyLanguage walks the main window's tables, while ApplyDialogLanguage picks dialog
 * rows by the prefix of their key. Both take the text from CaptionText and find their targets by
 * objectName, so renaming a widget without its row silently leaves it untranslated. Each run works
 * out every text afresh from the file or the default, so another language can be applied over an
 * earlier one.
 */
#include "app/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

namespace zkv::app {
namespace {

// Rows that end in a number set a header column of ListView1, counted from 0: "macclmn" with 1 is
// the second header. The others keep column -1 and set the object's own text. StatusBar1Panel0 is
// a label made in Tfmain::FormCreate, so it must exist before ApplyLanguage runs.
constexpr TCaptionRow kMainControls[] = {
    {"fndlbl", "Обнаруженные устройства:", "fndlbl"},
    {"loglbl", "Лог:", "loglbl"},
    {"lnglbl", "Язык:", "lnglbl"},
    {"logcb", "Включить лог", "logcb"},
    {"pthlbl", "Путь:", "pthlbl"},
    {"rfrshbtn", "Обнаружить", "rfrshbtn"},
    {"authgroupbox", "Авторизация:", "authgroupbox"},
    {"authlgnlbl", "Логин:", "authlgnlbl"},
    {"authpwdlbl", "Пароль:", "authpwdlbl"},
    {"authokbtn", "ОК", "authokbtn"},
    {"authcnclbtn", "Отмена", "authcnclbtn"},
    {"errgetlogbtn", "Получить лог", "errgetlogbtn"},
    {"errokbtn", "ОК", "errokbtn"},
    {"savebtn", "Сохранить и применить", "savebtn"},
    {"savelogbtn", "Сохранить лог", "savelogbtn"},
    {"clsbtn", "Выход", "clsbtn"},
    {"sndrlbl", "IP отправителя:", "sndrlbl"},
    {"dbglglbl", "Лог отладки:", "dbglglbl"},
    {"devclmn", "Устройство", "ListView1", 0},
    {"macclmn", "MAC-Адрес", "ListView1", 1},
    {"ipclmn", "IP-Адрес", "ListView1", 2},
    {"hostclmn", "Имя", "ListView1", 3},
    {"statuscapt", "Подсказка:", "StatusBar1Panel0"},
};

// The toolbar buttons show glyphs only: their hints are their words.
constexpr TCaptionRow kMainHints[] = {
    {"BitBtn7Hint", "Добавить объект", "BitBtn7"},
    {"BitBtn8Hint", "Удалить объект", "BitBtn8"},
    {"BitBtn9Hint", "Переименовать", "BitBtn9"},
    {"BitBtn4Hint", "Добавить параметр", "BitBtn4"},
    {"BitBtn6Hint", "Команды устройства", "BitBtn6"},
    {"BitBtn5Hint", "Применить", "BitBtn5"},
    {"UndoBtnHint", "Отменить (Ctrl+Z)", "UndoBtn"},
    {"RedoBtnHint", "Повторить (Ctrl+Shift+Z)", "RedoBtn"},
};

// The initialisers are positional, so a row with a preferred key has to spell out column -1 before
// it.
constexpr TCaptionRow kMainMenu[] = {
    {"ConfigMnItmStr", "Конфигурация", "ConfigMnItm"},
    {"ConfigLoadFilesMnItmStr", "Открыть конфигурацию", "ConfigLoadFilesMnItm"},
    {"ConfigLoadFilesMnItmStr", "Открыть файлы из папки", "LoadFilesMnItm", -1, "LoadFilesMnItmStr"},
    {"ConfigLoadFilesMnItmStr", "Открыть файл конфигурации", "LoadFileMnItm", -1, "LoadFileMnItmStr"},
    {"ConfigSaveFilesMnItmStr", "Сохранить текущую конфигурацию", "ConfigSaveFilesMnItm"},
    {"ConfigRecvFilesMnItmStr", "Выгрузить конфигурацию из ЛМ-Д", "ConfigRecvFilesMnItm"},
    {"ConfigSendFilesMnItmStr", "Загрузить конфигурацию в ЛМ-Д", "ConfigSendFilesMnItm"},
    {"ConfigCloseFilesMnItmStr", "Закрыть конфигурацию ", "ConfigCloseMnItm"},
    {"EditMnItmStr", "Правка", "EditMnItm"},
    {"UndoMnItmStr", "Отменить", "UndoMnItm"},
    {"RedoMnItmStr", "Повторить", "RedoMnItm"},
    {"NtWrkMnItmStr", "Сеть ", "NtWrkMnItm"},
    {"ConfigSndrIpMnItmStr", "Отправлять запросы с адреса: ", "ConfigSndrIpMnItm"},
    {"ProgrammMnItmStr", "Программа ", "ProgrammMnItm"},
    {"DebugMnItmStr", "Отладка ", "DebugMnItm"},
    {"DebugOnMnItmStr", "Включить отладку ", "DebugOnMnItm"},
    {"DebugOffMnItmStr", "Выключить отладку ", "DebugOffMnItm"},
    {"AboutMnItmStr", "О программе ", "AboutMnItm"},
};

// The part of a key before the dot must equal the prefix a caller passes, such as "ArrayEditFrm"
// from Tfmain. The control is found by the third value, not by the rest of the key.
constexpr TCaptionRow kDialogs[] = {
    {"SaveConfForm", "Сохранение ", ""},
    {"SaveConfForm.OKbtn", "Сохранить", "OKbtn"},
    {"SaveConfForm.CancelBtn", "Отмена", "CancelBtn"},
    {"SaveConfForm.RadioGroup1", "Параметры сохранения", "RadioGroup1"},
    {"SaveConfForm.rbAsProj", "Сохранить как проект Quilm", "rbAsProj"},
    {"SaveConfForm.rbAsFiles", "Сохранить как файлы YAML", "rbAsFiles"},
    {"SaveConfForm.chkSaveQuilmConfig", "Сохранить так-же файл правил конфигуратора", "chkSaveQuilmConfig"},
    {"SaveConfForm.ShowPathBtn", "Путь", "ShowPathBtn"},
    {"FeditList.btnSaveList", "Сохранить", "btnSaveList"},
    {"FeditList.btnCancelSaveList", "Отмена", "btnCancelSaveList"},
    {"RenameFrame.OKBtn", "Сохранить", "OKBtn"},
    {"RenameFrame.CancelBtn", "Отмена", "CancelBtn"},
    {"RenameFrame.TitleLbl", "Новое имя объекта", "TitleLbl"},
    {"ArrayEditFrm.TitleLbl", "Элементы списка", "TitleLbl"},
};

// A row holds a pointer to a member, so the same row can read the default from one TExchangeTexts
// and write the result into another.
const TMessageRow kMessages[] = {
    {"StatusWaitApply", &protocol::TExchangeTexts::StatusWaitApply},
    {"StatusWaitReboot", &protocol::TExchangeTexts::StatusWaitReboot},
    {"StatusWaitServiceRestart", &protocol::TExchangeTexts::StatusWaitServiceRestart},
    {"StatusErrOccured", &protocol::TExchangeTexts::StatusErrOccured},
    {"StatusNeedAuth", &protocol::TExchangeTexts::StatusNeedAuth},
    {"StatusAuthErrOccured", &protocol::TExchangeTexts::StatusAuthErrOccured},
    {"StatusRestServiceErrOccured", &protocol::TExchangeTexts::StatusRestServiceErrOccured},
    {"StatusTimeOutErrOccured", &protocol::TExchangeTexts::StatusTimeOutErrOccured},
    {"StatusWaitParams", &protocol::TExchangeTexts::StatusWaitParams},
};

// The size is passed along because a string_view need not end in a null character.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A negative column means the object's own text, and the casts find the setter that fits its type.
// An object of any other type is left unchanged.
void SetCaption(QObject* object, int column, const QString& text) {
  if (column >= 0) {
    // A column the list does not have is skipped rather than created.
    if (auto* tree = qobject_cast<QTreeWidget*>(object); tree && column < tree->columnCount())
      tree->headerItem()->setText(column, text);
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    // QAbstractButton covers push buttons, check boxes and radio buttons alike. A single "&" in
    // the text marks a shortcut key.
    button->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
    group->setTitle(text);
  } else if (auto* menu = qobject_cast<QMenu*>(object)) {
    // The title of a submenu is also the text of the entry that opens it.
    menu->setTitle(text);
  } else if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(text);
  }
}

void ApplyCaption(QWidget* root, const TIniFile& file, const TCaptionRow& row) {
  // An empty name would match every unnamed object below `root`.
  if (row.target.empty()) return;
  const QString text = ToQString(CaptionText(file, row));
  // The search goes through all depths but leaves out `root` itself, and every object that shares
  // the name gets the caption. It asks for QObject because menu actions are not widgets.
  for (QObject* object : root->findChildren<QObject*>(ToQString(row.target))) SetCaption(object, row.column, text);
}

}  // namespace

// The spans point at static tables, so callers may keep them for the whole run.
std::span<const TCaptionRow> MainControlCaptions() { return kMainControls; }
std::span<const TCaptionRow> MainMenuCaptions() { return kMainMenu; }
std::span<const TCaptionRow> MainHints() { return kMainHints; }
std::span<const TCaptionRow> DialogCaptions() { return kDialogs; }
std::span<const TMessageRow> MessageTexts() { return kMessages; }

std::string CaptionText(const TIniFile& file, const TCaptionRow& row) {
  // With only "ConfigLoadFilesMnItmStr=Open" in the file, the LoadFileMnItm row shows "Open";
  // adding "LoadFileMnItmStr=Open file" changes that row alone. HasKey tests presence, so a
  // preferred key with an empty value still wins.
  if (!row.preferredKey.empty() && file.HasKey(kControlsSection, row.preferredKey))
    return file.ReadString(kControlsSection, row.preferredKey, row.defaultText);
  return file.ReadString(kControlsSection, row.key, row.defaultText);
}

void ApplyLanguage(QWidget* window, const TIniFile& file, protocol::TExchangeTexts& texts) {
  for (const auto& table : {MainControlCaptions(), MainMenuCaptions()})
    for (const TCaptionRow& row : table) ApplyCaption(window, file, row);
  // Hints go to the tool tip and not through SetCaption, which would put words on buttons meant to
  // show a glyph.
  for (const TCaptionRow& row : MainHints()) {
    const QString hint = ToQString(CaptionText(file, row));
    for (QWidget* widget : window->findChildren<QWidget*>(ToQString(row.target))) widget->setToolTip(hint);
  }
  // A key the new file lacks falls back to the default, not to the text an
  // earlier language left behind.
  const protocol::TExchangeTexts defaults;
  // Only `texts` changes here; Tfmain::ApplyLanguageFrom hands it to a running exchange
  // afterwards.
  for (const TMessageRow& row : MessageTexts())
    texts.*row.text = file.ReadString(kMessagesSection, row.key, defaults.*row.text);
}

// For the prefix "SaveConfForm", 12 characters long, the key "SaveConfForm" sets the title and
// "SaveConfForm.OKbtn" has its dot at index 12, so it sets a control. The dot test keeps a prefix
// such as "Save" from matching either key, and the size test keeps the index in range.
void ApplyDialogLanguage(QWidget* dialog, const TIniFile& file, std::string_view prefix) {
  for (const TCaptionRow& row : DialogCaptions()) {
    const std::string_view key = row.key;
    if (key == prefix) {
      dialog->setWindowTitle(ToQString(CaptionText(file, row)));
    } else if (key.size() > prefix.size() && key.starts_with(prefix) && key[prefix.size()] == '.') {
      ApplyCaption(dialog, file, row);
    }
  }
}

}  // namespace zkv::app
