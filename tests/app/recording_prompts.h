// A stand-in for the window's modal boxes and choosers: answers come from
// queues the test fills, and every message shown is recorded.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "app/change_set_form.h"
#include "app/restore_form.h"
#include "app/user_prompts.h"

namespace zkv::app::test {

class TRecordingPrompts : public IUserPrompts {
 public:
  void ShowMessage(QWidget*, const QString& title, const QString& text) override {
    titles.append(title);
    messages.append(text);
  }
  QString ChooseFolder(QWidget*, const QString&) override { return Next(folders); }
  QString ChooseOpenFile(QWidget*, const QString&, const QString& filters) override {
    lastFilters = filters;
    return Next(openFiles);
  }
  QString ChooseSaveFile(QWidget*, const QString&, const QString& filters) override {
    lastFilters = filters;
    return Next(saveFiles);
  }

  void ShowError(QWidget*, const QString& title, const QString& text) override {
    errorTitles.append(title);
    errors.append(text);
  }
  TPendingEditsAnswer AskPendingEdits(QWidget*, const QString&, const QString& text) override {
    pendingQuestions.append(text);
    if (whilePendingQuestion) whilePendingQuestion();
    if (pendingAnswers.empty()) return TPendingEditsAnswer::Stay;
    const TPendingEditsAnswer answer = pendingAnswers.front();
    pendingAnswers.pop_front();
    return answer;
  }

  TUnsavedWorkAnswer AskUnsavedWork(QWidget*, const QString&, const QString& text,
                                    const QString& sendCaption) override {
    unsavedQuestions.append(text);
    sendCaptions.append(sendCaption);
    if (unsavedAnswers.empty()) return TUnsavedWorkAnswer::Stay;
    const TUnsavedWorkAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
  }

  bool AskDeleteObject(QWidget*, const QString&, const QString& text) override {
    deleteQuestions.append(text);
    if (deleteAnswers.empty()) return false;
    const bool answer = deleteAnswers.front();
    deleteAnswers.pop_front();
    return answer;
  }

  bool AskDownloadAgain(QWidget*, const QString&, const QString& text) override {
    downloadAgainQuestions.append(text);
    if (whileDownloadAgainAsked) whileDownloadAgainAsked();
    if (downloadAgainAnswers.empty()) return false;
    const bool answer = downloadAgainAnswers.front();
    downloadAgainAnswers.pop_front();
    return answer;
  }

  // The form is looked at while it is "open"; no answer queued is Send, as
  // a test that clicks Save and Apply means to send.
  bool ReviewChangeSet(TChangeSetForm& form) override {
    ++changeSetsShown;
    if (whileChangeSetShown) whileChangeSetShown(form);
    return Pop(changeSetAnswers, true);
  }
  bool AskSendWithoutBackup(QWidget*, const QString&, const QString& text) override {
    backupQuestions.append(text);
    return Pop(backupAnswers, false);
  }
  std::optional<int> ChooseBackup(TRestoreForm& form) override {
    ++restoreListsShown;
    if (whileRestoreListShown) whileRestoreListShown(form);
    return Pop(backupChoices, std::optional<int>());
  }
  bool AskRestoreOtherDevice(QWidget*, const QString&, const QString& text) override {
    otherDeviceQuestions.append(text);
    return Pop(otherDeviceAnswers, false);
  }

  // An empty answer, or none queued, is a cancelled chooser (or Stay).
  std::deque<QString> folders;
  std::deque<QString> openFiles;
  std::deque<QString> saveFiles;
  QStringList titles;
  QStringList messages;
  QStringList errorTitles;
  QStringList errors;
  std::deque<TPendingEditsAnswer> pendingAnswers;
  QStringList pendingQuestions;
  std::deque<TUnsavedWorkAnswer> unsavedAnswers;
  QStringList unsavedQuestions;
  QStringList sendCaptions;  // empty where Send was not offered
  std::deque<bool> deleteAnswers;  // none queued: No
  QStringList deleteQuestions;
  std::deque<bool> downloadAgainAnswers;  // none queued: No
  QStringList downloadAgainQuestions;
  // Runs while a question about pending edits is open, as the event loop of
  // a real modal box would run whatever arrives meanwhile.
  std::function<void()> whilePendingQuestion;
  QString lastFilters;
  int changeSetsShown = 0;
  std::deque<bool> changeSetAnswers;
  std::function<void(TChangeSetForm&)> whileChangeSetShown;
  std::function<void()> whileDownloadAgainAsked;
  QStringList backupQuestions;
  std::deque<bool> backupAnswers;
  int restoreListsShown = 0;
  std::deque<std::optional<int>> backupChoices;
  std::function<void(TRestoreForm&)> whileRestoreListShown;
  QStringList otherDeviceQuestions;
  std::deque<bool> otherDeviceAnswers;

 private:
  template <typename T>
  static T Pop(std::deque<T>& answers, T none) {
    if (answers.empty()) return none;
    T answer = answers.front();
    answers.pop_front();
    return answer;
  }
  static QString Next(std::deque<QString>& answers) {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace zkv::app::test
