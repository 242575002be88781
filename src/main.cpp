// KYV250: keeps the memory of a trunk-tracking scanner on the PC.
#include <QApplication>

#include "app/memtab.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KYV250"));

    const auto window = kyv::start_main_window();
    if (!window) return 0;
    return QApplication::exec();
}
