/*
 * Fills the window's texts from a language file by walking one table. Each row ties a key of the
 * file to a Russian default and to the field that receives the text, so reading needs no code of
 * its own for a single text. WindowTextRows shows the same table to other code, which therefore
 * sees the very keys and defaults that ReadWindowTexts uses.
 */
#include "app/window_texts.h"

#include "app/language.h"

namespace zkv::app {
namespace {

// Every field of TWindowTexts has its row here; a field added without one would stay empty in
// every language. The member pointer alone links key and field, so their names may differ:
// "PendingEditsSaveQuestion" fills PendingEditsSave. Renaming a key makes existing language files
// fall back to the default for it. Equal defaults still have separate keys, as CancelDownload and
// ChangeSetCancel do, so each can be translated by itself. The default locale "ru" matches the
// language of the other defaults.
const TWindowTextRow kRows[] = {
    {kPendingEditsKey,
     "Изменённые параметры не применены. Применить их, отменить изменения или остаться на этом узле?",
     &TWindowTexts::PendingEditsNode},
    {"PendingEditsSaveQuestion",
     "Изменённые параметры не применены. Применить их перед сохранением, отменить изменения или вернуться к "
     "редактированию?",
     &TWindowTexts::PendingEditsSave},
    {"PendingEditsExitQuestion",
     "Изменённые параметры не применены. Применить их перед выходом, отменить изменения или вернуться к "
     "редактированию?",
     &TWindowTexts::PendingEditsExit},
    {"PendingEditsLeaveQuestion",
     "Изменённые параметры не применены. Применить их, отменить изменения или вернуться к редактированию?",
     &TWindowTexts::PendingEditsLeave},
    {"UnsavedWorkQuestion",
     "Изменения конфигурации не отправлены на устройство и не сохранены. Отправить конфигурацию на устройство, "
     "сохранить её, отбросить изменения или вернуться к редактированию?",
     &TWindowTexts::UnsavedWorkQuestion},
    {"UnsavedWorkSend", "Отправить", &TWindowTexts::UnsavedWorkSend},
    {"ObjectExists", "Объект с таким именем уже существует: ", &TWindowTexts::ObjectExists},
    {"NotDeviceConfiguration",
     "Загруженная конфигурация получена не с этого устройства: ничего не отправлено.",
     &TWindowTexts::NotDeviceConfiguration},
    {"RecentMenu", "Недавние конфигурации", &TWindowTexts::RecentMenu},
    {"PathNotFound", "Не найдено: ", &TWindowTexts::PathNotFound},
    {"ExportList", "Экспорт списка устройств…", &TWindowTexts::ExportList},
    {"ExportListFilter", "Файлы CSV (*.csv)", &TWindowTexts::ExportListFilter},
    {"ExportListFailed", "Не удалось записать файл: ", &TWindowTexts::ExportListFailed},
    {"TreeFilter", "Фильтр (Ctrl+F)", &TWindowTexts::TreeFilter},
    {"CancelDownload", "Отмена", &TWindowTexts::CancelDownload},
    {"DeleteObjectQuestion", "Удалить %1 и его параметры (%2)?", &TWindowTexts::DeleteObjectQuestion},
    {"ConfigurationApplied", "Конфигурация применена", &TWindowTexts::ConfigurationApplied},
    {"DownloadAgainQuestion",
     "Устройство применило конфигурацию. Загрузить её с устройства снова, чтобы увидеть, что на нём теперь?",
     &TWindowTexts::DownloadAgainQuestion},
    {"ChangeSetCaption", "Изменения перед отправкой", &TWindowTexts::ChangeSetCaption},
    {"ChangeSetParametersTab", "Параметры", &TWindowTexts::ChangeSetParametersTab},
    {"ChangeSetTextTab", "Текст", &TWindowTexts::ChangeSetTextTab},
    {"ChangeSetFileColumn", "Файл", &TWindowTexts::ChangeSetFileColumn},
    {"ChangeSetParameterColumn", "Параметр", &TWindowTexts::ChangeSetParameterColumn},
    {"ChangeSetOldColumn", "Было", &TWindowTexts::ChangeSetOldColumn},
    {"ChangeSetNewColumn", "Станет", &TWindowTexts::ChangeSetNewColumn},
    {"ChangeSetAdded", "добавлен", &TWindowTexts::ChangeSetAdded},
    {"ChangeSetRemoved", "удалён", &TWindowTexts::ChangeSetRemoved},
    {"ChangeSetChanged", "изменён", &TWindowTexts::ChangeSetChanged},
    {"ChangeSetSummary", "Параметров: %1, файлов: %2", &TWindowTexts::ChangeSetSummary},
    {"ChangeSetNothing", "Конфигурация не изменилась: устройство получит то, что у него уже есть.", &TWindowTexts::ChangeSetNothing},
    {"ChangeSetRulesNotSent", "Правила (configurator.yaml) отличаются от правил устройства и не отправляются; значения проверены по правилам устройства.", &TWindowTexts::ChangeSetRulesNotSent},
    {"ChangeSetErrors", "Конфигурация не прошла проверку:", &TWindowTexts::ChangeSetErrors},
    {"ChangeSetSend", "Отправить", &TWindowTexts::ChangeSetSend},
    {"ChangeSetSendAnyway", "Всё равно отправить", &TWindowTexts::ChangeSetSendAnyway},
    {"ChangeSetCancel", "Отмена", &TWindowTexts::ChangeSetCancel},
    {"SendWithoutBackup", "Резервную копию не удалось сохранить (%1). Отправить без резервной копии?", &TWindowTexts::SendWithoutBackup},
    {"BackupNotWritten", "Ничего не отправлено: резервная копия не сохранена (%1).", &TWindowTexts::BackupNotWritten},
    {"DownloadBackupFailed", "Резервная копия не сохранена: ", &TWindowTexts::DownloadBackupFailed},
    {"BackupNoMac", "MAC-адрес устройства неизвестен", &TWindowTexts::BackupNoMac},
    {"RestoreMenuItem", "Восстановить из резервной копии…", &TWindowTexts::RestoreMenuItem},
    {"RestoreCaption", "Резервные копии устройства", &TWindowTexts::RestoreCaption},
    {"RestoreTimeColumn", "Время (UTC)", &TWindowTexts::RestoreTimeColumn},
    {"RestoreKindColumn", "Вид", &TWindowTexts::RestoreKindColumn},
    {"RestoreSizeColumn", "Размер", &TWindowTexts::RestoreSizeColumn},
    {"RestoreDiffersColumn", "Отличий", &TWindowTexts::RestoreDiffersColumn},
    {"RestoreKindDownloaded", "получена", &TWindowTexts::RestoreKindDownloaded},
    {"RestoreKindSent", "отправлена", &TWindowTexts::RestoreKindSent},
    {"RestoreDamaged", "повреждена", &TWindowTexts::RestoreDamaged},
    {"RestoreLoad", "Загрузить", &TWindowTexts::RestoreLoad},
    {"RestoreNone", "Резервных копий этого устройства нет.", &TWindowTexts::RestoreNone},
    {"RestoreOtherDevice", "Резервная копия принадлежит другому устройству (%1). Загрузить её для отправки на это устройство?", &TWindowTexts::RestoreOtherDevice},
    {"NothingToSave", "Нечего сохранять: конфигурация не загружена.", &TWindowTexts::NothingToSave},
    {"SavePathMissing", "Ничего не сохранено: укажите путь или выберите его кнопкой \"%1\".",
     &TWindowTexts::SavePathMissing},
    {"DebugLogSaved", "Журнал сохранён: %1", &TWindowTexts::DebugLogSaved},
    {"Locale", "ru", &TWindowTexts::Locale},
};

}  // namespace

// The span points into the static table, so it stays valid for the whole run and nothing is
// copied. Its rows hold views and member pointers, not the texts read from a file; for those a
// TWindowTexts is needed.
std::span<const TWindowTextRow> WindowTextRows() { return kRows; }

// Placeholders are left as they stand: "Параметров: %1, файлов: %2" is returned with both marks,
// and for 3 parameters in 2 files the user of the text has to make "Параметров: 3, файлов: 2" of
// it. A translation must therefore keep the same marks. Texts that end in a colon and a space,
// such as ObjectExists, leave room for a name or path to be added after them.
TWindowTexts ReadWindowTexts(const TIniFile& file) {
  TWindowTexts texts;
  // `texts.*row.text` is the field of this `texts` that the row names. The order of the rows does
  // not matter as long as no two name the same field; if they did, the later row would win.
  for (const TWindowTextRow& row : kRows) texts.*row.text = file.ReadString(kMessagesSection, row.key, row.defaultText);
  return texts;
}

}  // namespace zkv::app
