// KYV250: keeps the memory of a trunk-tracking scanner on the PC.
#include <QApplication>
#include <QMainWindow>

#include "app/settings.h"
#include "memory/tables.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KYV250"));

    if (kyv::load_settings() == kyv::LoadResult::BadPort) return 0;

    QMainWindow window;
    window.setWindowTitle(kyv::state().main_caption);
    window.resize(900, 600);
    window.show();
    return QApplication::exec();
}
