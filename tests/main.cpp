// Test runner: one offscreen QApplication for the whole run, so widgets can be
// built and tested without a display.
//
// The tests' temporary folders (program folders, settings stores, the
// simulators' terminals) go to memory where the machine has a place for them
// and TMPDIR names none: the program syncs every file it saves to the disk,
// which a test need not wait for.
//
// The user's cache and settings folders are folders of the run's own: a
// test that leaves the program's default (the save records beside the kept
// copies, the settings stores) never writes into the home folder of the user
// who runs the suite.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "trunklink/enginehost.h"

int main(int argc, char** argv) {
    // A test that needs a screen of a given size runs in a child process
    // with the offscreen platform's own settings ("offscreen:configfile=").
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (qEnvironmentVariableIsEmpty("TMPDIR") && shm.isDir() && shm.isWritable())
        qputenv("TMPDIR", "/dev/shm");
    QTemporaryDir home;
    if (home.isValid()) {
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            const QString folder = home.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
        }
    }
    QApplication app(argc, argv);
    // The transfer window offers the trunk and search kinds, as in the program.
    kyv::register_trunk_transfer();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
