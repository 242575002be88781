#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "platform/linewriter.h"
#include "platform/textreader.h"

namespace kyv {
namespace {

// The files come from a Windows code page: its characters are read and
// written as such, and the five bytes it leaves undefined pass unchanged.
TEST(CodePage, Windows1252BothWays) {
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain ASCII", QStringLiteral("plain ASCII")},
        {"caf\xe9 \xa0\xff", QStringLiteral("caf\u00e9 \u00a0\u00ff")},
        {"\x80 5", QStringLiteral("\u20ac 5")},
        {"\x93quoted\x94 \x91it\x92s\x85",
         QStringLiteral("\u201cquoted\u201d \u2018it\u2019s\u2026")},
        {"\x8a\x8c\x8e\x96\x97\x99\x9a\x9c\x9e\x9f",
         QStringLiteral("\u0160\u0152\u017d\u2013\u2014\u2122\u0161\u0153\u017e\u0178")},
        {"\x81\x8d\x8f\x90\x9d", QStringLiteral("\u0081\u008d\u008f\u0090\u009d")},
        {QByteArray("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + u'b'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(decode_8bit(c.bytes), c.text);
        EXPECT_EQ(encode_8bit(c.text), c.bytes);
        EXPECT_EQ(TextReader::from_bytes(c.bytes + "\r\n").read_line(), c.text);
    }
    // Every byte comes back as it was.
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(encode_8bit(decode_8bit(all)), all);
    // What the code page cannot hold is written as "?".
    EXPECT_EQ(encode_8bit(QStringLiteral("\u0080\u0400\u20ac")), QByteArray("??\x80"));
}

// The code page of texts of every length and mix, against a character by
// character reading: single bytes (which the decoder hands out shared), runs
// of ASCII (which both ways take several at a time) broken anywhere by
// characters outside it, and the line writer, which encodes into its file.
TEST(CodePage, EveryLengthAndMixAsCharacterByCharacter) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const QString chars = decode_8bit(all);
    ASSERT_EQ(chars.size(), 256);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        EXPECT_EQ(decode_8bit(&byte, 1), QString(chars[b])) << b;
    }
    // The character of each byte, or one the code page cannot hold.
    const QString pool = QStringLiteral("a7 ,\"\r\n\u00e9\u00ff\u20ac\u0081\u0080\u0400");
    std::mt19937 random(1252);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    LineWriter w;
    ASSERT_TRUE(w.open(path));
    QByteArray want_file;
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int size = static_cast<int>(random() % 24);
        for (int i = 0; i < size; ++i) {
            // Mostly ASCII, as files are.
            text += random() % 4 ? QChar(u'a' + static_cast<char16_t>(random() % 26))
                                 : pool[static_cast<qsizetype>(random() % pool.size())];
        }
        QByteArray want;
        for (const QChar c : text) {
            const qsizetype at = chars.indexOf(c);
            want += at >= 0 ? static_cast<char>(at) : '?';
        }
        ASSERT_EQ(encode_8bit(text), want) << text.toStdString();
        ASSERT_EQ(decode_8bit(want),
                  QString(text).replace(u'\u0400', u'?').replace(u'\u0080', u'?'));
        w.line(text);
        w.write(text);
        want_file += want + "\r\n" + want;
    }
    ASSERT_TRUE(w.commit());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), want_file);
}

}  // namespace
}  // namespace kyv
