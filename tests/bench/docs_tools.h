// The screenshots of the windows the manual describes, for kyv250_bench
// (docs_tools.cpp).
#pragma once

class QString;
class QWidget;

namespace kyv::bench {

// A few channels of every kind in bank 1, as the main window's screenshot
// shows them.
void fill_sample_channels();

// The window as it shows on the screen, with its frame where there is one,
// saved as PNG; false when it could not be saved.
bool save_window_shot(QWidget& window, const QString& file);

// Saves a screenshot of each window the manual shows into `folder`, every
// one opened from its menu command with realistic data against a simulated
// scanner (a QApplication must exist); the number of shots that failed.
int window_screenshots(const char* folder);

}  // namespace kyv::bench
