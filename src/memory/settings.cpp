#include "memory/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <optional>
#include <vector>

#include "memory/helpers.h"
#include "memory/settingtable.h"
#include "memory/tables.h"
#include "platform/inifile.h"
#include "platform/portmap.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

const QString kMainCaption = QStringLiteral("Zentrakon for Uniden BC250/785/296/796/3300");
const QString kModelApp = QStringLiteral("QuorvinKYV250");

// The keys and sections of the settings table's rows as texts, made once:
// the reader looks every one of them up at each start-up. A row the texts
// were not made from (an extra row, memory/settingtable.h) has its texts
// made when it is read.
struct RowText {
    QString section;
    QString key;
    const char* section_of = nullptr;
    const char* key_of = nullptr;

    bool of(const SettingRow& r) const { return section_of == r.section && key_of == r.key; }
    static RowText make(const SettingRow& r) {
        return {QString::fromLatin1(r.section), QString::fromLatin1(r.key), r.section, r.key};
    }
};

const std::vector<RowText>& row_texts() {
    static const std::vector<RowText> texts = [] {
        std::vector<RowText> t;
        for (const SettingRow& r : setting_rows()) t.push_back(RowText::make(r));
        return t;
    }();
    return texts;
}

// Reads every row of `file` from its text: a key the file does not hold
// gives the default, one that holds no number 0, and so does a number that
// does not fit the setting (whatever it held before); then the forced
// values and the clamps.
void read_rows(const ProfileFile& text, IniFile file) {
    Settings& c = cfg();
    const std::vector<SettingRow>& rows = setting_rows();
    const std::vector<RowText>& texts = row_texts();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SettingRow& r = rows[i];
        if (r.file != file || !r.read) continue;
        std::optional<RowText> made;
        if (i >= texts.size() || !texts[i].of(r)) made = RowText::make(r);
        const RowText& t = made ? *made : texts[i];
        const std::optional<QStringView> v = text.find(t.section, t.key);
        if (!v) {
            set_setting_value(r, c, r.default_value);
        } else if (r.wide) {
            c.*r.wide = to_int32(val(*v)).value_or(0);
        } else {
            i16 n = 0;
            setting_from_text(*v, n);
            c.*r.member = n;
        }
        if (r.forced_off) set_setting_value(r, c, 0);
        clamp_setting(r, c);
    }
}

// A file of the program folder, found whatever the letter case of its name
// on disk, for reading and for writing alike.
QString ini_path(const QString& name) {
    return program_file(name);
}

// IsNumeric: the whole text, blanks around it aside, is one number.
bool is_numeric(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

void load_flag_from_store(UserSettingsReader& store, const QString& key,
                          const QString& default_value, i16& flag) {
    const QString text = store.get(QStringLiteral("model"), key, default_value);
    if (!is_numeric(text)) return;
    const double whole_part = std::floor(text.trimmed().toDouble());
    flag = whole_part < 0 ? 0 : (whole_part > 1 ? 1 : static_cast<i16>(whole_part));
}

QString regsetting_from(MachineKeyReader& key, const QString& name, const QString& default_value) {
    const QVariant stored = key.value(name);
    QString v = stored.isValid() ? stored.toString() : QString();
    if (v.isEmpty()) v = default_value;
    v.chop(1);
    return v;
}

}  // namespace

QString read_setupini(const QString& section, const QString& key, const QString& default_value) {
    return read_profile_string(ini_path(QStringLiteral("setup.ini")), section, key, default_value);
}

QString read_comini(const QString& section, const QString& key, const QString& default_value) {
    return read_profile_string(ini_path(QStringLiteral("com250.ini")), section, key,
                               default_value);
}

void setting_from_text(QStringView text, i16& target) {
    // Most values are short whole numbers as the program writes them ("1",
    // "-5", "200"): they are read straight, which gives what the lenient
    // reading gives them. Anything else goes the lenient way.
    const qsizetype first = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    const qsizetype digits = text.size() - first;
    if (digits >= 1 && digits <= 4) {
        int v = 0;
        qsizetype i = first;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') break;
            v = v * 10 + (c - u'0');
        }
        if (i == text.size()) {
            target = static_cast<i16>(first ? -v : v);
            return;
        }
    }
    if (const auto v = to_int16(val(text))) target = *v;
}

QString bad_port_message(int port) {
    return QStringLiteral(
               "The comport setting in the communication .ini file is wrong. Value is set at: ") +
           QString::number(port) +
           QStringLiteral(". Value must be between 1 and 19. Please run the commmunication "
                          "setup program.");
}

void load_model_flags() {
    State& s = state();
    UserSettingsReader store(kModelApp);
    // A store file that is there but could not be read is named with the
    // settings files; it holds no values and is never written.
    if (store.refusal()) note_refused_file(store.path(), *store.refusal());
    // A flag the store does not hold keeps the model's.
    i16 bc785d = s.model.bc785d(), x96 = s.model.x96(), ubc33 = s.model.ubc33();
    load_flag_from_store(store, QStringLiteral("bc785d"), QStringLiteral("0"), bc785d);
    load_flag_from_store(store, QStringLiteral("x96"), QStringLiteral("0"), x96);
    load_flag_from_store(store, QStringLiteral("ubc33"), QStringLiteral("1"), ubc33);
    s.model = ScannerModel::from_flags(bc785d, x96, ubc33);
}

QString settings_not_kept(bool ok, const QString& path, const QString& error) {
    if (ok || is_refused_file(QFileInfo(path).fileName())) return {};
    return error.isEmpty() ? QStringLiteral("The file could not be written.") : error;
}

QString file_not_kept(bool ok, const QString& path, const QString& error) {
    if (error == QLatin1String(kReadOnlyReason)) return {};
    return settings_not_kept(ok, path, error);
}

QString write_lines_kept(const QString& path, const QStringList& lines) {
    QString error;
    const bool ok = write_lines(path, lines, &error);
    return file_not_kept(ok, path, error);
}

QString save_model_flags() {
    const ScannerModel& m = state().model;
    QString error;
    const bool ok = save_settings(kModelApp, QStringLiteral("model"),
                                  {{QStringLiteral("bc785d"), QString::number(m.bc785d())},
                                   {QStringLiteral("x96"), QString::number(m.x96())},
                                   {QStringLiteral("ubc33"), QString::number(m.ubc33())}},
                                  &error);
    return settings_not_kept(ok, user_store_file(kModelApp), error);
}

LoadResult load_settings() {
    State& s = state();
    Settings& c = s.cfg;
    s.crlf = QStringLiteral("\r\n");

    // The folders.
    const QString unknown = QStringLiteral("unknownx");
    MachineKeyReader key(QString::fromLatin1(kMachineKey));
    if (key.refusal()) note_refused_file(key.path(), *key.refusal());
    // Nothing stored means the program folder, for the backups; so does the
    // folder of the program itself, where the program folder once was:
    // nothing is kept beside the program, which a rebuild or an update may
    // wipe. The memory files are the user's own: their dialogs start in the
    // user's home folder, where a name typed alone lands in sight, not in the
    // hidden program folder.
    const QString beside_program = install_folder();
    auto folder = [&](const char* name, const QString& otherwise) {
        QString f = regsetting_from(key, QString::fromLatin1(name), unknown);
        if (f == QLatin1String("unknown") || same_folder(f, beside_program)) return otherwise;
        return f;
    };
    c.opendir = folder("opendir", QDir::homePath());
    c.savedir = folder("savedir", program_folder());
    c.backdir = folder("backdir", program_folder());
    // The dialogs that open where the last one did start there too.
    s.cmdialog2_dir = c.opendir;

    s.current_bank = 0;
    s.channel_wrap = 2;

    // Each file is read once for all its keys; the folder is listed once for
    // both files, and a file that is not there is not opened.
    FolderLookup files = program_folder_lookup();
    auto profile = [&](const QString& name) {
        const std::optional<QString> path = files.find_existing(name);
        return path ? ProfileFile(*path) : ProfileFile();
    };
    const ProfileFile setup_ini = profile(QStringLiteral("setup.ini"));
    if (setup_ini.refusal())
        note_refused_file(files.find(QStringLiteral("setup.ini")), *setup_ini.refusal());
    read_setup_ini(setup_ini);

    const ProfileFile com_ini = profile(QStringLiteral("com250.ini"));
    if (com_ini.refusal())
        note_refused_file(files.find(QStringLiteral("com250.ini")), *com_ini.refusal());
    // The serial devices of the ports and the preset search ranges are read
    // only when a window needs them; that they cannot be read is said here,
    // with the other settings files, and not as a port that is not there.
    for (const char* name : {kPortsIni, "SEARCH.TXT"}) {
        const std::optional<QString> path = files.find_existing(QString::fromLatin1(name));
        if (!path) continue;
        try {
            read_file(*path, kSettingsFileLimit);
        } catch (const FileError& e) {
            note_refused_file(*path, e);
        }
    }
    read_rows(com_ini, IniFile::Com);
    // A USB serial adapter takes the longer pauses, whatever setup.ini says.
    if (c.usbc == 1) {
        for (const SettingRow& r : setting_rows()) {
            if (r.with_usb_adapter >= 0) set_setting_value(r, c, r.with_usb_adapter);
        }
    }
    if (c.port < 1 || c.port > 19) {
        msgbox(bad_port_message(c.port));
        return LoadResult::BadPort;
    }

    load_model_flags();
    if (c.baud > s.model.max_baud()) c.baud = s.model.max_baud();

    s.main_caption = kMainCaption;
    QString pf = program_folder();
    if (!pf.endsWith(u'/')) pf += u'/';
    s.help_file = pf + QStringLiteral("kyv250.hlp");
    return LoadResult::Ok;
}

void read_setup_ini(const ProfileFile& setup_ini) {
    read_rows(setup_ini, IniFile::Setup);
}

QByteArray setup_ini_bytes() {
    Settings& c = cfg();
    // The file holds ASCII only (names and numbers), which the program's code
    // page keeps byte for byte: the bytes are put together directly.
    QByteArray bytes;
    bytes.reserve(1024);
    auto line = [&](const char* key, i32 v) {
        bytes += key;
        bytes += '=';
        bytes += QByteArray::number(v);
        bytes += "\r\n";
    };
    const char* section = nullptr;
    for (const SettingRow& r : setting_rows()) {
        if (r.file != IniFile::Setup || r.written == Written::Never) continue;
        if (!section || qstrcmp(section, r.section) != 0) {
            section = r.section;
            bytes += '[';
            bytes += section;
            bytes += "]\r\n";
        }
        const i32 v = setting_value(r, c);
        switch (r.written) {
            case Written::Flag:
                line(r.key, v == 1 ? 1 : 0);
                break;
            case Written::Choice:
                if (v >= 0 && v <= 2) line(r.key, v);
                break;
            case Written::NotNegative:
                if (v < 0) set_setting_value(r, c, 0);
                line(r.key, setting_value(r, c));
                break;
            case Written::Number:
                line(r.key, v);
                break;
            case Written::Never:
                break;
        }
    }
    return bytes;
}

QString save_setupini() {
    const QByteArray bytes = setup_ini_bytes();
    // A file the start-up could not read still holds the user's settings.
    if (is_refused_file(QStringLiteral("setup.ini"))) return {};
    // A path that holds no regular file (a folder, a device) is refused.
    const QString path = ini_path(QStringLiteral("setup.ini"));
    QString error;
    const bool ok = save_file(path, bytes, &error);
    return file_not_kept(ok, path, error);
}

void load_defdata() {
    State& s = state();
    const QString path = ini_path(QStringLiteral("defdata.ini"));
    auto defaults = [&] {
        for (int i : {0, 1, 2, 4, 5}) s.default_field_enabled[i] = 1;
        s.default_field_enabled[3] = 0;
        for (int i : {0, 2, 4, 5}) s.default_field_value[i] = 0;
        s.default_field_value[1] = 1;
    };
    // A number that cannot be read leaves its item as it was; the end of the
    // file ends the reading.
    auto read_into = [](TextReader& r, i16& item) {
        const QString field = r.read_number_field();
        if (is_numeric(field)) {
            if (const auto v = to_int16(field.trimmed().toDouble())) item = *v;
        }
    };
    try {
        TextReader r(path, kSettingsFileLimit);
        try {
            for (int i = 0; i <= 10; ++i) {
                read_into(r, s.default_field_enabled[i]);
                if (s.default_field_enabled[i] != 0 && s.default_field_enabled[i] != 1)
                    s.default_field_enabled[i] = 0;
            }
            for (int i = 0; i <= 10; ++i) read_into(r, s.default_field_value[i]);
        } catch (const FileError&) {
        }
    } catch (const FileError& e) {
        // A file that is there but refused (too large, no regular file, a
        // link that leads nowhere, unreadable) counts as missing: the
        // defaults, and the file is kept.
        if (e.missing() || note_refused_file(path, e)) {
            defaults();
            return;
        }
        for (auto& flag : s.default_field_enabled) {
            if (flag != 0 && flag != 1) flag = 0;
        }
    }
}

QString save_defdata() {
    const State& s = state();
    if (is_refused_file(QStringLiteral("defdata.ini"))) return {};
    QStringList lines;
    for (i16 v : s.default_field_enabled) lines << print_number(v);
    for (i16 v : s.default_field_value) lines << print_number(v);
    return write_lines_kept(ini_path(QStringLiteral("defdata.ini")), lines);
}

QString save_bank_tags() {
    if (is_refused_file(QStringLiteral("names.dat"))) return {};
    QStringList lines;
    for (int i = 0; i <= 10; ++i) lines << state().bank_tags[i];
    return write_lines_kept(ini_path(QStringLiteral("names.dat")), lines);
}

QString save_trunk_types() {
    if (is_refused_file(QStringLiteral("TTYPE.dat"))) return {};
    QStringList lines;
    // The reader takes the values as items: one holding a comma or starting
    // with a blank or a quote is written so that it comes back whole.
    for (int i = 0; i <= 9; ++i) lines << item_text(state().trunk_type[i]);
    // The file is written in capitals, replacing whatever letter case it had
    // on disk; a read-only file stays as it is. Where the folder takes no new
    // file, the file is written under the name it has; so is a link, which
    // is written where it points and stays.
    const QString existing = program_file(QStringLiteral("TTYPE.dat"));
    const QString target = program_folder() + QStringLiteral("/TTYPE.dat");
    QString error;
    bool ok = false;
    if (existing == target || is_read_only_file(existing) || QFileInfo(existing).isSymLink()) {
        ok = write_lines(existing, lines, &error);
    } else if (write_lines(target, lines)) {
        QFile::remove(existing);
        ok = true;
    } else {
        ok = write_lines(existing, lines, &error);
    }
    return file_not_kept(ok, existing, error);
}

QString reg_query_value(const QString& subkey, const QString& name) {
    const QVariant v = machine_value(subkey, name);
    if (!v.isValid()) return {};
    return v.toString();
}

void reg_set_value(const QString& subkey, const QString& name, const QString& value) {
    if (is_numeric(value)) {
        if (const auto n = to_int32(value.trimmed().toDouble())) {
            set_machine_value(subkey, name, *n);
            return;
        }
    }
    set_machine_value(subkey, name, value.trimmed());
}

QString get_regsetting(const QString& name, const QString& default_value) {
    MachineKeyReader key(QString::fromLatin1(kMachineKey));
    return regsetting_from(key, name, default_value);
}

void save_regsetting(const QString& name, const QString& value) {
    reg_set_value(QString::fromLatin1(kMachineKey), name, value);
}

bool note_refused_file(const QString& path, const FileError& e) {
    if (e.missing()) return false;
    const QString why =
        e.too_large()
            ? QStringLiteral("The file is larger than %1.").arg(size_text(kSettingsFileLimit))
            : e.reason();
    State& s = state();
    for (const RefusedFile& f : s.refused_files) {
        if (f.path == path) return true;
    }
    s.refused_files.push_back({path, why, false});
    return true;
}

bool reader_refuses(const QString& path) {
    try {
        read_file(path, kSettingsFileLimit);
    } catch (const FileError& e) {
        return !e.missing();
    }
    return false;
}

bool is_refused_file(const QString& name) {
    for (const RefusedFile& f : state().refused_files) {
        if (QFileInfo(f.path).fileName().compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString refused_files_message() {
    QStringList lines;
    int count = 0;
    for (const RefusedFile& f : state().refused_files) {
        if (f.told) continue;
        lines << QDir::toNativeSeparators(f.path) << f.why;
        ++count;
    }
    if (count == 0) return {};
    const QString crlf = line_end();
    if (count == 1) {
        return QStringLiteral("This settings file could not be read and was ignored:") + crlf +
               lines.join(crlf) + crlf +
               QStringLiteral("The program runs on its defaults and leaves the file as it is.");
    }
    return QStringLiteral("These settings files could not be read and were ignored:") + crlf +
           lines.join(crlf) + crlf +
           QStringLiteral("The program runs on its defaults and leaves the files as they are.");
}

void tell_refused_files() {
    const QString message = refused_files_message();
    if (message.isEmpty()) return;
    for (RefusedFile& f : state().refused_files) f.told = true;
    msgbox(message, Buttons::Ok, Icon::Exclamation);
}

void check_window_settings_file(const QString& name) {
    const QString path = program_file(name);
    const ProfileFile file(path);
    if (file.refusal() && note_refused_file(path, *file.refusal())) tell_refused_files();
}

QString save_folders() {
    const Settings& c = cfg();
    // As `save_regsetting` stores each (the values are never numbers), with
    // one write of the store.
    QString error;
    const bool ok = set_machine_values(QString::fromLatin1(kMachineKey),
                                       {{QStringLiteral("opendir"), (c.opendir + u'x').trimmed()},
                                        {QStringLiteral("savedir"), (c.savedir + u'x').trimmed()},
                                        {QStringLiteral("backdir"), (c.backdir + u'x').trimmed()}},
                                       &error);
    return settings_not_kept(ok, machine_store_file(), error);
}

QString not_kept_message(const std::vector<NotKept>& parts) {
    QStringList lines;
    for (const NotKept& p : parts) {
        if (!p.why.isEmpty())
            lines << p.what + QStringLiteral(" could not be kept:")
                  << QDir::toNativeSeparators(p.path) << p.why;
    }
    return lines.join(line_end());
}

NotKept model_flags_not_kept(const QString& why) {
    return {QStringLiteral("The scanner model"), user_store_file(kModelApp), why};
}

NotKept folders_not_kept(const QString& why) {
    return {QStringLiteral("The remembered folders"), machine_store_file(), why};
}

}  // namespace kyv
