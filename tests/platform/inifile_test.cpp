/*
 * Checks the profile reader against a plain reference scan. A seeded fuzz builds files from pieces
 * that stress the parser and compares four paths against scanned_value for every section and key
 * pair: ProfileFile read from disk, ProfileFile::from_bytes, find and read_profile_string. A fixed
 * file then pins each rule by hand, including the 254-character cut, repeated sections, the file
 * code page and missing files. A further test shows a copied ProfileFile keeps working after its
 * source is destroyed.
 */
#include "platform/inifile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <vector>

#include "platform/textfile.h"

namespace kyv {
namespace {

// The profile reading done the plain way: the file read line by line and
// every look-up scanning all of its lines. The reader must answer as this
// does for any file.
QString scanned_value(const QByteArray& bytes, const QString& section, const QString& key,
                      const QString& default_value) {
    // TextReader splits and decodes the bytes, so line ends and high bytes are handled as the
    // reader under test handles them; only the per-lookup full scan differs.
    TextReader r = TextReader::from_bytes(bytes);
    const QString want_section = section.trimmed();
    const QString want_key = key.trimmed();
    bool in_section = false;
    while (!r.eof()) {
        const QString t = r.read_line().trimmed();
        // Any line starting with '[' is a header and resets in_section, so a repeated section is
        // searched again. Without ']' the rest of the line is the name, e.g. "[ setup" gives
        // "setup".
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            in_section = name.compare(want_section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        // Lines without '=', and key lines outside the wanted section, are skipped; the first
        // match in file order wins across all copies of the section.
        if (eq < 0 || !in_section) continue;
        // The value is everything after the first '=', trimmed, then cut to 254 characters, so a
        // 300-character value yields 254.
        if (t.left(eq).trimmed().compare(want_key, Qt::CaseInsensitive) == 0)
            return t.mid(eq + 1).trimmed().left(254);
    }
    // The default is cut to the same 254 characters as a found value.
    return default_value.left(254);
}

// Files put together from the pieces that matter to the reader: brackets,
// "=", blanks, every kind of line end, names in both cases, repeated
// sections and keys, characters of the upper half of the code page.
QByteArray odd_file(std::mt19937& rng) {
    // The pieces, separated by "|".
    static const std::vector<QByteArray> pieces = [] {
        // Splitting on '|' yields every piece but one that contains '|' itself. The NUL byte is
        // added separately, since the literal constructor would stop at it.
        std::vector<QByteArray> p;
        for (const QByteArray& t : QByteArray("[|]|=| |\t|\r|\n|\r\n|\n\r|;|\x0b|\x0c|setup|SETUP|"
                                              "Setup|com|cputune|port|PORT|model|Model|x|k|s|1|-5|"
                                              "200|\x80|\xb5|\xe9|\xc9|\x9d|\xff|[setup]\r\n|"
                                              "[com]\r\n|port=3\r\n|model = 2 \r\n|= \r\n|"
                                              "[ setup ]|[]")
                                       .split('|'))
            p.push_back(t);
        p.emplace_back("\0", 1);
        // A 300-byte run pushes values past the 254-character limit.
        p.emplace_back(300, 'v');
        return p;
    }();
    QByteArray out;
    // Between 0 and 60 pieces, so empty files occur too.
    const int count = std::uniform_int_distribution<int>(0, 60)(rng);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < count; ++i) out += pieces[pick(rng)];
    return out;
}

TEST(ProfileFile, AnswersAsTheScanOfEveryLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    // The blank-padded and empty names test trimming and the empty-name case on the lookup side.
    const QStringList sections = {QStringLiteral("setup"),   QStringLiteral("SETUP"),
                                  QStringLiteral(" setup "), QStringLiteral("com"),
                                  QStringLiteral("cputune"), QString(),
                                  QStringLiteral("x")};
    const QStringList keys = {
        QStringLiteral("port"), QStringLiteral("Port"), QStringLiteral(" model"),
        QStringLiteral("model"), QStringLiteral("x"), QString(), QStringLiteral("1"),
        QStringLiteral("\u00b5"), QStringLiteral("\u00c9"), QStringLiteral("setup"),
        // Signs that fold to "k" and "s"; a surrogate pair.
        QStringLiteral("\u212a"), QStringLiteral("\u017fetup"), QStringLiteral("\U0001f600")};
    const QString def = QStringLiteral("default");
    // The fixed seed makes all 400 rounds repeat exactly, so a failure can be reproduced.
    std::mt19937 rng(250);
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = odd_file(rng);
        QFile f(path);
        // Truncate ensures each round's file holds only that round's bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const ProfileFile file(path);
        // The same text taken from memory reads alike.
        const ProfileFile given = ProfileFile::from_bytes(bytes);
        for (const QString& section : sections) {
            for (const QString& key : keys) {
                const QString expected = scanned_value(bytes, section, key, def);
                // The file is printed percent-encoded, so control and high bytes show in the
                // failure message.
                ASSERT_EQ(file.value(section, key, def), expected)
                    << bytes.toPercentEncoding().constData() << " [" << section.toStdString()
                    << "] " << key.toStdString();
                ASSERT_EQ(given.value(section, key, def), expected);
                const auto found = file.find(section, key);
                // find takes no default, so an absent result is mapped to def here to compare with
                // the reference.
                ASSERT_EQ(found ? found->toString() : def, expected);
                // read_profile_string opens the file again on every call; it must agree with the
                // object that read it once.
                ASSERT_EQ(read_profile_string(path, section, key, def), expected);
            }
        }
    }
}

TEST(ProfileFile, OutlivesTheObjectItWasCopiedFrom) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[a]\r\nb=value\r\n");
    f.close();
    // The original is built in place and then reset, so the copy must not depend on anything the
    // original owned.
    std::optional<ProfileFile> original(std::in_place, path);
    const ProfileFile copy = *original;
    original.reset();
    EXPECT_EQ(copy.value(QStringLiteral("a"), QStringLiteral("b"), QString()),
              QStringLiteral("value"));
    // A file known to be missing has no sections.
    EXPECT_FALSE(ProfileFile().find(u"a", u"b"));
}

TEST(ProfileReader, FollowsTheProfileRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file mixes the cases to pin: a padded, mixed-case header, a key repeated in the same
    // section (the first, 3, wins), a 300-character value and a high byte. It also repeats
    // "[other]" and "[setup]", and ends with a line that has no '='.
    f.write("[other]\r\nport=9\r\n [ Setup ] \r\n  BandPlan = 3 \r\nempty=\r\nlong=" +
            QByteArray(300, 'x') + "\r\nnote=\x80 5\r\nbandplan=4\r\n[other]\r\nlate=1\r\n" +
            "[setup]\r\nlate=2\r\nno equals sign\r\n");
    f.close();
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        QString expected;
    } cases[] = {
        {"setup", "bandplan", "1", QStringLiteral("3")},
        {"SETUP", "BANDPLAN", "1", QStringLiteral("3")},
        {"setup", "empty", "1", QString()},
        {"setup", "missing", "7", QStringLiteral("7")},
        {"nosection", "bandplan", "7", QStringLiteral("7")},
        {"setup", "port", "1", QStringLiteral("1")},
        {"setup", "long", "", QString(254, u'x')},
        {"setup", "note", "", QStringLiteral("\u20ac 5")},  // the code page of the files
        {"setup", "late", "", QStringLiteral("2")},         // a section may come again
        {"other", "late", "", QStringLiteral("1")},
        {"setup", "no equals sign", "d", QStringLiteral("d")},
    };
    // The file read once for many keys answers as each reading does.
    const ProfileFile once(path);
    for (const auto& c : cases) {
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        const QString def = QString::fromLatin1(c.def);
        // Each case is checked both through a fresh read per lookup and through the object read
        // once.
        EXPECT_EQ(read_profile_string(path, section, key, def), c.expected)
            << c.section << "/" << c.key;
        EXPECT_EQ(once.value(section, key, def), c.expected) << c.section << "/" << c.key;
    }
    // A missing file gives the default.
    EXPECT_EQ(read_profile_string(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("a"),
                                  QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Passing a folder instead of a file also falls back to the default.
    EXPECT_EQ(ProfileFile(dir.path())
                  .value(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));  // a folder is no file
}

}  // namespace
}  // namespace kyv
