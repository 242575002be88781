// Test runner: one offscreen QApplication for the whole run, so widgets can be
// built and tested without a display.
//
// The tests' temporary folders (program folders, settings stores, the
// simulators' terminals) go to memory where the machine has a place for them
// and TMPDIR names none: the program syncs every file it saves to the disk,
// which a test need not wait for.
//
// The user's cache, settings and data folders are folders of the run's own,
// and the process-wide state is put back before and after every test
// (support/process_state.h): no test writes into the home folder of the user
// who runs the suite, and none sees what another left.
//
// A command the program means to send without a row in the command table
// fails the test that sent it (support/refused_commands.h).
#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>

#include "support/process_state.h"
#include "support/refused_commands.h"

int main(int argc, char** argv) {
    // A test that needs a screen of a given size runs in a child process
    // with the offscreen platform's own settings ("offscreen:configfile=").
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (qEnvironmentVariableIsEmpty("TMPDIR") && shm.isDir() && shm.isWritable())
        qputenv("TMPDIR", "/dev/shm");
    kyv::test::prepare_process_state(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kyv::test::fail_on_refused_commands();
    ::testing::UnitTest::GetInstance()->listeners().Append(
        kyv::test::make_process_state_listener());
    return RUN_ALL_TESTS();
}
