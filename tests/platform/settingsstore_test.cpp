#include "platform/settingsstore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/textfile.h"
#include "support/text_lines.h"

namespace kyv {
namespace {

const QString kApp = QStringLiteral("QuorvinKYV250");
const QString kKey = QString::fromLatin1(kMachineKey);

class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        set_settings_root(dir_.path());
    }
    void TearDown() override { set_settings_root({}); }

    static QByteArray bytes_of(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
};

// Texts the stores hold: folders with blanks, commas, quotes, backslashes
// and letters outside ASCII, a value that begins with "@", and keys holding
// "=" (the panel's names end in it).
const std::pair<QString, QString> kValues[] = {
    {QStringLiteral("opendir"), QStringLiteral("/home/me/scans x")},
    {QStringLiteral("savedir"), QStringLiteral(" /lead and trail x ")},
    {QStringLiteral("backdir"), QStringLiteral("/a, b; c = d\\e \"q\"x")},
    {QStringLiteral("vfontname="), QStringLiteral("Lucida Console x")},
    {QStringLiteral("greek"), QStringLiteral("/home/\u03b1\u03b2\u03b3/\U0001F4FB x")},
    {QStringLiteral("at"), QStringLiteral("@Variant(x)")},
    {QStringLiteral("tab"), QStringLiteral("a\tb\x01" "c")},
    {QStringLiteral("empty"), QString()},
};

// The stores of earlier versions, written by Qt's settings class, read as
// it reads them; what the program writes, Qt's class reads the same.
TEST_F(SettingsStore, ReadsAndWritesTheIniFormOfQtsSettings) {
    {
        QSettings qt(machine_store_file(), QSettings::IniFormat);
        qt.beginGroup(QStringLiteral("Software/Quorvin/KYV250B/settings"));
        for (const auto& [key, value] : kValues) qt.setValue(key, value);
        qt.setValue(QStringLiteral("number"), 42);
        qt.endGroup();
        qt.setValue(QStringLiteral("top"), QStringLiteral("level"));
        QSettings user(user_store_file(kApp), QSettings::IniFormat);
        user.setValue(QStringLiteral("model/x96"), QStringLiteral("1"));
        user.setValue(QStringLiteral("General/odd"), QStringLiteral("g"));
    }
    for (const auto& [key, value] : kValues)
        EXPECT_EQ(machine_value(kKey, key), QVariant(value)) << key.toStdString();
    EXPECT_EQ(machine_value(kKey, QStringLiteral("number")), QVariant(QStringLiteral("42")));
    EXPECT_EQ(machine_value(QString(), QStringLiteral("top")), QVariant(QStringLiteral("level")));
    EXPECT_FALSE(machine_value(kKey, QStringLiteral("missing")).isValid());
    EXPECT_EQ(get_setting(kApp, QStringLiteral("model"), QStringLiteral("x96"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(get_setting(kApp, QStringLiteral("General"), QStringLiteral("odd"), {}),
              QStringLiteral("g"));

    // Written by the program into a new file: Qt's class reads each value.
    ASSERT_TRUE(QFile::remove(machine_store_file()));
    std::vector<std::pair<QString, QVariant>> values;
    for (const auto& [key, value] : kValues) values.emplace_back(key, value);
    values.emplace_back(QStringLiteral("number"), 42);
    ASSERT_TRUE(set_machine_values(kKey, values));
    ASSERT_TRUE(set_machine_value(QString(), QStringLiteral("top"), QStringLiteral("level")));
    ASSERT_TRUE(save_setting(kApp, QStringLiteral("General"), QStringLiteral("odd"), "h"));
    // Qt's class keeps what it read or wrote of a file while the file's time
    // and size stay: a value of the same length written in the same
    // millisecond would pass unseen. The file is given another time.
    const struct timespec other_time[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(user_store_file(kApp)).constData(),
                          other_time, 0),
              0);
    QSettings qt(machine_store_file(), QSettings::IniFormat);
    qt.beginGroup(QStringLiteral("Software/Quorvin/KYV250B/settings"));
    for (const auto& [key, value] : kValues) {
        EXPECT_EQ(qt.value(key).toString(), value) << key.toStdString();
        EXPECT_EQ(machine_value(kKey, key), QVariant(value)) << key.toStdString();
    }
    EXPECT_EQ(qt.value(QStringLiteral("number")).toInt(), 42);
    qt.endGroup();
    EXPECT_EQ(qt.value(QStringLiteral("top")).toString(), QStringLiteral("level"));
    EXPECT_EQ(QSettings(user_store_file(kApp), QSettings::IniFormat)
                  .value(QStringLiteral("General/odd"))
                  .toString(),
              QStringLiteral("h"));
}

// A value written changes its own line only: comments, other sections,
// other programs' keys and the file's line ends stay as they were. A value
// given twice counts by its last line, which is the one written.
TEST_F(SettingsStore, AValueWrittenChangesItsLineOnly) {
    const QString path = user_store_file(kApp);
    const QByteArray before =
        "; kept by hand\r\n[model]\r\nbc785d=1\r\nx96=0\r\nx96=1 ; the last counts\r\n\r\n"
        "[VirtualControl]\r\nFontname=\"Courier, New\"\r\nlist=a, b\r\n[other]\r\nk=v";
    write(path, before);
    EXPECT_EQ(get_setting(kApp, QStringLiteral("model"), QStringLiteral("x96"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(get_setting(kApp, QStringLiteral("VirtualControl"), QStringLiteral("Fontname"), {}),
              QStringLiteral("Courier, New"));
    // A list is no text.
    EXPECT_EQ(get_setting(kApp, QStringLiteral("VirtualControl"), QStringLiteral("list"), "d"),
              QString());

    ASSERT_TRUE(save_settings(kApp, QStringLiteral("model"),
                              {{QStringLiteral("x96"), QStringLiteral("0")},
                               {QStringLiteral("ubc33"), QStringLiteral("1")}}));
    ASSERT_TRUE(save_setting(kApp, QStringLiteral("other"), QStringLiteral("new"), "n"));
    ASSERT_TRUE(save_setting(kApp, QStringLiteral("fresh"), QStringLiteral("f"), "1"));
    EXPECT_EQ(bytes_of(path),
              QByteArray("; kept by hand\r\n[model]\r\nbc785d=1\r\nx96=0\r\nx96=0 ; the last "
                         "counts\r\nubc33=1\n\r\n[VirtualControl]\r\nFontname=\"Courier, New\"\r\n"
                         "list=a, b\r\n[other]\r\nk=v\nnew=n\n\n[fresh]\nf=1\n"));
    EXPECT_EQ(get_setting(kApp, QStringLiteral("model"), QStringLiteral("x96"), {}),
              QStringLiteral("0"));
    EXPECT_EQ(get_setting(kApp, QStringLiteral("model"), QStringLiteral("ubc33"), {}),
              QStringLiteral("1"));
    // Writing what the file holds leaves it untouched (no new file).
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const ino_t inode = st.st_ino;
    ASSERT_TRUE(save_setting(kApp, QStringLiteral("model"), QStringLiteral("x96"), "0"));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
}

// Whatever a store's lines hold, a value written reads back, every other
// key reads as it did before and every line stays but the old value's own:
// where the lines before the place of a new line would take it in (a
// backslash at the end of a line, with or without its line end; a value in
// quotes that never close, or that close inside a comment), the new line
// goes where it stands on its own; where the old value itself carried on
// into the lines after it, it is replaced on its key's line and those lines
// stand on their own again (the keys they hold may be new), or, where that
// would change other keys, they stay as they were with the value on a line
// of its own after them. Each text is written through the store's file, and
// read back from the file.
TEST_F(SettingsStore, AValueWrittenReadsBackWhateverTheLinesHold) {
    const QByteArray long_line = "long=" + QByteArray(200000, 'x') + "\r\n";
    const struct {
        const char* what;
        QByteArray text;
    } texts[] = {
        {"a backslash at the end, no line end", "[model]\r\nnote=C:\\"},
        {"a backslash at the end of a line", "[model]\r\nnote=C:\\\r\n"},
        {"a backslash before a line feed", "[model]\nnote=C:\\\n[other]\nk=v\n"},
        {"a backslash on the key's own line", "[model]\r\nbc785d=0\\\r\nx96=1\r\n"},
        {"an open quote on the key's own line", "[model]\r\nbc785d=\"0\r\n[other]\r\nkeep=yes\r\n"},
        {"an open quote on the key's own line, the key again after it",
         "[model]\r\nbc785d=\"0\r\nbc785d=5\r\nx96=0\r\n"},
        {"an open quote on the key's own line, closed by a line that opens another",
         "[model]\r\nbc785d=\"0\r\nnote=\"a\r\n[other]\r\nkeep=yes\r\n"},
        {"a backslash on the key's own line, an earlier value of a key after it",
         "[model]\r\nx96=0\r\nbc785d=0\\\r\nx96=1\r\n"},
        {"a backslash on a header's line", "[model]\\\r\nx96=1\r\n"},
        {"an open quote", "[model]\r\nnote=\"C:\r\nx96=1\r\n"},
        {"an open quote in an earlier section", "[other]\r\nk=\"open\r\n[model]\r\nbc785d=0\r\n"},
        {"a lone quote in a key", "[model]\r\na\"b=1\r\nx96=0\r\n"},
        {"quotes closed inside a comment",
         "[model]\r\nnote=\"a\r\n; a \"quoted\" comment\r\nx96=1\r\n"},
        {"quotes in a comment after a value", "[model]\r\nx96=1 ; \"odd\r\nubc33=0\r\n"},
        {"@String values",
         "[model]\r\nname=@String(abc)\r\nbc785d=@String(1)\r\nv=@Variant(\\0\\0)\r\n"},
        {"keys before any header, and a byte order mark",
         "\xef\xbb\xbftop=1\r\n[model]\r\nx96=\"open\r\n"},
        {"a very long line", "[model]\r\n" + long_line + "x96=1\r\n"},
        {"a very long line left open", "[model]\r\nnote=\"" + long_line},
        {"nothing", ""},
        {"a comment alone, no line end", "; nothing here"},
    };
    const QString kMachine = QString::fromLatin1(kMachineKey);
    const struct {
        QString key;  // as the text gives it
        QString value;
    } writes[] = {
        {QStringLiteral("model/bc785d"), QStringLiteral("1")},
        {QStringLiteral("model/x96"), QStringLiteral("C:\\")},
        {QStringLiteral("VirtualControl/vcolor1="), QStringLiteral("\"quoted; x")},
        {QStringLiteral("Software/Quorvin/KYV250B/settings/opendir"), QStringLiteral("@home x")},
        {QStringLiteral("General/top"), QStringLiteral(" blank ")},
    };
    const QString path = user_store_file(kApp);
    for (const auto& t : texts) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(t.what) + ", " + w.key.toStdString());
            write(path, t.text);
            std::map<QString, std::optional<QString>> expected = StoreText(t.text).values();
            expected[w.key] = w.value;
            const qsizetype slash = w.key.lastIndexOf(u'/');
            const QString section = w.key.left(slash), name = w.key.mid(slash + 1);
            QString error = QStringLiteral("not set");
            ASSERT_TRUE(save_settings(kApp, section, {{name, w.value}}, &error));
            EXPECT_EQ(error, QString());
            const std::map<QString, std::optional<QString>> got =
                StoreText(bytes_of(path)).values();
            for (const auto& [key, value] : expected) {
                ASSERT_TRUE(got.count(key)) << key.toStdString();
                EXPECT_EQ(got.at(key), value) << key.toStdString();
            }
            EXPECT_TRUE(test::keeps_all_lines_but_one(t.text, bytes_of(path)));
            EXPECT_EQ(get_setting(kApp, section, name, {}), w.value);
        }
    }
    // The machine-wide key, given the same texts, and a value without a
    // section.
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        for (const QString& subkey : {kMachine, QString()}) {
            write(machine_store_file(), t.text);
            std::map<QString, std::optional<QString>> expected = StoreText(t.text).values();
            const QString key = subkey.isEmpty() ? QStringLiteral("backdir")
                                                 : QStringLiteral(
                                                       "Software/Quorvin/KYV250B/"
                                                       "settings/backdir");
            expected[key] = QStringLiteral("/b x");
            ASSERT_TRUE(
                set_machine_value(subkey, QStringLiteral("backdir"), QStringLiteral("/b x")));
            EXPECT_EQ(StoreText(bytes_of(machine_store_file())).values(), expected);
            EXPECT_TRUE(test::in_order(test::lines_of(t.text),
                                       test::lines_of(bytes_of(machine_store_file()))));
        }
    }
}

// Lines that the program's own old value carried on into are kept as they
// were, and the program's value stands on its key's line alone: quotes
// that never close, a backslash at a line's end; the blanks and a comment
// after a value stay as well. The model written as the exit writes it.
TEST_F(SettingsStore, LinesThatTheOldValueTookInStayAsTheUserWroteThem) {
    const struct {
        const char* what;
        QByteArray before, after;
    } cases[] = {
        {"an open quote", "[model]\r\nbc785d=\"0\r\n[other]\r\nkeep=yes\r\n",
         "[model]\r\nbc785d=1\r\nx96=1\nubc33=0\n[other]\r\nkeep=yes\r\n"},
        {"a backslash", "[model]\r\nbc785d=0\\\r\nx96=0\r\n",
         "[model]\r\nbc785d=1\r\nx96=1\r\nubc33=0\n"},
        {"quotes in a comment after a value", "[model]\r\nubc33=0 ; note \"here\r\n",
         "[model]\r\nubc33=0 ; note \"here\r\nbc785d=1\nx96=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(user_store_file(kApp), c.before);
        ASSERT_TRUE(save_settings(kApp, QStringLiteral("model"),
                                  {{QStringLiteral("bc785d"), QStringLiteral("1")},
                                   {QStringLiteral("x96"), QStringLiteral("1")},
                                   {QStringLiteral("ubc33"), QStringLiteral("0")}}));
        EXPECT_EQ(bytes_of(user_store_file(kApp)), c.after);
    }
}

// A key the text holds is written where its own lines lead, however odd
// its name: a section whose name holds a "/" (a backslash in its header),
// a name that ends in one (a backslash before the "="); and quotes left
// open up to a text that ends in an escaped backslash are closed after it;
// a text that ends in a backslash and a CR is ended before the value, and
// one that ends in blanks and a backslash (which a line end after it would
// add to its value) is left as it ends, the value going right after the
// old value's lines. In each those lines would change a key if they stood
// on their own again.
TEST_F(SettingsStore, AKeyTheTextHoldsIsWrittenWhereverItsNameLeads) {
    const struct {
        const char* what;
        QByteArray text;
        QString key;
    } cases[] = {
        {"a section named with a backslash", "[a\\b]\r\nz=0\r\nk=\"open\r\nz=1\r\n",
         QStringLiteral("a/b/k")},
        {"a name ending in a backslash", "[s]\r\nz=0\r\nk\\\r=\"open\r\nz=1\r\n",
         QStringLiteral("s/k/")},
        {"open quotes up to an escaped backslash", "[s]\r\nz=0\r\nk=\"a\r\nz=1\r\nw=\\\\",
         QStringLiteral("s/k")},
        {"a text that ends in a backslash and a CR", "[s]\r\nz=0\r\nk=\"a\r\nz=1\"\r\nw=x\\\r",
         QStringLiteral("s/k")},
        {"a text that ends in blanks and a backslash", "[s]\r\nk=\"a\r\nx=\"b\r\nw=f\t\\",
         QStringLiteral("s/k")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreText text(c.text);
        std::map<QString, std::optional<QString>> expected = text.values();
        ASSERT_TRUE(expected.count(c.key));
        expected[c.key] = QStringLiteral("1");
        QString why;
        ASSERT_TRUE(text.set(c.key, QStringLiteral("1"), &why)) << why.toStdString();
        const std::map<QString, std::optional<QString>> got = StoreText(text.bytes()).values();
        for (const auto& [key, value] : expected) {
            ASSERT_TRUE(got.count(key)) << key.toStdString();
            EXPECT_EQ(got.at(key), value) << key.toStdString();
        }
        EXPECT_TRUE(test::keeps_all_lines_but_one(c.text, text.bytes()));
    }
}

// A value that cannot read back from the file is not written, and says so;
// the values that do read back are written. A write of which one value
// would make the file larger than a store may be changes nothing in the
// file, the values that would fit included (the model's three flags are
// kept all or none).
TEST_F(SettingsStore, AValueThatWouldNotReadBackIsAFailedWrite) {
    const QString path = user_store_file(kApp);
    const QByteArray text = "[model]\r\nx96=0\r\n";
    write(path, text);
    QString error;
    EXPECT_FALSE(save_settings(kApp, QStringLiteral("model"),
                               {{QStringLiteral("bc785d"), QString(QChar(0xD800))},
                                {QStringLiteral("ubc33"), QStringLiteral("1")}},
                               &error));
    EXPECT_EQ(error, QStringLiteral("The value would not read back from the file."));
    EXPECT_EQ(bytes_of(path), text + "ubc33=1\n");

    const QByteArray full = "[model]\r\n;" + QByteArray(kSettingsFileLimit - 32, 'c') + "\r\n";
    write(path, full);
    EXPECT_FALSE(save_settings(kApp, QStringLiteral("model"),
                               {{QStringLiteral("bc785d"), QString(20, u'1')}}, &error));
    EXPECT_EQ(error, QStringLiteral("The file would be larger than 1 MB."));
    EXPECT_EQ(bytes_of(path), full);
    error.clear();
    EXPECT_FALSE(save_settings(kApp, QStringLiteral("model"),
                               {{QStringLiteral("bc785d"), QStringLiteral("1")},
                                {QStringLiteral("x96"), QStringLiteral("1")},
                                {QStringLiteral("ubc33"), QString(20, u'1')}},
                               &error));
    EXPECT_EQ(error, QStringLiteral("The file would be larger than 1 MB."));
    EXPECT_EQ(bytes_of(path), full);
    StoreText store(full);
    EXPECT_FALSE(store.set(QStringLiteral("model/bc785d"), QString(20, u'1')));
    EXPECT_EQ(store.bytes(), full);
    EXPECT_TRUE(store.set(QStringLiteral("model/bc785d"), QStringLiteral("1")));
}

// A store file that cannot be read holds no values and is never written:
// a pipe (which is not waited on), a folder, a link that leads nowhere, a
// file larger than any store; the reader tells why. A store the user made
// read-only is read but never written. A store that is a link to a file is
// read and written where the link points.
TEST_F(SettingsStore, AStoreThatCannotBeReadIsNeverWritten) {
    const QString path = machine_store_file();
    const QString gone = dir_.filePath(QStringLiteral("gone/machine.ini"));
    struct Case {
        const char* what;
        std::function<void()> make;
        FileError::Refusal refusal;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         FileError::Refusal::NotAFile},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, FileError::Refusal::NotAFile},
        {"a link that leads nowhere", [&] { ASSERT_TRUE(QFile::link(gone, path)); },
         FileError::Refusal::BrokenLink},
        {"too large",
         [&] {
             write(path, "[Software]\nQuorvin\\KYV250B\\settings\\opendir=/a x\n" +
                             QByteArray(2 * 1024 * 1024, ';'));
         },
         FileError::Refusal::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        c.make();
        const QFileInfo before(path);
        const QByteArray bytes = before.isFile() ? bytes_of(path) : QByteArray();
        MachineKeyReader reader(kKey);
        ASSERT_TRUE(reader.refusal().has_value());
        EXPECT_EQ(reader.refusal()->refusal(), c.refusal);
        EXPECT_EQ(reader.path(), path);
        EXPECT_FALSE(reader.value(QStringLiteral("opendir")).isValid());
        EXPECT_FALSE(set_machine_value(kKey, QStringLiteral("opendir"), QStringLiteral("/b x")));
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), before.isFile());
        if (before.isFile()) {
            EXPECT_EQ(bytes_of(path), bytes);
        }
        EXPECT_FALSE(QFileInfo::exists(gone));
    }

    // A store the user made read-only.
    QDir(dir_.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir_.path()));
    const QByteArray fixed = "[Software]\nQuorvin\\KYV250B\\settings\\opendir=/a x\n";
    write(path, fixed);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_FALSE(MachineKeyReader(kKey).refusal().has_value());
    EXPECT_EQ(machine_value(kKey, QStringLiteral("opendir")), QVariant(QStringLiteral("/a x")));
    EXPECT_FALSE(set_machine_value(kKey, QStringLiteral("opendir"), QStringLiteral("/b x")));
    EXPECT_EQ(bytes_of(path), fixed);
    EXPECT_FALSE(QFileInfo(path).permissions().testFlag(QFile::WriteOwner));

    // A link to the user's own file.
    QDir(dir_.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir_.path() + QStringLiteral("/mine")));
    const QString mine = dir_.filePath(QStringLiteral("mine/machine.ini"));
    write(mine, "[Software]\nQuorvin\\KYV250B\\settings\\opendir=/a x\n");
    ASSERT_TRUE(QFile::link(mine, path));
    EXPECT_FALSE(MachineKeyReader(kKey).refusal().has_value());
    EXPECT_EQ(machine_value(kKey, QStringLiteral("opendir")), QVariant(QStringLiteral("/a x")));
    EXPECT_TRUE(set_machine_value(kKey, QStringLiteral("opendir"), QStringLiteral("/b x")));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(bytes_of(mine), QByteArray("[Software]\nQuorvin\\KYV250B\\settings\\opendir=/b x\n"));
}

}  // namespace
}  // namespace kyv
