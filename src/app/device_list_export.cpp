/*
 * Turns rows of fields into tab-separated lines or CSV records, passing each field through Defused
 * before the escaping its format needs.
 */
#include "app/device_list_export.h"

namespace zkv::app {

namespace {

// Spreadsheets run a cell that starts with one of these as a formula.
QString Defused(const QString& field) {
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  if (!field.isEmpty() && kFormulaStarts.contains(field.front())) return QLatin1Char('\'') + field;
  return field;
}

// Defused has to run first, while a leading tab can still be seen: "\t=1" becomes "'\t=1" and then
// "' =1".
QString Flattened(QString field) {
  field = Defused(field);
  for (QChar& c : field) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  }
  return field;
}

QString CsvRecord(const QStringList& fields) {
  QStringList quoted;
  for (const QString& field : fields) {
    QString text = Defused(field);
    // A quote inside a field is doubled, so a"b is written as "a""b"; line breaks stay, held by
    // the outer quotes.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
  }
  return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace

QString DeviceRowsAsTabText(const QList<QStringList>& rows) {
  QStringList lines;
  for (const QStringList& row : rows) {
    QStringList fields;
    for (const QString& field : row) fields.append(Flattened(field));
    lines.append(fields.join(QLatin1Char('\t')));
  }
  // No rows give an empty text, not a lone line break.
  return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DeviceRowsAsCsv(const QStringList& header, const QList<QStringList>& rows) {
  QString text = CsvRecord(header);
  for (const QStringList& row : rows) text += CsvRecord(row);
  return text;
}

}  // namespace zkv::app
