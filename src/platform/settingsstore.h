// The two settings stores of the program:
//
// - the per-user application store: values by application name, section and
//   key (the model flags in section "model" of application "QuorvinKYV250",
//   the control panel's font and colours);
// - the machine-wide key "Software\Quorvin\KYV250B\settings" with named text
//   or number values (the folders opendir, savedir and backdir).
//
// On this platform both live in ini files of the user's configuration folder
// (~/.config/kyv250/). Tests point them at a temporary folder. A store file
// the user made read-only is never written.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace kyv {

// The folder that holds both stores.
QString settings_root();
void set_settings_root(const QString& folder);

// Per-user store.
QString get_setting(const QString& app, const QString& section, const QString& key,
                    const QString& default_value);
void save_setting(const QString& app, const QString& section, const QString& key,
                  const QString& value);

// Machine-wide key. A value is text or a 32-bit number; a missing key or
// value gives an invalid QVariant.
inline constexpr const char* kMachineKey = "Software\\Quorvin\\KYV250B\\settings";
QVariant machine_value(const QString& subkey, const QString& name);
void set_machine_value(const QString& subkey, const QString& name, const QVariant& value);

// A store opened once for several values (the readers at start-up take many
// in a row). Each value is the one `get_setting` or `machine_value` gives;
// the store is taken not to change while the reader is used.
class UserSettingsReader {
  public:
    explicit UserSettingsReader(const QString& app);
    ~UserSettingsReader();
    QString get(const QString& section, const QString& key, const QString& default_value);

  private:
    std::unique_ptr<QSettings> store_;
};

class MachineKeyReader {
  public:
    explicit MachineKeyReader(const QString& subkey);
    ~MachineKeyReader();
    QVariant value(const QString& name);

  private:
    std::unique_ptr<QSettings> store_;
};

}  // namespace kyv
