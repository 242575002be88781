// The main window's commands of the import, export and print windows, each
// one plain function that does all the work around its window: the grid
// commit or undo copy before, the window, and the redraw after.
#pragma once

class QWidget;

namespace kyv {

class CsvFile;

// File "&Print..." and the first button of the second toolbar: commits the
// grid and shows the print dialog `printie`.
void print_command(QWidget* parent = nullptr);

// File "&Export CSV Data": commits the grid and shows `expcsvd`.
void export_csv_command(QWidget* parent = nullptr);

// File "&Advanced Data Import" and the third button of the second toolbar:
// commits the grid and shows `csvfile` modally (or brings the web catcher's
// modeless one forward).
void advanced_import_command(QWidget* parent = nullptr);

// The web catcher panel's "Press To Import": commits the grid, shows
// `csvfile` modeless (one window; an open one comes forward) and imports the
// clipboard into it. Returns the window.
CsvFile* advanced_import_from_clipboard(QWidget* parent = nullptr);
// The modeless `csvfile`, or nullptr when none is open.
CsvFile* advanced_import_window();

// Import "Import ICF File &Advanced...", "Frequencies from MEM File..." and
// "Trunk ID's and Tags from MEM file": the undo copy of the current bank,
// the window (which asks for its file first), then the data marked changed
// and the grid redrawn; a cancelled file choice skips the redraw.
void icf_import_command(QWidget* parent = nullptr);
void mem_frequencies_import_command(QWidget* parent = nullptr);
void mem_trunk_ids_import_command(QWidget* parent = nullptr);

}  // namespace kyv
