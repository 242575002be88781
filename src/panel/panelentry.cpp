/*
 * Opens, raises or closes the one control panel window, kept in a guarded pointer that becomes
 * null once the window is destroyed. A panel whose engine is already closing counts as not open,
 * so opening then builds a fresh one; the main window's state is captured before minimising and
 * given back from the engine's closed signal.
 */
#include "panel/panelentry.h"

#include <QPointer>
#include <QWidget>

#include "memory/tables.h"
#include "panel/lcd2.h"

namespace kyv::panel {

namespace {
QPointer<Lcd2> g_panel;
}  // namespace

void open_panel(QWidget* main, std::function<void()> closed) {
    if (g_panel && !g_panel->engine().closing()) {
        g_panel->show();
        g_panel->raise();
        g_panel->activateWindow();
        return;
    }
    State& s = state();
    // Guarded so the close handler skips restoring a main window that has since been destroyed.
    QPointer<QWidget> main_window = main;
    Qt::WindowStates main_state = main ? main->windowState() : Qt::WindowNoState;
    if (s.cfg.vcm == 0 && main) main->showMinimized();
    s.panel_open = 1;

    auto* panel = new Lcd2();
    g_panel = panel;
    QObject::connect(&panel->engine(), &PanelEngine::closed, panel,
                     [main_window, main_state, closed] {
                         // Reads `vcm` at close time, so it may differ from the value that decided
                         // the minimising.
                         if (cfg().vcm == 0 && main_window) main_window->setWindowState(main_state);
                         if (closed) closed();
                     });
    // A panel whose load fails is never shown.
    if (!panel->load()) return;
    panel->show();
}

void close_panel() {
    if (g_panel && !g_panel->engine().closing()) g_panel->close();
}

Lcd2* open_panel_window() {
    return g_panel && !g_panel->engine().closing() ? g_panel.data() : nullptr;
}

}  // namespace kyv::panel
