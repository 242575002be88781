#include "platform/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/inifile.h"

namespace kyv {
namespace {

TEST(TextReader, ReadsItemsAcrossLines) {
    auto r = TextReader::from_bytes(
        "1,\"146.5200\",\"a, b\"\r\n"
        "  \r\n"
        "\"x\"y,z\r\n"
        "PRCH3 350\r\n"
        "\"unterminated");
    const char* expected[] = {"1", "146.5200", "a, b", "", "x", "z", "PRCH3 350", "unterminated"};
    for (const char* e : expected) EXPECT_EQ(r.read_item().toStdString(), e);
    EXPECT_TRUE(r.eof());
    try {
        r.read_item();
        FAIL() << "no error at the end of the file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 62);
    }
}

TEST(TextReader, TellsWhetherAnItemEndedItsLine) {
    auto r = TextReader::from_bytes("a,\"b\"\r\n\"c\"x,d\nlast");
    EXPECT_TRUE(r.at_line_start());
    r.read_item();
    EXPECT_FALSE(r.at_line_start());  // "a" ended at a comma
    r.read_item();
    EXPECT_TRUE(r.at_line_start());
    r.read_item();
    EXPECT_FALSE(r.at_line_start());  // "c" and the rest up to the comma
    r.read_item();
    EXPECT_TRUE(r.at_line_start());   // LF alone
    r.read_item();
    EXPECT_TRUE(r.at_line_start());   // the end of the file
}

TEST(TextReader, ReadsLinesWithAnyLineEnd) {
    auto r = TextReader::from_bytes("one\r\ntwo\nthree\rfour");
    EXPECT_EQ(r.read_line(), QStringLiteral("one"));
    EXPECT_EQ(r.read_line(), QStringLiteral("two"));
    EXPECT_EQ(r.read_line(), QStringLiteral("three"));
    EXPECT_EQ(r.read_line(), QStringLiteral("four"));
    EXPECT_THROW(r.read_line(), FileError);
}

TEST(TextReader, NumberFieldsEndAtBlanksCommasAndLines) {
    auto r = TextReader::from_bytes(" 1 \r\n-5 ,7\r\n\r\n 2 3\r\n");
    const char* expected[] = {"1", "-5", "7", "2", "3"};
    for (const char* e : expected) EXPECT_EQ(r.read_number_field().toStdString(), e);
    EXPECT_THROW(r.read_number_field(), FileError);
}

TEST(TextReader, MissingFileIsError53) {
    try {
        TextReader r(QStringLiteral("/nonexistent/file.mem"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.description(), QStringLiteral("File not found"));
    }
}

TEST(LineWriter, WritesLatin1WithCrLfAndKeepsTheOldFileOnFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(write_lines(path, {QStringLiteral("caf\u00e9"), QString()}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("caf\xe9\r\n\r\n"));
    f.close();

    LineWriter w;
    ASSERT_TRUE(w.open(path));
    w.line(QStringLiteral("half"));
    w.cancel();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("caf\xe9\r\n\r\n"));

    EXPECT_FALSE(write_lines(dir.filePath(QStringLiteral("no/such/folder/x.txt")), {}));
}

TEST(ProfileReader, FollowsTheProfileRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[other]\r\nport=9\r\n [ Setup ] \r\n  BandPlan = 3 \r\nempty=\r\nlong=" +
            QByteArray(300, 'x') + "\r\n");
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_profile_string(path, QString::fromLatin1(c.section),
                                      QString::fromLatin1(c.key), QString::fromLatin1(c.def)),
                  c.expected)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(read_profile_string(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("a"),
                                  QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));
}

}  // namespace
}  // namespace kyv
