// The desktop's opener and the children the program starts: each is
// collected when it ends, none stays behind as a defunct process.
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "support/child_process.h"
#include "support/fixture.h"

namespace kyv {
namespace {

using Desktop = test::AppTest;

// Whether process `pid` is gone: ended and collected (a defunct child keeps
// its entry until its parent collects it).
bool gone(qint64 pid) {
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// The children of this process, ended or not, as the system lists them.
QSet<qint64> children() {
    QSet<qint64> pids;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& pid : f.readAll().split(' '))
            if (!pid.trimmed().isEmpty()) pids.insert(pid.trimmed().toLongLong());
    }
    return pids;
}

// Lets the program's events run until `done` holds, or for as long as only
// a hang takes.
template <typename Done>
bool run_events_until(Done done) {
    QElapsedTimer real;
    real.start();
    while (!done() && real.elapsed() < test::kHangLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
}

TEST_F(Desktop, AChildThatEndedIsCollected) {
    const qint64 pid =
        start_child(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(run_events_until([pid] { return gone(pid); }));
    EXPECT_EQ(start_child(QStringLiteral("no-such-program-kyv250"), {}), 0);
}

// Help's opener is the desktop's xdg-open, started with the file, and
// collected when it ends.
TEST_F(Desktop, TheOpenerIsXdgOpenAndIsCollected) {
    const QString bin = temp_path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString asked = temp_path(QStringLiteral("asked"));
    QFile script(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(asked) + "'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    set_desktop_opener({});
    const QSet<qint64> before = children();
    const bool opened = open_with_desktop(QStringLiteral("/docs/kyv250.pdf"));
    qputenv("PATH", path);
    ASSERT_TRUE(opened);
    const QSet<qint64> started = children() - before;
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(run_events_until([&] {
        for (qint64 pid : started)
            if (!gone(pid)) return false;
        return true;
    }));
    QFile f(asked);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("/docs/kyv250.pdf\n"));
}

}  // namespace
}  // namespace kyv
