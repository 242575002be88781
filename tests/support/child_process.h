// Running one test of this test program in a process of its own, as the
// program runs: a fresh process started from the test program's file, with
// every signal at the system's default (a signal the test process ignores,
// such as SIGXFSZ, is not ignored there), optionally as a user whom file
// permissions bind (the tests run as root), and with a time limit, so that a
// child that blocks fails the test instead of holding it up.
//
// The child's test is a disabled test (named DISABLED_...), so that it runs
// only when a parent starts it; it reads what the parent passes in the
// environment with `child_value`.
#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kyv::test {

// How long a test on the real clock waits for a child process (its start,
// its output, its end) or for what a child sends: a limit that only a child
// that hangs reaches, however busy the machine (a sanitized child on a
// machine loaded several times over takes seconds where it takes a tenth
// alone). A wait ends on the event it waits for, never on this time.
inline constexpr std::chrono::seconds kHangLimit{60};
inline constexpr int kHangLimitMs = static_cast<int>(kHangLimit.count()) * 1000;

// The user and group the children run as when they run as a plain user.
inline constexpr uid_t kPlainUser = 65534;
inline constexpr gid_t kPlainGroup = 65534;

struct ChildResult {
    bool timed_out = false;
    int status = 0;  // as waitpid gives it
    bool passed() const { return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    bool killed_by(int signal) const {
        return !timed_out && WIFSIGNALED(status) && WTERMSIG(status) == signal;
    }
    std::string text() const {
        if (timed_out) return "timed out";
        if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }
};

// A child process running one test, started by `start_child_test`.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)), temp_(std::move(other.temp_)) {}
    ~Child() {
        if (pid_ > 0) wait(std::chrono::seconds(0));
    }

    // Waits for the child to end, at most `limit`; a child still running
    // then is killed.
    ChildResult wait(std::chrono::seconds limit) {
        ChildResult result;
        if (pid_ <= 0) {
            result.timed_out = true;
            return result;
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const pid_t done = waitpid(pid_, &result.status, WNOHANG);
            if (done == pid_) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &result.status, 0);
                result.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        temp_.reset();
        return result;
    }

  private:
    friend Child start_child_test(const std::string& name,
                                  std::vector<std::pair<QByteArray, QByteArray>> env,
                                  bool plain_user);
    pid_t pid_ = -1;
    std::unique_ptr<QTemporaryDir> temp_;
};

// Starts the test `name` ("Suite.DISABLED_Test") in a child process with the
// environment values `env` added; as a plain user when `plain_user` (the
// child gives up root as its test starts, see `child_setup`). The child
// runs while the parent goes on, until the parent waits for it.
inline Child start_child_test(const std::string& name,
                              std::vector<std::pair<QByteArray, QByteArray>> env,
                              bool plain_user = false) {
    Child child;
    env.emplace_back("KYV250_TEST_CHILD", "1");
    env.emplace_back("KYV250_TEST_PLAIN_USER", plain_user ? "1" : "0");
    // The child's temporary folders go into one of the parent's, which the
    // parent removes when the child has ended: a child that is killed on
    // purpose leaves its own behind. Open to the child, whichever user it
    // runs as, and sticky as a shared temporary folder is: no one removes
    // what another made there.
    child.temp_ = std::make_unique<QTemporaryDir>();
    if (child.temp_->isValid()) {
        ::chmod(QFile::encodeName(child.temp_->path()).constData(), 01777);
        env.emplace_back("TMPDIR", QFile::encodeName(child.temp_->path()));
    }
    const std::string filter = "--gtest_filter=" + name;
    child.pid_ = fork();
    if (child.pid_ == 0) {
        for (const auto& [key, value] : env) setenv(key.constData(), value.constData(), 1);
        // The child runs the one test it names, whichever shard of its suite
        // the parent runs in.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl("/proc/self/exe", "kyv250_tests", filter.c_str(), "--gtest_also_run_disabled_tests",
              "--gtest_brief=1", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Runs the test `name` in a child process (see `start_child_test`) and
// waits for it to end, at most `limit`.
inline ChildResult run_child_test(const std::string& name,
                                  std::vector<std::pair<QByteArray, QByteArray>> env,
                                  bool plain_user = false,
                                  std::chrono::seconds limit = kHangLimit) {
    return start_child_test(name, std::move(env), plain_user).wait(limit);
}

// True in a child that a parent started.
inline bool in_child() {
    return qEnvironmentVariable("KYV250_TEST_CHILD") == QLatin1String("1");
}

// A value the parent passed.
inline QString child_value(const char* key) {
    return qEnvironmentVariable(key);
}

// The child's first step: gives up root when the parent asked for a plain
// user. False when that failed.
inline bool child_setup() {
    if (qEnvironmentVariable("KYV250_TEST_PLAIN_USER") != QLatin1String("1") || geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(kPlainGroup) == 0 && setuid(kPlainUser) == 0;
}

// Hands `folder` and everything under it to the plain user, so that a child
// running as that user may work in it (as root: a plain user's own files).
inline bool give_to_plain_user(const QString& folder) {
    const auto give = [](const QString& path) {
        return lchown(QFile::encodeName(path).constData(), kPlainUser, kPlainGroup) == 0;
    };
    bool ok = give(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) ok = give(it.next()) && ok;
    return ok;
}

// For a fixture's SetUp in a child that is to run as a plain user, before
// it makes anything: hands the fixture's `folder` (made as root) to that
// user, then gives up root. True where nothing is to be done.
inline bool become_plain_user_in_child(const QString& folder) {
    if (!in_child() || qEnvironmentVariable("KYV250_TEST_PLAIN_USER") != QLatin1String("1"))
        return true;
    return give_to_plain_user(folder) && child_setup();
}

}  // namespace kyv::test
