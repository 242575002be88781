// Makes the user manual at build time: kyv250_manual SOURCE.md OUTPUT.pdf.
// It needs no screen; the build runs it on Qt's offscreen platform.
#include <QGuiApplication>
#include <cstdio>

#include "manual/usermanual.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kyv250_manual SOURCE.md OUTPUT.pdf\n");
        return 2;
    }
    const QString error =
        kyv::build_user_manual(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kyv250_manual: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
