#include "support/process_state.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/commands.h"
#include "editor/undostep.h"
#include "link/commandtable.h"
#include "link/transferengine.h"
#include "link/transferkinds.h"
#include "memory/hooks.h"
#include "memory/settingtable.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/filefaults.h"
#include "platform/filelock.h"
#include "platform/folders.h"
#include "platform/interruptedsaves.h"
#include "platform/portmap.h"
#include "platform/print.h"
#include "platform/programfolder.h"
#include "platform/readfile.h"
#include "platform/safesave.h"
#include "platform/saverecord.h"
#include "platform/serialport.h"
#include "platform/settingsstore.h"
#include "platform/soundinput.h"
#include "platform/ui.h"
#include "support/child_process.h"
#include "trunk/listtags.h"
#include "trunklink/enginehost.h"

extern char** environ;

namespace kyv::test {

namespace {

// What the run found when it started, and its own home folders.
struct RunStart {
    std::map<std::string, std::string> environment;
    std::string working_folder;
    mode_t umask_value = 022;
    std::unique_ptr<QTemporaryDir> home;
    QStringList home_folders;
    std::string program;
    std::vector<std::string> arguments;
};

RunStart& run_start() {
    static RunStart r;
    return r;
}

std::map<std::string, std::string> environment_now() {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return env;
}

void restore_environment() {
    const RunStart& r = run_start();
    if (r.environment.empty()) return;
    const std::map<std::string, std::string> now = environment_now();
    for (const auto& [name, value] : now)
        if (!r.environment.count(name)) ::unsetenv(name.c_str());
    for (const auto& [name, value] : r.environment) {
        const auto it = now.find(name);
        if (it == now.end() || it->second != value) ::setenv(name.c_str(), value.c_str(), 1);
    }
}

void restore_working_folder() {
    const RunStart& r = run_start();
    if (r.working_folder.empty()) return;
    char here[4096];
    if (!::getcwd(here, sizeof here) || r.working_folder != here) {
        [[maybe_unused]] const int ignored = ::chdir(r.working_folder.c_str());
    }
}

// The run's home folders hold nothing a test put there.
void empty_home_folders() {
    for (const QString& folder : run_start().home_folders) {
        QDir dir(folder);
        if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            continue;
        // A test may leave a folder without write or search permission.
        dir.removeRecursively();
        if (dir.exists()) {
            const QFileInfoList left = QDir(folder).entryInfoList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QFileInfo& f : left)
                QFile::setPermissions(f.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner);
            dir.removeRecursively();
        }
        QDir().mkpath(folder);
    }
}

// The program's windows a test left open (a modeless window it did not
// close, the control panel): closed and gone before the next test, so that
// no window, timer or port of one test acts in another. Qt's own top-level
// helpers (tool tips, menus it keeps) are left alone.
void close_left_windows() {
    std::vector<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w || w->testAttribute(Qt::WA_DontShowOnScreen)) continue;
        const QByteArray cls = w->metaObject()->className();
        const bool programs = cls.startsWith("kyv::");
        if (programs || w->isVisible()) left.emplace_back(w);
    }
    for (const QPointer<QWidget>& w : left) {
        if (!w) continue;
        w->hide();
        w->deleteLater();
    }
    if (!left.empty()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string quoted(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_-./=:,+@%") == std::string::npos)
        return text;
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Names the commands that run a failed test again: alone, and with the
// tests that ran before it in this process (in the same order), which a
// failure that depends on its neighbours needs.
class ProcessStateListener : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo& info) override {
        reset_process_state();
        ran_.push_back(std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result() && info.result()->Failed()) failed_.push_back(ran_.size() - 1);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        reset_process_state();
        if (failed_.empty()) return;
        const RunStart& r = run_start();
        const std::string program = quoted(r.program);
        const bool shuffled = GTEST_FLAG_GET(shuffle);
        std::string sharding;
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
            if (const char* v = std::getenv(name)) sharding += std::string(name) + "=" + v + " ";
        std::printf("[ RERUN    ] To run a failed test again:\n");
        for (std::size_t at : failed_) {
            std::printf("[ RERUN    ] %s\n", ran_[at].c_str());
            std::printf("[ RERUN    ]   alone:\n      %s --gtest_filter=%s\n", program.c_str(),
                        ran_[at].c_str());
            if (at > 0 && !shuffled) {
                std::string filter;
                for (std::size_t i = 0; i <= at; ++i) filter += (i ? ":" : "") + ran_[i];
                std::printf(
                    "[ RERUN    ]   after the %zu tests that ran before it in this process:\n"
                    "      %s --gtest_filter=%s\n",
                    at, program.c_str(), filter.c_str());
            }
        }
        // The whole process as it ran: its sharding, arguments and order.
        std::string again = sharding + program;
        for (const std::string& a : r.arguments)
            if (a.rfind("--gtest_random_seed=", 0) != 0) again += " " + quoted(a);
        if (shuffled) again += " --gtest_random_seed=" + std::to_string(unit.random_seed());
        std::printf("[ RERUN    ] This whole process again:\n      %s\n", again.c_str());
        std::fflush(stdout);
    }

  private:
    std::vector<std::string> ran_;
    std::vector<std::size_t> failed_;
};

}  // namespace

void prepare_process_state(int argc, char** argv) {
    RunStart& r = run_start();
    r.program = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    for (int i = 1; i < argc; ++i) r.arguments.emplace_back(argv[i]);
    // The user's cache, settings and data folders are folders of the run's
    // own: nothing a test leaves reaches the user's home folder.
    r.home = std::make_unique<QTemporaryDir>();
    if (r.home->isValid()) {
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const QString folder = r.home->filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
            r.home_folders << folder;
        }
        // Where the system names no runtime folder (no login session), the
        // run has its own, as private as the system's, rather than the one Qt
        // makes with a warning in every process.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QString runtime = r.home->filePath(QStringLiteral("XDG_RUNTIME_DIR"));
            if (QDir().mkpath(runtime) &&
                ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0)
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        // A child that is to run as a plain user gives up root as its test
        // starts: its home folders, made now as root, become that user's, so
        // that it may use them and remove them when it ends.
        if (in_child() && qEnvironmentVariable("KYV250_TEST_PLAIN_USER") == QLatin1String("1") &&
            geteuid() == 0)
            give_to_plain_user(r.home->path());
    }
}

::testing::TestEventListener* make_process_state_listener() {
    // The environment, working folder and file mask as the first test
    // finds them (after the application object has set its own values).
    RunStart& r = run_start();
    r.environment = environment_now();
    char here[4096];
    if (::getcwd(here, sizeof here)) r.working_folder = here;
    r.umask_value = ::umask(022);
    ::umask(r.umask_value);
    return new ProcessStateListener;
}

void reset_process_state() {
    // Windows first: closing them may still reach the state and the
    // services below.
    if (QApplication::instance()) close_left_windows();

    // The system services the program uses: the real ones again.
    set_clock(nullptr);
    set_ui(nullptr);
    ui().set_busy(false);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    set_serial_port_factory(nullptr);
    set_serial_device_lister(nullptr);
    forget_port_map_refresh();
    set_sound_input_factory(nullptr);
    set_print_device_factory(nullptr);
    reset_system_printer();
    set_desktop_opener(nullptr);
    set_program_folder({});
    set_install_folder({});
    set_settings_root({});
    set_keep_folder({});
    set_new_file_check(nullptr);
    set_write_fault(nullptr);
    set_lock_fault(nullptr);
    set_save_step_hook(nullptr);
    set_lock_wait(-1);
    set_file_source(nullptr);
    set_birth_times(true);
    set_unnamed_files(true);
    set_device_numbers(nullptr);
    take_saved_copies();

    // The program's own process-wide values.
    reset_state();
    reset_hooks();
    reset_command_services();
    reset_transfer_form();
    reset_undo_step();
    forget_applies();
    listtags_bank() = 0;
    forget_extra_command_rows();
    forget_extra_setting_rows();
    reset_data_kinds();
    register_trunk_transfer();

    if (QApplication::instance())
        if (QClipboard* c = QGuiApplication::clipboard()) c->clear();

    restore_environment();
    restore_working_folder();
    ::umask(run_start().umask_value);
    empty_home_folders();
}

}  // namespace kyv::test
