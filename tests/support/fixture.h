// The common test fixture: a fresh process-wide state, a temporary program
// folder, folder of the program and settings store, a scripted UI, a manual
// clock and a fake sound input (no test records from the machine's own
// sound device).
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/portmap.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "support/fake_sound_input.h"
#include "support/scripted_ui.h"

namespace kyv::test {

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("program"));
        QDir(dir_.path()).mkpath(QStringLiteral("config"));
        QDir(dir_.path()).mkpath(QStringLiteral("install"));
        set_program_folder(dir_.path() + QStringLiteral("/program"));
        // The folder of the program, where the manual lies: not the test
        // program's own.
        set_install_folder(dir_.path() + QStringLiteral("/install"));
        set_settings_root(dir_.path() + QStringLiteral("/config"));
        set_keep_folder(dir_.path() + QStringLiteral("/cache"));
        reset_state();
        reset_hooks();
        set_clock(&clock_);
        // No test reaches the machine's own serial devices: a port number
        // stands for a device only where the test puts one.
        set_serial_device_lister([] { return QStringList(); });
    }
    void TearDown() override {
        set_serial_device_lister(nullptr);
        set_clock(nullptr);
        reset_hooks();
        reset_state();
        set_program_folder({});
        set_install_folder({});
        set_settings_root({});
        set_keep_folder({});
        set_new_file_check(nullptr);
        set_write_fault(nullptr);
        set_save_step_hook(nullptr);
        set_lock_wait(-1);
    }

    QString program_path(const QString& name) const {
        return dir_.path() + QStringLiteral("/program/") + name;
    }
    // A file beside the program (the manual).
    QString install_path(const QString& name) const {
        return dir_.path() + QStringLiteral("/install/") + name;
    }
    // Writes `content` as bytes into a file of the program folder.
    void write_program_file(const QString& name, const QByteArray& content) const {
        QFile f(program_path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray read_program_file(const QString& name) const {
        QFile f(program_path(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    QString temp_path(const QString& name) const { return dir_.path() + u'/' + name; }

    QTemporaryDir dir_;
    ManualClock clock_;
    ScriptedUi ui_;
    FakeSoundFactory sound_;
};

}  // namespace kyv::test
