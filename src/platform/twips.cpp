/*
 * Converts window sizes between twips and pixels at the primary screen's logical resolution,
 * falling back to 96 dots per inch when there is no GUI application or screen.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace kyv {

double screen_dpi() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* s = app->primaryScreen()) {
            const double dpi = s->logicalDotsPerInch();
            if (dpi > 0) return dpi;
        }
    }
    return 96.0;
}

// Rounds to the nearest pixel: at 96 dpi, 15 twips gives exactly 1 pixel.
int twips_to_px(double twips) { return static_cast<int>(std::lround(twips * screen_dpi() / 1440.0)); }

double px_to_twips(int px) { return px * 1440.0 / screen_dpi(); }

}  // namespace kyv
