#include "app/save_conf_form.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <filesystem>

#include "app/user_prompts.h"
#include "app/window_texts.h"
#include "protocol/configuration_set.h"
#include "protocol/package_writer.h"
#include "ui_save_conf_form.h"

namespace zkv::app {

namespace {

std::filesystem::path ToPath(const QString& text) {
  return std::filesystem::path(QFile::encodeName(text).toStdString());
}

}  // namespace

TSaveConfForm::TSaveConfForm(TConfigurationSet& configuration, IUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SaveConfForm>()), configuration_(configuration), prompts_(prompts) {
  ui_->setupUi(this);
  setFixedSize(306, 142);
  const TWindowTexts texts = ReadWindowTexts(TIniFile());
  SetMessages(QString::fromStdString(texts.NothingToSave), QString::fromStdString(texts.SavePathMissing));
  connect(ui_->rbAsProj, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbAsProjChange();
  });
  connect(ui_->rbAsFiles, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbAsFilesChange();
  });
  connect(ui_->ShowPathBtn, &QPushButton::clicked, this, &TSaveConfForm::ShowPathBtnClick);
  connect(ui_->OKbtn, &QPushButton::clicked, this, &TSaveConfForm::OKbtnClick);
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &TSaveConfForm::CancelBtnClick);
}

TSaveConfForm::~TSaveConfForm() = default;

int TSaveConfForm::Open() { return exec(); }

void TSaveConfForm::showEvent(QShowEvent* event) {
  FitCaptions();  // the captions may have changed while the dialog was hidden
  QDialog::showEvent(event);
}

// The fixed size was laid out for a narrow font; in common desktop fonts the
// longest captions (the rules box in Russian) would be cut off. The window's
// font is narrowed first and only then made smaller, until every control
// gets at least the room its caption needs.
void TSaveConfForm::FitCaptions() {
  const QFont base = parentWidget() != nullptr ? parentWidget()->font() : QApplication::font();
  const auto fits = [this](const QFont& font) {
    setFont(font);
    layout()->invalidate();
    const QSize needed = layout()->totalMinimumSize();
    return needed.width() <= width() && needed.height() <= height();
  };
  QFont font = base;
  for (const int stretch : {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed}) {
    font.setStretch(stretch);
    if (fits(font)) return;
  }
  for (qreal size = base.pointSizeF() - 0.5; size >= 6.5; size -= 0.5) {
    font.setPointSizeF(size);
    if (fits(font)) return;
  }
}

void TSaveConfForm::rbAsProjChange() {
  ui_->chkSaveQuilmConfig->setEnabled(false);
  ui_->PathEdit->clear();
}

void TSaveConfForm::rbAsFilesChange() {
  ui_->chkSaveQuilmConfig->setEnabled(true);
  ui_->PathEdit->clear();
}

void TSaveConfForm::ShowPathBtnClick() {
  const QString chosen = ui_->rbAsFiles->isChecked() ? prompts_.ChooseFolder(this, ui_->rbAsFiles->text())
                                                     : prompts_.ChooseSaveFile(this, ui_->rbAsProj->text(),
                                                                               QString::fromLatin1(kProjectFilter));
  if (!chosen.isEmpty()) ui_->PathEdit->setText(chosen);
}

void TSaveConfForm::SetMessages(const QString& nothingToSave, const QString& pathMissing) {
  nothingToSave_ = nothingToSave;
  pathMissing_ = pathMissing;
}

void TSaveConfForm::CancelBtnClick() { reject(); }

void TSaveConfForm::OKbtnClick() {
  // Checked before the path: with nothing loaded, another path would not help,
  // and an existing file at the path must stay as it is.
  if (!HasSomethingToSave()) {
    Tell(nothingToSave_);
    reject();
    return;
  }
  const QString path = ui_->PathEdit->text();
  if (path.trimmed().isEmpty()) {
    Tell(QString(pathMissing_).arg(ui_->ShowPathBtn->text()));
    return;
  }
  const auto error = ui_->rbAsFiles->isChecked() ? SaveAsFiles(path) : SaveAsProject(path);
  if (error) {
    Tell(*error);  // the dialog stays open, so another path can be chosen
    return;
  }
  accept();
}

bool TSaveConfForm::HasSomethingToSave() const {
  if (!configuration_.Files().empty()) return true;
  return ui_->rbAsFiles->isChecked() && ui_->chkSaveQuilmConfig->isChecked() && configuration_.Rules() != nullptr;
}

std::optional<QString> TSaveConfForm::SaveAsFiles(const QString& folder) {
  const auto error = configuration_.SaveAsFiles(ToPath(folder), ui_->chkSaveQuilmConfig->isChecked());
  if (error) return QString::fromStdString(*error);
  return std::nullopt;
}

std::optional<QString> TSaveConfForm::SaveAsProject(const QString& fileName) {
  const auto error = SaveProject(configuration_, ToPath(fileName).string());
  if (error) return QString::fromStdString(*error);
  return std::nullopt;
}

void TSaveConfForm::Tell(const QString& text) { prompts_.ShowMessage(this, windowTitle().trimmed(), text); }

}  // namespace zkv::app
