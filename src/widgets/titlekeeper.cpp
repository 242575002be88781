/*
 * Copies each window's title into its icon text whenever its title or window state changes,
 * through one filter on the application object, which sees the events of every widget.
 */
#include "widgets/titlekeeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace kyv {

namespace {

class TitleKeeper : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::WindowTitleChange && e->type() != QEvent::WindowStateChange)
            return false;
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() && w->windowIconText() != w->windowTitle())
            w->setWindowIconText(w->windowTitle());
        // Returning false lets every event go on to the window itself; the filter only watches.
        return false;
    }
};

}  // namespace

void install_title_keeper(QCoreApplication& app) {
    app.installEventFilter(new TitleKeeper(&app));
}

}  // namespace kyv
