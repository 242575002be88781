// CSV export of memory banks, search ranges and trunk ID lists: fields
// separated by commas without quoting, every line ending in CR LF.
#pragma once

#include <QString>
#include <QStringList>

namespace kyv {

// The choices of the export dialog, by the index of their option button.
enum CsvChoice {
    kCsvCurrentBank = 0,
    kCsvAllBanks = 1,
    kCsvSearchRanges = 2,
    kCsvTrunkIdsCurrent = 4,
    kCsvTrunkIdsAll = 5,
};

// A tag as a CSV field: every "," and ";" becomes a blank.
QString csv_field_text(const QString& text);

// The 100 lines of bank `bank` (0..10), without the header: a used channel
// gives 13 fields, any other slot "Empty,,,,,,,,,,,". A code that matches no
// entry of its table gives an empty field.
QStringList csv_bank_lines(int bank);
// The header and the ten lines of the search ranges ("Empty,,,," for a free
// range).
QStringList csv_search_lines();
// The 100 lines of the ten scan lists of bank `bank` (0..10), without the
// header: "n_k,ID,Tag" for list n and entry k.
QStringList csv_trunk_lines(int bank);

// Every line of the file of `choice` for the bank `current_bank`.
QStringList csv_export_lines(int choice);

// The name a CSV file gets: ".CSV" appended when its file name has no
// extension (`name_with_extension`).
QString csv_file_name(const QString& chosen);

// The Save dialog for the export; empty when the user cancelled.
QString ask_csv_path();

// Writes the file of `choice` to `path`; a failure is reported ("Problem in
// export routine 1.") and gives false.
bool export_csv(int choice, const QString& path);

}  // namespace kyv
