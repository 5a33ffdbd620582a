// The device list as text for others to read: tab-separated lines for the
// clipboard and a CSV file (RFC 4180) for spreadsheets. Every field came from
// a device, so neither format lets it start a formula or forge a row.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zkv::app {

// One line per row, fields separated by tabs; a tab or line break a device
// sent becomes a blank, and a formula start gets a "'" as in the CSV, since
// the lines are mostly pasted into a spreadsheet.
QString DeviceRowsAsTabText(const QList<QStringList>& rows);

// The header line, then one record per row, every field quoted, CR LF after
// each record; a field that starts like a formula (= + - @) gets a leading "'".
QString DeviceRowsAsCsv(const QStringList& header, const QList<QStringList>& rows);

}  // namespace zkv::app
