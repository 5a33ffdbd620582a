/*
 * Fills a dialog from a send preview: the validation errors, a summary, a grid of parameters and a
 * coloured diff. Show() loads all of it and may run again on the same dialog, since each widget is
 * cleared or overwritten before it is filled. The two buttons only end the dialog with accept or
 * reject; what follows is left to whoever opened it. The texts are read through a reference on
 * each Show(), so the TWindowTexts object has to outlive the dialog.
 */
#include "app/change_set_form.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <string_view>

#include "ui_change_set_form.h"

namespace zkv::app {
namespace {

// The length comes from the view, so the text need not end in a zero byte.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Green, red and blue that stay readable on the palette's own base: a dark
// theme gets light shades, a light one dark shades.
struct TDiffColours {
  QColor added;
  QColor removed;
  // For the grid alone: a unified diff shows a change as a removed line and an added one.
  QColor changed;
  // For the diff's "@@" lines alone.
  QColor hunk;
};

// Each caller passes its own widget's palette, since the text is drawn on that widget's Base.
// Lightness runs from 0 to 255: a base of 30 gets the first set, one of 255 the second.
TDiffColours ColoursFor(const QPalette& palette) {
  if (palette.color(QPalette::Base).lightness() < 128) {
    return {QColor(0x7c, 0xdc, 0x7c), QColor(0xff, 0x8a, 0x80), QColor(0x82, 0xb1, 0xff), QColor(0xce, 0x93, 0xd8)};
  }
  return {QColor(0x00, 0x6e, 0x00), QColor(0xb0, 0x00, 0x00), QColor(0x00, 0x3c, 0xa0), QColor(0x6a, 0x1b, 0x9a)};
}

}  // namespace

TChangeSetForm::TChangeSetForm(const TWindowTexts& texts, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ChangeSetForm>()), texts_(texts) {
  // Has to come first: it creates the widgets used below.
  ui_->setupUi(this);
  ui_->DiffMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui_->ParamsGrid->verticalHeader()->hide();
  ui_->ParamsGrid->horizontalHeader()->setStretchLastSection(true);
  connect(ui_->sendbtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->cnclbtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where Ui::ChangeSetForm is complete; the header only declares it, and unique_ptr
// needs the whole type to delete it.
TChangeSetForm::~TChangeSetForm() = default;

void TChangeSetForm::Show(const compare::TSendPreview& preview) {
  const compare::TChangeSet& changes = preview.changes;
  setWindowTitle(Q(texts_.ChangeSetCaption));
  // The tabs are addressed by position, so the form has to keep the parameters page first and the
  // text page second.
  ui_->PageControl->setTabText(0, Q(texts_.ChangeSetParametersTab));
  ui_->PageControl->setTabText(1, Q(texts_.ChangeSetTextTab));
  // The column count is not set here, so the form has to bring the four columns; their order is
  // that of the cells in FillParameters.
  ui_->ParamsGrid->setHorizontalHeaderLabels({Q(texts_.ChangeSetFileColumn), Q(texts_.ChangeSetParameterColumn),
                                              Q(texts_.ChangeSetOldColumn), Q(texts_.ChangeSetNewColumn)});
  ui_->cnclbtn->setText(Q(texts_.ChangeSetCancel));

  ui_->ErrorsList->clear();
  for (const compare::TNodeErrors& node : preview.errors) {
    const QString where = Q(node.file) + QStringLiteral(": ") + Q(node.path);
    // One item per error, so a node with three errors gives three lines with the same file and
    // path in front.
    for (const std::string& error : node.errors) ui_->ErrorsList->addItem(where + QStringLiteral(" — ") + Q(error));
  }
  // Counted from the list, not from preview.errors: a node without error texts adds no item and
  // does not make the configuration invalid.
  const bool invalid = ui_->ErrorsList->count() > 0;
  ui_->errorslbl->setText(Q(texts_.ChangeSetErrors));
  ui_->errorslbl->setVisible(invalid);
  ui_->ErrorsList->setVisible(invalid);
  // An invalid configuration is sent only on purpose: Enter does not do it.
  ui_->sendbtn->setText(Q(invalid ? texts_.ChangeSetSendAnyway : texts_.ChangeSetSend));
  ui_->sendbtn->setDefault(!invalid);
  ui_->cnclbtn->setDefault(invalid);

  // The arg calls fill the lowest-numbered place mark in turn, so %1 is the number of parameters
  // and %2 the number of files; a translation may reorder the marks but not renumber them.
  QString summary = preview.Unchanged() ? Q(texts_.ChangeSetNothing)
                                        : Q(texts_.ChangeSetSummary)
                                              .arg(static_cast<qsizetype>(changes.parameters.size()))
                                              .arg(changes.FilesWithParameterChanges());
  // Added to whichever summary was chosen above.
  if (preview.rulesDiffer) {
    summary += QLatin1Char('\n');
    summary += Q(texts_.ChangeSetRulesNotSent);
  }
  ui_->summarylbl->setText(summary);
  FillParameters(changes);
  FillText(changes);
  ui_->PageControl->setCurrentIndex(0);
}

// The path as well as the name: two interfaces' "mtu" must not look alike.
// A key without a visible name is its path's last part, so the path alone says it all.
QString TChangeSetForm::ParameterText(const compare::TParameterChange& change) {
  // The last colon counts: "a:b:mtu" gives "mtu", and a path without a colon is taken whole. The
  // caption "MTU" then yields "MTU (a:b:mtu)", while "mtu" or an empty caption yields the path
  // alone.
  const std::size_t colon = change.path.rfind(':');
  const std::string_view last =
      colon == std::string::npos ? std::string_view(change.path) : std::string_view(change.path).substr(colon + 1);
  if (change.caption.empty() || change.caption == last) return Q(change.path);
  return Q(change.caption) + QStringLiteral(" (") + Q(change.path) + QLatin1Char(')');
}

void TChangeSetForm::FillParameters(const compare::TChangeSet& changes) {
  const TDiffColours colours = ColoursFor(ui_->ParamsGrid->palette());
  QTableWidget* grid = ui_->ParamsGrid;
  // Holds back repainting while the rows go in; the call at the end has to turn it on again.
  grid->setUpdatesEnabled(false);
  // Drops the old items but keeps the header labels that Show has just set.
  grid->clearContents();
  grid->setRowCount(static_cast<int>(changes.parameters.size()));
  int row = 0;
  for (const compare::TParameterChange& change : changes.parameters) {
    const QColor colour = change.kind == compare::TChangeKind::Added     ? colours.added
                          : change.kind == compare::TChangeKind::Removed ? colours.removed
                                                                         : colours.changed;
    const QString cells[] = {Q(change.file), ParameterText(change), Q(change.oldValue), Q(change.newValue)};
    for (int column = 0; column < 4; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setForeground(colour);
      // The colour is not the only sign of the kind.
      item->setToolTip(KindWord(change.kind) + QStringLiteral(": ") + Q(change.path));
      // The grid owns the item from here on and frees it at the next clearContents.
      grid->setItem(row, column, item);
    }
    ++row;
  }
  grid->resizeColumnsToContents();
  grid->setUpdatesEnabled(true);
}

void TChangeSetForm::FillText(const compare::TChangeSet& changes) {
  const TDiffColours colours = ColoursFor(ui_->DiffMemo->palette());
  QPlainTextEdit* memo = ui_->DiffMemo;
  memo->clear();
  QTextCursor cursor(memo->document());
  const QTextCharFormat plain;
  QTextCharFormat added;
  added.setForeground(colours.added);
  QTextCharFormat removed;
  removed.setForeground(colours.removed);
  QTextCharFormat hunk;
  hunk.setForeground(colours.hunk);
  QTextCharFormat header;
  header.setFontWeight(QFont::Bold);
  const QString text = Q(changes.UnifiedText());
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    // A text that ends in a line break splits into one more, empty part: "a\nb\n" gives "a", "b"
    // and "". Only that last part is dropped; blank lines inside the diff stay.
    if (i + 1 == lines.size() && line.isEmpty()) break;
    const QTextCharFormat* format = &plain;
    // Tested before the single signs, or a "+++" file header would be coloured as an added line.
    if (line.startsWith(QLatin1String("+++")) || line.startsWith(QLatin1String("---"))) {
      format = &header;
    } else if (line.startsWith(QLatin1Char('+'))) {
      format = &added;
    } else if (line.startsWith(QLatin1Char('-'))) {
      format = &removed;
    } else if (line.startsWith(QLatin1String("@@"))) {
      format = &hunk;
    }
    cursor.insertText(line + QLatin1Char('\n'), *format);
  }
  // Brings the view back to the first line after the inserts.
  memo->moveCursor(QTextCursor::Start);
}

QString TChangeSetForm::KindWord(compare::TChangeKind kind) const {
  switch (kind) {
    case compare::TChangeKind::Added:
      return Q(texts_.ChangeSetAdded);
    case compare::TChangeKind::Removed:
      return Q(texts_.ChangeSetRemoved);
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case compare::TChangeKind::Changed:
      break;
  }
  return Q(texts_.ChangeSetChanged);
}

QTableWidget* TChangeSetForm::ParamsGrid() const { return ui_->ParamsGrid; }
QPlainTextEdit* TChangeSetForm::DiffMemo() const { return ui_->DiffMemo; }
QListWidget* TChangeSetForm::ErrorsList() const { return ui_->ErrorsList; }
QLabel* TChangeSetForm::SummaryLabel() const { return ui_->summarylbl; }
QTabWidget* TChangeSetForm::PageControl() const { return ui_->PageControl; }
QPushButton* TChangeSetForm::SendBtn() const { return ui_->sendbtn; }
QPushButton* TChangeSetForm::CancelBtn() const { return ui_->cnclbtn; }

}  // namespace zkv::app
