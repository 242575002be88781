// The windows of the import, export and print commands as the main window's
// command table shows them: each function shows its window modally; the
// table runs what goes around it (the grid commit or undo copy before, the
// data marked changed and the redraw after).
#pragma once

class QWidget;

namespace kyv {

class CsvFile;

// File "&Print..." and the first button of the second toolbar: the print
// dialog `printie`.
void show_print_dialog(QWidget* parent = nullptr);

// File "&Export CSV Data": `expcsvd`.
void show_csv_export(QWidget* parent = nullptr);

// File "Advanced &Data Import" and the third button of the second toolbar:
// `csvfile` modally, or the web catcher's modeless one brought forward.
void show_advanced_import(QWidget* parent = nullptr);

// The web catcher panel's "Press To Import": commits the grid, shows
// `csvfile` modeless (one window; an open one comes forward) and imports the
// clipboard into it. Returns the window.
CsvFile* advanced_import_from_clipboard(QWidget* parent = nullptr);
// The modeless `csvfile`, or nullptr when none is open.
CsvFile* advanced_import_window();

// Import "Import ICF File &Advanced...", "Frequencies from MEM File..." and
// "Trunk ID's and Tags from MEM file": the window asks for its file first.
// False when that choice was cancelled: the window was not shown.
bool show_icf_import(QWidget* parent = nullptr);
bool show_mem_frequencies_import(QWidget* parent = nullptr);
bool show_mem_trunk_ids_import(QWidget* parent = nullptr);

}  // namespace kyv
