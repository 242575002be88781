// The two settings stores of the program:
//
// - the per-user application store: values by application name, section and
//   key (the model flags in section "model" of application "QuorvinKYV250",
//   the control panel's font and colours);
// - the machine-wide key "Software\Quorvin\KYV250B\settings" with named text
//   or number values (the folders opendir, savedir and backdir).
//
// On this platform both live in ini files of the user's configuration folder
// (~/.config/kyv250/): QuorvinKYV250.ini and machine.ini. Tests point them
// at a temporary folder. They are read and written as the program's other
// files are (platform/textfile.h): a store file that is no regular file, is
// a link that leads nowhere or is too large is refused as it is read, holds
// no values and is never written; a store file the user made read-only is
// never written either. A store file that is a link is read and written
// where it points. Writing a value changes only its own line, or adds one
// where it reads back (`StoreText`).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fileerror.h"

namespace kyv {

namespace store_detail {
class StoreFile;
}

// The folder that holds both stores.
QString settings_root();
void set_settings_root(const QString& folder);

// The files of the stores.
QString user_store_file(const QString& app);
QString machine_store_file();

// The text of a store's file: its values found by key ("section/key"), and
// values set by changing the text. Whatever the text holds, a value set
// reads back and every other key reads as it did: the value goes where the
// lines around it cannot take it in (a line that a backslash carries on, a
// value in quotes that never close), or it is not set. No line of the text
// is removed: an old value is replaced on its key's own line only, and the
// lines it carried on into stay as they were (standing on their own again
// where the keys they then give are new ones; otherwise the value goes
// after them).
class StoreText {
  public:
    explicit StoreText(QByteArray data);

    const QByteArray& bytes() const { return data_; }
    // The value of `key`; none when the text does not hold the key (or holds
    // the mark of a value that is not there).
    std::optional<QString> value(const QString& key) const;
    // Every key the text holds with what `value` gives for it.
    std::map<QString, std::optional<QString>> values() const;
    // Sets `key` to `value`. False, with the reason in `why` and the text as
    // it was, when no place in the text reads the value back with every
    // other key as it was, or when the text would grow past the bound of a
    // settings file (`kSettingsFileLimit`).
    bool set(const QString& key, const QString& value, QString* why = nullptr);

  private:
    struct Entry {
        QString key;
        qsizetype from, to;  // the value's text in `data_`
        qsizetype section;   // its section in `sections_`
    };
    struct Section {
        QString name;
        qsizetype end;         // where a new key line of the section goes
        qsizetype header_end;  // the start of the line after its header (-1: none)
    };
    void parse();
    std::optional<QString> value_of(const Entry& e) const;

    QByteArray data_;
    std::vector<Entry> entries_;
    std::vector<Section> sections_;
    bool keys_before_header_ = false;  // keys stand before the first header
};

// Per-user store. The writers answer false when a value could not be
// stored (the file was refused, is read-only or could not be written, or a
// value would not read back from it), with the reason in `error` when
// given. A write of which one value would make the file larger than a
// settings file may be (`kSettingsFileLimit`) changes nothing in the file.
QString get_setting(const QString& app, const QString& section, const QString& key,
                    const QString& default_value);
bool save_setting(const QString& app, const QString& section, const QString& key,
                  const QString& value);
// Several values of a section at once, with one write of the file.
bool save_settings(const QString& app, const QString& section,
                   const std::vector<std::pair<QString, QString>>& values,
                   QString* error = nullptr);

// Machine-wide key. A value is text or a 32-bit number; a missing key or
// value gives an invalid QVariant.
inline constexpr const char* kMachineKey = "Software\\Quorvin\\KYV250B\\settings";
QVariant machine_value(const QString& subkey, const QString& name);
bool set_machine_value(const QString& subkey, const QString& name, const QVariant& value);
bool set_machine_values(const QString& subkey,
                        const std::vector<std::pair<QString, QVariant>>& values,
                        QString* error = nullptr);

// A store's file read once for several values (the readers at start-up take
// many in a row), with why it was refused when it was.
class StoreReader {
  public:
    ~StoreReader();
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;

    const QString& path() const;
    // Why the file was not read (it is there but was refused: no regular
    // file, a link that leads nowhere, too large, unreadable); none when it
    // was read or is missing.
    const std::optional<FileError>& refusal() const;

  protected:
    StoreReader(const QString& path, QString group = {});
    std::optional<QString> find(const QString& key) const;

  private:
    std::unique_ptr<store_detail::StoreFile> file_;
    QString group_;
};

// Each value is the one `get_setting` or `machine_value` gives; the store is
// taken not to change while the reader is used.
class UserSettingsReader : public StoreReader {
  public:
    explicit UserSettingsReader(const QString& app);
    QString get(const QString& section, const QString& key, const QString& default_value) const;
};

class MachineKeyReader : public StoreReader {
  public:
    explicit MachineKeyReader(const QString& subkey);
    QVariant value(const QString& name) const;
};

}  // namespace kyv
