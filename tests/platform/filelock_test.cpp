// The program folder held by one run of the program, and the call a later
// start makes to the run that holds it.
#include "platform/filelock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/filefaults.h"
#include "platform/runningprogram.h"

namespace kyv {
namespace {

// What another process (a later start) finds when it claims `folder`: the
// claim as a number, from its exit status. (It gives up its copy of this
// run's claim first, which leaves the claim held here.)
FolderClaim claimed_elsewhere(const QString& folder) {
    const pid_t child = fork();
    if (child == 0) {
        while (posix::claimed_folder() >= 0) release_folder_claim();
        _exit(static_cast<int>(claim_folder(folder)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<FolderClaim>(WEXITSTATUS(status));
}

// A program folder, and a link to it.
struct Folder {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("program"));
    QString link = dir.filePath(QStringLiteral("link"));
    bool ok = QDir().mkpath(folder) && QFile::link(folder, link);
    bool made() const { return ok; }
};

// A claim holds the folder for this run, under whichever path leads to it,
// as often as it is made, until the last claim is given up; then another
// run takes it. A folder that is not there, or a file system without
// locks, holds nothing: the run goes on without.
TEST(FolderClaim, OneRunHoldsTheProgramFolderUntilItGivesItUp) {
    const Folder f;
    const QString &folder = f.folder, &link = f.link;
    ASSERT_TRUE(f.made());

    ASSERT_EQ(claim_folder(folder), FolderClaim::Held);
    EXPECT_EQ(claim_folder(link), FolderClaim::Held);
    EXPECT_EQ(claimed_elsewhere(folder), FolderClaim::HeldElsewhere);
    EXPECT_EQ(claimed_elsewhere(link), FolderClaim::HeldElsewhere);
    release_folder_claim();
    EXPECT_EQ(claimed_elsewhere(folder), FolderClaim::HeldElsewhere);
    release_folder_claim();
    EXPECT_EQ(claimed_elsewhere(folder), FolderClaim::Held);

    EXPECT_EQ(claim_folder(f.dir.filePath(QStringLiteral("not there"))), FolderClaim::NoLock);
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        set_lock_fault([error](const QString&) { return error; });
        EXPECT_EQ(claim_folder(folder), FolderClaim::NoLock);
        EXPECT_EQ(claimed_elsewhere(folder), FolderClaim::NoLock);
    }
    set_lock_fault(nullptr);
}

// A later start's call reaches the run that listens on the folder, by
// whichever path, once its events run; one that comes where no run
// listens (none runs, or the run gave the folder up) is not heard.
TEST(FolderClaim, ALaterStartCallsTheRunThatHoldsTheFolderForward) {
    const Folder f;
    const QString &folder = f.folder, &link = f.link;
    ASSERT_TRUE(f.made());
    EXPECT_FALSE(ask_holder_forward(folder));

    int called = 0;
    ASSERT_TRUE(listen_for_later_starts(folder, [&] { ++called; }));
    for (const QString& path : {folder, link}) {
        const int before = called;
        EXPECT_TRUE(ask_holder_forward(path));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (called == before && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(called, before + 1);
    }
    stop_listening_for_later_starts();
    EXPECT_FALSE(ask_holder_forward(folder));
}

}  // namespace
}  // namespace kyv
