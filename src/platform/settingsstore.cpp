#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "platform/textfile.h"

#include <sys/stat.h>

namespace kyv {

namespace {

QString& root_override() {
    static QString r;
    return r;
}

QString user_store_path(const QString& app) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    QString safe = app;
    safe.replace(unsafe, QStringLiteral("_"));
    return settings_root() + u'/' + safe + QStringLiteral(".ini");
}

QString machine_store_path() { return settings_root() + QStringLiteral("/machine.ini"); }

// The store in the file at `path` for reading, none when no file is there:
// such a store holds no values, and making the store object costs far more
// than asking whether the file is there. (Every store object of the program
// lives only while it is used and writes its values when it ends, so none
// holds values that a file not there lacks.)
std::unique_ptr<QSettings> store_for_reading(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Registry-style paths use backslashes; ini groups use slashes.
QString settings_group_of(QString subkey) {
    subkey.replace(u'\\', u'/');
    return subkey;
}

}  // namespace

QString settings_root() {
    if (!root_override().isEmpty()) return root_override();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kyv250");
}

void set_settings_root(const QString& folder) { root_override() = folder; }

UserSettingsReader::UserSettingsReader(const QString& app)
    : store_(store_for_reading(user_store_path(app))) {}

UserSettingsReader::~UserSettingsReader() = default;

QString UserSettingsReader::get(const QString& section, const QString& key,
                                const QString& default_value) {
    if (!store_) return default_value;
    store_->beginGroup(section);
    const QVariant v = store_->value(key);
    store_->endGroup();
    if (!v.isValid()) return default_value;
    return v.toString();
}

QString get_setting(const QString& app, const QString& section, const QString& key,
                    const QString& default_value) {
    return UserSettingsReader(app).get(section, key, default_value);
}

void save_setting(const QString& app, const QString& section, const QString& key,
                  const QString& value) {
    // A store file the user made read-only keeps what it holds.
    if (is_read_only_file(user_store_path(app))) return;
    QDir().mkpath(settings_root());
    QSettings s(user_store_path(app), QSettings::IniFormat);
    s.beginGroup(section);
    s.setValue(key, value);
}

MachineKeyReader::MachineKeyReader(const QString& subkey)
    : store_(store_for_reading(machine_store_path())) {
    if (store_) store_->beginGroup(settings_group_of(subkey));
}

MachineKeyReader::~MachineKeyReader() = default;

QVariant MachineKeyReader::value(const QString& name) {
    return store_ ? store_->value(name) : QVariant();
}

QVariant machine_value(const QString& subkey, const QString& name) {
    return MachineKeyReader(subkey).value(name);
}

void set_machine_value(const QString& subkey, const QString& name, const QVariant& value) {
    if (is_read_only_file(machine_store_path())) return;
    QDir().mkpath(settings_root());
    QSettings s(machine_store_path(), QSettings::IniFormat);
    s.beginGroup(settings_group_of(subkey));
    s.setValue(name, value);
}

}  // namespace kyv
