#include "platform/textfile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/inifile.h"
#include "support/file_limits.h"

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
    EXPECT_TRUE(r.at_line_start());  // LF alone
    r.read_item();
    EXPECT_TRUE(r.at_line_start());  // the end of the file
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

// The reader scans by byte classes; this is the plain byte-by-byte reading
// it must match: the same texts, positions and errors for any bytes and any
// order of calls.
class PlainReader {
  public:
    explicit PlainReader(QByteArray data) : d_(std::move(data)) {}
    bool eof() const { return pos_ >= d_.size(); }
    bool at_line_start() const {
        return pos_ == 0 || eof() || d_[pos_ - 1] == '\n' || d_[pos_ - 1] == '\r';
    }
    QString read_line() {
        if (eof()) throw FileError(62);
        const qsizetype start = pos_;
        while (pos_ < d_.size() && !line_end()) ++pos_;
        const QString text = take(start);
        consume_line_end();
        return text;
    }
    QString read_item() {
        blanks();
        if (eof()) throw FileError(62);
        const bool quoted = d_[pos_] == '"';
        const qsizetype start = quoted ? ++pos_ : pos_;
        if (quoted) {
            while (pos_ < d_.size() && d_[pos_] != '"') ++pos_;
        }
        QString text = take(start);
        while (pos_ < d_.size() && d_[pos_] != ',' && !line_end()) ++pos_;
        if (!quoted) text = take(start);
        finish();
        return text;
    }
    QString read_number_field() {
        for (;;) {
            blanks();
            if (eof()) throw FileError(62);
            if (!line_end()) break;
            consume_line_end();
        }
        const qsizetype start = pos_;
        while (pos_ < d_.size() && d_[pos_] != ',' && d_[pos_] != ' ' && d_[pos_] != '\t' &&
               !line_end())
            ++pos_;
        const QString text = take(start);
        blanks();
        finish();
        return text;
    }

  private:
    bool line_end() const { return d_[pos_] == '\r' || d_[pos_] == '\n'; }
    void blanks() {
        while (pos_ < d_.size() && (d_[pos_] == ' ' || d_[pos_] == '\t')) ++pos_;
    }
    void consume_line_end() {
        if (pos_ < d_.size() && d_[pos_] == '\r') {
            ++pos_;
            if (pos_ < d_.size() && d_[pos_] == '\n') ++pos_;
        } else if (pos_ < d_.size() && d_[pos_] == '\n') {
            ++pos_;
        }
    }
    void finish() {
        if (pos_ < d_.size() && d_[pos_] == ',') {
            ++pos_;
        } else {
            consume_line_end();
        }
    }
    QString take(qsizetype start) const { return decode_8bit(d_.mid(start, pos_ - start)); }
    QByteArray d_;
    qsizetype pos_ = 0;
};

TEST(TextReader, ReadsAsThePlainByteByByteReading) {
    const char alphabet[] = {'a',  '7',  '"',  ',',    ' ',    '\t',
                             '\r', '\n', '\0', '\x80', '\x9d', '\xff'};
    std::mt19937 random(250);
    for (int round = 0; round < 3000; ++round) {
        QByteArray data;
        const int size = static_cast<int>(random() % 40);
        for (int i = 0; i < size; ++i) data += alphabet[random() % sizeof alphabet];
        // A view of bytes owned elsewhere: no terminating zero is promised.
        const QByteArray view = QByteArray::fromRawData(data.constData(), data.size());
        auto fast = TextReader::from_bytes(round % 2 ? view : data);
        PlainReader plain(data);
        for (int step = 0; step < 30; ++step) {
            // Ops 3 and 4 skip a line / an item: the same place as reading
            // one, no text.
            const int op = static_cast<int>(random() % 5);
            std::optional<QString> want, got;
            try {
                want = op == 0 || op == 3   ? plain.read_line()
                       : op == 1 || op == 4 ? plain.read_item()
                                            : plain.read_number_field();
                if (op >= 3) want = QString();
            } catch (const FileError&) {
            }
            try {
                if (op == 3) {
                    fast.skip_lines(1);
                    got = QString();
                } else if (op == 4) {
                    fast.skip_items(1);
                    got = QString();
                } else {
                    got = op == 0   ? fast.read_line()
                          : op == 1 ? fast.read_item()
                                    : fast.read_number_field();
                }
            } catch (const FileError&) {
            }
            ASSERT_EQ(got, want) << "input " << data.toHex().toStdString() << " step " << step;
            ASSERT_EQ(fast.eof(), plain.eof());
            ASSERT_EQ(fast.at_line_start(), plain.at_line_start());
            if (!want) break;
        }
    }
}

// What the reader refuses before reading: a missing file is error 53; a
// folder, a device that would never end (/dev/zero), a terminal that would
// never answer, a pipe that would block for ever are no file (error 75, said
// so), and a file past the reader's bound is too large, the message naming
// the bound. A file that cannot be read gives the system's reason. A file of
// exactly the bound is read.
TEST(ReadFile, RefusesWhatIsNoFileOrTooLarge) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int pty = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(pty, 0);
    ASSERT_EQ(grantpt(pty), 0);
    ASSERT_EQ(unlockpt(pty), 0);
    const QString terminal = QString::fromLatin1(ptsname(pty));
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
    }
    const QString dead = dir.filePath(QStringLiteral("dead.ini"));
    const QString gone = dir.filePath(QStringLiteral("gone/setup.ini"));
    ASSERT_TRUE(QFile::link(gone, dead));
    const QString loop = dir.filePath(QStringLiteral("loop.ini"));
    ASSERT_TRUE(QFile::link(loop, loop));
    using R = FileError::Refusal;
    struct Case {
        QString path;
        qint64 limit;
        int error;
        R refusal;
        QString description;
    } cases[] = {
        {QStringLiteral("/nonexistent/file.mem"), 2048, 53, R::None,
         QStringLiteral("No such file or directory")},
        // A file under a file: missing too.
        {big + QStringLiteral("/inner.ini"), 2048, 53, R::None,
         QStringLiteral("Not a directory")},
        {QStringLiteral("/dev/zero"), 2048, 75, R::NotAFile,
         QStringLiteral("/dev/zero is not a regular file")},
        {QStringLiteral("/dev/null"), 2048, 75, R::NotAFile,
         QStringLiteral("/dev/null is not a regular file")},
        {terminal, 2048, 75, R::NotAFile, terminal + QStringLiteral(" is not a regular file")},
        {pipe, 2048, 75, R::NotAFile, pipe + QStringLiteral(" is not a regular file")},
        {dir.path(), 2048, 75, R::NotAFile, dir.path() + QStringLiteral(" is not a regular file")},
        {big, 2047, 75, R::TooLarge,
         QStringLiteral("The file is too large: ") + big +
             QStringLiteral("\r\nA file of this kind is read up to 2047 bytes.")},
        // A link that leads nowhere is not taken for a missing file: it is
        // the user's and names where the file should be.
        {dead, 2048, 53, R::BrokenLink,
         QStringLiteral("It is a link to ") + gone + QStringLiteral(", which is not there.")},
        {loop, 2048, 75, R::None, QStringLiteral("Too many levels of symbolic links")},
        // A file that opens but whose reading fails: the system's reason.
        {QStringLiteral("/proc/self/mem"), 2048, 75, R::None, QStringLiteral("Input/output error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const bool missing = c.path.startsWith(QLatin1String("/nonexistent")) ||
                             c.path.endsWith(QLatin1String("/inner.ini"));
        try {
            TextReader r(c.path, c.limit);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.refusal(), c.refusal);
            EXPECT_EQ(e.description(), c.description);
            EXPECT_EQ(e.missing(), missing);
        }
        // The reading that takes a missing file for none refuses the rest
        // alike.
        try {
            EXPECT_FALSE(read_file_if_there(c.path, c.limit).has_value());
            EXPECT_TRUE(missing);
        } catch (const FileError& e) {
            EXPECT_FALSE(missing);
            EXPECT_EQ(e.refusal(), c.refusal);
            EXPECT_EQ(e.description(), c.description);
        }
    }
    ::close(pty);
    EXPECT_EQ(read_file(big, 2048), QByteArray(2048, 'x'));
    EXPECT_EQ(read_file_if_there(big, 2048), QByteArray(2048, 'x'));
    EXPECT_EQ(size_text(10 * 1024 * 1024), QStringLiteral("10 MB"));
    EXPECT_EQ(size_text(256 * 1024), QStringLiteral("256 KB"));
}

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

// How a value is written so that the item reader gives it back whole.
TEST(TextReader, ItemTextReadsBackWhole) {
    struct Case {
        QString value;
        QString written;
        QString read_back;
    } cases[] = {
        {QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5")},
        {QString(), QString(), QString()},
        {QStringLiteral("a\"b"), QStringLiteral("a\"b"), QStringLiteral("a\"b")},
        {QStringLiteral("5 "), QStringLiteral("5 "), QStringLiteral("5 ")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\""), QStringLiteral("a,b")},
        {QStringLiteral(" 5"), QStringLiteral("\" 5\""), QStringLiteral(" 5")},
        {QStringLiteral("\"q"), QStringLiteral("\"'q\""), QStringLiteral("'q")},
        {QStringLiteral("a,\"b"), QStringLiteral("\"a,'b\""), QStringLiteral("a,'b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(item_text(c.value), c.written);
        auto r = TextReader::from_bytes(
            encode_8bit(item_text(c.value) + QStringLiteral("\r\nnext\r\n")));
        EXPECT_EQ(r.read_item(), c.read_back);
        EXPECT_EQ(r.read_item(), QStringLiteral("next"));
    }
}

TEST(LineWriter, WritesTheCodePageWithCrLfAndKeepsTheOldFileOnFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(write_lines(path, {QStringLiteral("caf\u00e9 \u20ac\u201c"), QString()}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, QByteArray("caf\xe9 \x80\x93\r\n\r\n"));
    f.close();

    LineWriter w;
    ASSERT_TRUE(w.open(path));
    w.line(QStringLiteral("half"));
    w.cancel();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);

    // Where no file can be written the writer says why; a device, a pipe or
    // a folder is never replaced by a file.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* why;
    } cases[] = {
        {dir.filePath(QStringLiteral("no/such/folder/x.txt")), "No such file or directory"},
        {pipe, "is not a regular file"},
        {dir.path(), "is not a regular file"},
        {QStringLiteral("/dev/null"), "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        EXPECT_FALSE(write_lines(c.path, {QStringLiteral("x")}, &why));
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    }
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
}

// The bytes of a file ("" when it cannot be read).
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString system_reason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file layer's folders for a test: a folder for the files, the cache
// folder where in-place saves keep the old contents, and the folders that
// take no new file (through the file layer's check, which binds root too).
class SaveFolders {
  public:
    SaveFolders() {
        QDir(dir_.path()).mkpath(QStringLiteral("files"));
        set_keep_folder(keep());
        set_new_file_check(
            [this](const QString& folder) { return !refusing_.contains(QDir::cleanPath(folder)); });
    }
    ~SaveFolders() {
        set_new_file_check(nullptr);
        set_keep_folder({});
    }
    SaveFolders(const SaveFolders&) = delete;
    SaveFolders& operator=(const SaveFolders&) = delete;

    QString files() const { return dir_.filePath(QStringLiteral("files")); }
    QString keep() const { return dir_.filePath(QStringLiteral("cache")); }
    // Makes `folder` take no new file.
    void refuse_new_files(const QString& folder) { refusing_ << QDir::cleanPath(folder); }
    // The files of a folder.
    static QStringList listed(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

  private:
    QTemporaryDir dir_;
    QStringList refusing_;
};

mode_t mode_of(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Every way a save meets the user's file: the old file stays byte for byte
// (with its mode) unless the new one stands complete, a read-only file is
// never replaced, a folder that takes no new file gets the file written in
// place with the old contents kept in the cache folder until it stands, and
// the reason is the real one. Root and plain users alike.
TEST(SaveFile, KeepsTheUsersFileOrWritesItInPlace) {
    const QString kReadOnly = QString::fromLatin1(kReadOnlyReason);
    const QString kDenied = system_reason(EACCES);
    const QString kFull = system_reason(EFBIG);
    struct Case {
        const char* what;
        bool exists;         // an old file of 3000 bytes is there
        mode_t mode;         // its mode
        bool locked_folder;  // the file's folder takes no new file
        bool locked_keep;    // nor does the cache folder
        bool locked_home;    // the cache folder is not there and cannot be made
        rlim_t limit;        // a full disk: no file grows past this (0: none)
        bool saved;
        QString why;  // the reason given ("" when saved)
    } cases[] = {
        {"a new file", false, 0, false, false, false, 0, true, {}},
        {"a file replaced", true, 0640, false, false, false, 0, true, {}},
        {"a full disk", true, 0644, false, false, false, 4096, false, kFull},
        {"a read-only file", true, 0444, false, false, false, 0, false, kReadOnly},
        {"a read-only file in a locked folder", true, 0444, true, false, false, 0, false,
         kReadOnly},
        {"a locked folder: written in place", true, 0640, true, false, false, 0, true, {}},
        {"a locked folder on a full disk: the old contents come back", true, 0644, true, false,
         false, 4096, false, kFull},
        {"a new file in a locked folder", false, 0, true, false, false, 0, false, kDenied},
        {"a locked folder and no room for the kept copy", true, 0644, true, true, false, 0, false,
         QStringLiteral("No copy of the old file could be kept in %1: ") + kDenied},
        // The reason is why the cache folder could not be made, not that
        // it is not there.
        {"a locked folder and a cache folder that cannot be made", true, 0644, true, false, true,
         0, false, QStringLiteral("No copy of the old file could be kept in %1: ") + kDenied},
    };
    const QByteArray old(3000, 'o');
    const QByteArray fresh(9000, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        if (c.exists) {
            ASSERT_TRUE(save_file(path, old));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        }
        if (c.locked_folder) folders.refuse_new_files(folders.files());
        if (c.locked_keep) folders.refuse_new_files(folders.keep());
        if (c.locked_home) {
            // (The saves above made it for their records.)
            ASSERT_TRUE(QDir(folders.keep()).removeRecursively());
            folders.refuse_new_files(QFileInfo(folders.keep()).path());
        }
        QString why = QStringLiteral("not set");
        bool saved = false;
        if (c.limit > 0) {
            test::FileSizeLimit full(c.limit);
            ASSERT_TRUE(full.ok());
            saved = save_file(path, fresh, &why);
        } else {
            saved = save_file(path, fresh, &why);
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(why, c.why.contains(u'%') ? c.why.arg(folders.keep()) : c.why);
        EXPECT_EQ(bytes_of(path), c.saved ? fresh : c.exists ? old : QByteArray());
        if (c.exists) {
            EXPECT_EQ(mode_of(path), c.mode);
        }
        // Nothing is left beside the file, nor in the cache folder.
        EXPECT_EQ(SaveFolders::listed(folders.files()),
                  c.exists || c.saved ? QStringList{QStringLiteral("data.mem")} : QStringList{});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});

        // The line writer of the documents and settings goes the same way.
        if (c.exists && !c.saved && c.limit == 0) {
            LineWriter w;
            if (w.open(path)) {
                w.line(QStringLiteral("new"));
                EXPECT_FALSE(w.commit());
            }
            EXPECT_EQ(w.error(), why);
            EXPECT_EQ(bytes_of(path), old);
        }
    }
}

// A file whose name is as long as the folder allows leaves no room to add to
// it: the temporary file and the kept copy take a shorter name, and the file
// is saved like any other.
TEST(SaveFile, ANameAsLongAsTheFolderAllowsIsSavedToo) {
    SaveFolders folders;
    // 125 letters of two bytes each: 255 bytes in all.
    const QString name = QString(125, u'\u00e9') + QStringLiteral("a.mem");
    ASSERT_EQ(QFile::encodeName(name).size(), NAME_MAX);
    const QString path = folders.files() + u'/' + name;
    ASSERT_TRUE(save_file(path, "old\r\n"));
    QString why;
    EXPECT_TRUE(save_file(path, "new\r\n", &why)) << why.toStdString();
    EXPECT_EQ(bytes_of(path), QByteArray("new\r\n"));
    EXPECT_TRUE(save_file_in_place(path, "in place\r\n", &why)) << why.toStdString();
    EXPECT_EQ(bytes_of(path), QByteArray("in place\r\n"));
    EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{name});
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
}

// Runs `attempt` as a user who may not create files in the folder: as root
// (which may write anywhere) in a child process that has given up root.
bool as_plain_user(const std::function<bool()>& attempt) {
    if (geteuid() != 0) return attempt();
    const pid_t pid = fork();
    if (pid == 0) {
        const bool ok = setgid(65534) == 0 && setuid(65534) == 0 && attempt();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same with the system's own permissions, as a user they bind: in a
// folder where only the file itself is writable the file is written in
// place, a new file is refused with the system's reason, and a read-only
// file stays as it is.
TEST(SaveFile, AFolderThatTakesNoNewFileAsAPlainUser) {
    SaveFolders folders;
    const QString folder = folders.files();
    const QString path = folder + QStringLiteral("/data.txt");
    const QString fixed = folder + QStringLiteral("/fixed.txt");
    ASSERT_TRUE(write_lines(path, {QStringLiteral("old")}));
    ASSERT_TRUE(write_lines(fixed, {QStringLiteral("old")}));
    ASSERT_TRUE(QDir().mkpath(folders.keep()));
    auto mode = [](const QString& p, mode_t m) {
        return chmod(QFile::encodeName(p).constData(), m) == 0;
    };
    ASSERT_TRUE(mode(QFileInfo(folder).path(), 0755) && mode(path, 0666) && mode(fixed, 0444) &&
                mode(folders.keep(), 0777) && mode(folder, 0555));
    const QString denied = system_reason(EACCES);
    EXPECT_TRUE(as_plain_user([&] {
        QString why;
        return write_lines(path, {QStringLiteral("new")}, &why) && why.isEmpty();
    }));
    EXPECT_TRUE(as_plain_user([&] {
        QString why;
        return !write_lines(folder + QStringLiteral("/other.txt"), {}, &why) && why == denied;
    }));
    EXPECT_TRUE(as_plain_user([&] {
        QString why;
        return !write_lines(fixed, {QStringLiteral("new")}, &why) &&
               why == QString::fromLatin1(kReadOnlyReason);
    }));
    ASSERT_TRUE(mode(folder, 0755));
    EXPECT_EQ(bytes_of(path), QByteArray("new\r\n"));
    EXPECT_EQ(bytes_of(fixed), QByteArray("old\r\n"));
    EXPECT_EQ(SaveFolders::listed(folder),
              (QStringList{QStringLiteral("data.txt"), QStringLiteral("fixed.txt")}));
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
}

struct stat stat_of(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A save keeps what the user's file is besides its contents: its owner and
// group (a file the group may read stays readable to the group) and its
// other names (hard links, which all show the new contents). Where a new
// file could not carry them, the file is written in place, with its old
// contents kept in the cache folder until it stands. As root, which may give
// a file any owner, and as a plain user, who may not.
TEST(SaveFile, KeepsTheFilesOwnerGroupAndOtherNames) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
    constexpr uid_t kUser = 65534;
    constexpr gid_t kGroup = 65534;
    struct Case {
        const char* what;
        bool plain_user;  // the save runs as user and group 65534
        uid_t uid;        // the file's owner, group and mode
        gid_t gid;
        mode_t mode;
        bool other_name;  // the file has a second name
        bool in_place;    // written in place (the file's inode stays)
    } cases[] = {
        {"root: another user's file of another group", false, 1234, 4321, 0640, false, false},
        {"root: a file with a second name", false, 1234, 4321, 0644, true, true},
        {"a plain user's own file", true, kUser, kGroup, 0644, false, false},
        {"a plain user's file of a group the user is not in", true, kUser, 0, 0664, false, true},
        {"a file of root that a plain user may write", true, 0, kGroup, 0666, false, true},
        {"a plain user's file with a second name", true, kUser, kGroup, 0644, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString folder = folders.files();
        const QString path = folder + QStringLiteral("/data.mem");
        const QString other = folder + QStringLiteral("/copy.mem");
        ASSERT_TRUE(save_file(path, "old\r\n"));
        if (c.other_name) {
            ASSERT_EQ(::link(QFile::encodeName(path), QFile::encodeName(other)), 0);
        }
        ASSERT_TRUE(QDir().mkpath(folders.keep()));
        for (const QString& f : {QFileInfo(folder).path(), folder, folders.keep()})
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), kUser, kGroup), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        const ino_t inode = stat_of(path).st_ino;

        const auto save = [&] {
            QString why;
            return write_lines(path, {QStringLiteral("new")}, &why) && why.isEmpty();
        };
        if (c.plain_user) {
            EXPECT_TRUE(as_plain_user(save));
        } else {
            EXPECT_TRUE(save());
        }
        const struct stat st = stat_of(path);
        EXPECT_EQ(bytes_of(path), QByteArray("new\r\n"));
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_ino == inode, c.in_place);
        if (c.other_name) {
            EXPECT_EQ(bytes_of(other), QByteArray("new\r\n"));
            EXPECT_EQ(st.st_nlink, 2u);
        }
        // Nothing is left beside the file, nor in the cache folder.
        EXPECT_EQ(SaveFolders::listed(folder).size(), c.other_name ? 2 : 1);
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    }
}

// A link is followed: the file it names is written, and made when it is not
// there yet; the link stays as it is. A link that leads back to itself, or to
// a folder that is not there, is refused with the reason.
TEST(SaveFile, WritesWhereALinkPoints) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.mem"));
    const QString gone = dir.filePath(QStringLiteral("gone/real.mem"));
    struct Case {
        const char* what;
        QString link_to;   // what the link holds ("" : a second link to `target`)
        bool target_there;
        bool saved;
        QString why;
    } cases[] = {
        {"a link to a file", target, true, true, {}},
        {"a link by a relative name", QStringLiteral("real.mem"), true, true, {}},
        {"a link to a file that is not there yet", target, false, true, {}},
        {"a link to a link", {}, true, true, {}},
        {"a link into a folder that is not there", gone, false, false,
         QStringLiteral("It is a link to ") + gone + QStringLiteral(", whose folder is not there.")},
        {"a link to itself", QStringLiteral("data.mem"), false, false,
         system_reason(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString link = dir.filePath(QStringLiteral("data.mem"));
        const QString middle = dir.filePath(QStringLiteral("middle.mem"));
        QFile::remove(link);
        QFile::remove(middle);
        QFile::remove(target);
        if (c.target_there) {
            ASSERT_TRUE(write_lines(target, {QStringLiteral("old")}));
        }
        if (c.link_to.isEmpty()) {
            ASSERT_EQ(::symlink(QFile::encodeName(target), QFile::encodeName(middle)), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(middle), QFile::encodeName(link)), 0);
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(c.link_to), QFile::encodeName(link)), 0);
        }
        const QByteArray held = QFile::encodeName(QFile::symLinkTarget(link));
        QString why = QStringLiteral("not set");
        EXPECT_EQ(save_file(link, "new\r\n", &why), c.saved);
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFile::encodeName(QFile::symLinkTarget(link)), held);
        if (c.saved) {
            EXPECT_EQ(bytes_of(target), QByteArray("new\r\n"));
        }
        if (!c.saved) {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
}

// The device and inode line of a kept copy's note for the file at `path`.
QByteArray id_line(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return QByteArray::number(static_cast<qint64>(st.st_dev)) + ' ' +
           QByteArray::number(static_cast<qint64>(st.st_ino)) + '\n';
}

// Runs `save` in a child process that is killed at `at`, the step of a
// save; true when the kill came there.
bool killed_at(SaveStep at, const std::function<void()>& save) {
    const pid_t pid = fork();
    if (pid == 0) {
        set_save_step_hook([at](SaveStep s) {
            if (s == at) ::raise(SIGKILL);
        });
        save();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Files of other programs with the names of the program's own leftovers,
// for the start to leave alone: name and bytes.
const std::pair<const char*, QByteArray> kLookalikes[] = {
    {"data.mem.tmp-abc123", "another program's"},
    {"notes.tmp-backup", "notes"},
    {"plan.tmp-2026ab", "a plan"},
    {"data.mem.old-abcdef", "old data"},
    {".kyv250-probe-q1w2e3", ""},
    {"data.mem.save-a1b2c3", "not a record"},
};

// The kill of a program that writes a file in place, after the new contents
// are written and before the file is cut to their size: the file holds the
// new contents and the old ones' tail, the old contents stay in the cache
// folder with a note naming the file by its device, inode and path and
// their size, and they are found there at every start until a save writes
// the file whole again, which removes them and hands them on to be named.
TEST(SaveFile, AKillInTheMiddleOfAnInPlaceSaveLeavesTheOldContentsFound) {
    SaveFolders folders;
    const QString path = folders.files() + QStringLiteral("/data.mem");
    const QByteArray old(5000, 'o');
    ASSERT_TRUE(save_file(path, old));
    folders.refuse_new_files(folders.files());
    ASSERT_TRUE(
        killed_at(SaveStep::InPlaceWritten, [&] { save_file(path, QByteArray(1000, 'n')); }));
    EXPECT_EQ(bytes_of(path), QByteArray(1000, 'n') + QByteArray(4000, 'o'));
    for (int start = 0; start < 2; ++start) {
        const std::vector<InterruptedSave> kept = settle_interrupted_saves();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].kind, InterruptedSave::Kind::KeptCopy);
        EXPECT_EQ(kept[0].file, path);
        EXPECT_TRUE(kept[0].copy.startsWith(folders.keep() + QStringLiteral("/data.mem.old-")));
        EXPECT_EQ(bytes_of(kept[0].copy), old);
        EXPECT_EQ(bytes_of(kept[0].copy + QStringLiteral(".path")),
                  "5000\n" + id_line(path) + QFile::encodeName(path) + '\n');
    }
    const QString copy = settle_interrupted_saves()[0].copy;
    ASSERT_TRUE(take_retired_copies().empty());
    // Written whole, in place as before: the copy and its note go, and the
    // save hands them on.
    ASSERT_TRUE(save_file(path, "whole\r\n"));
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    EXPECT_TRUE(settle_interrupted_saves().empty());
    const std::vector<RetiredCopy> retired = take_retired_copies();
    ASSERT_EQ(retired.size(), 1u);
    EXPECT_EQ(retired[0].file, path);
    EXPECT_EQ(retired[0].copy, copy);
    EXPECT_TRUE(take_retired_copies().empty());
}

// What a start finds in the cache folder, and what stays of it: only a copy
// that may be the one whole version of its file is named, and stays; what
// stands for a save that never touched its file, or for a file that holds
// its old contents whole, goes. A copy that a running save holds is left to
// it. A note names its file by device and inode: where the path leads to
// another file now, the copy is not compared with that file and stays.
TEST(SaveFile, KeptCopiesThatStandForNothingGoAtTheNextStart) {
    SaveFolders folders;
    const QString file = folders.files() + QStringLiteral("/data.mem");
    const QString other = folders.files() + QStringLiteral("/other.mem");
    ASSERT_TRUE(save_file(file, "the file as the kill left it"));
    ASSERT_TRUE(save_file(other, "old"));
    const QByteArray path = QFile::encodeName(file);
    const QByteArray note = "3\n" + id_line(file) + path + '\n';
    const QByteArray equal_note = "28\n" + id_line(file) + path + '\n';
    struct Case {
        const char* what;
        std::optional<QByteArray> copy, note;  // none: not there
        bool held;                             // a running save holds the copy
        bool named;                            // named, and left where it is
        bool with_file;                        // the note names the file
    } cases[] = {
        {"a save cut off", QByteArray("old"), note, false, true, true},
        {"a note of an earlier version, the path alone", QByteArray("old"), path + '\n', false,
         true, true},
        {"a note of an earlier version, size and path", QByteArray("old"), "3\n" + path + '\n',
         false, true, true},
        {"a copy whose note is not there", QByteArray("old"), std::nullopt, false, true, false},
        {"a copy that a running save holds", QByteArray("old"), note, true, false, false},
        {"a note cut short", QByteArray("old"), note.chopped(1), false, false, false},
        {"a copy shorter than its note says", QByteArray("ol"), note, false, false, false},
        {"a copy that equals its file", bytes_of(file), equal_note, false, false, false},
        {"a copy that equals the file its path leads to, which is another now", QByteArray("old"),
         "3\n" + id_line(file) + QFile::encodeName(other) + '\n', false, true, true},
        {"a note without its copy", std::nullopt, note, false, false, false},
        {"an empty copy without its note", QByteArray(), std::nullopt, false, false, false},
        {"a copy without its note that equals a file of its name", bytes_of(file), std::nullopt,
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folders.keep()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folders.keep()));
        const QString copy = folders.keep() + QStringLiteral("/data.mem.old-a1b2c3");
        if (c.copy) {
            ASSERT_TRUE(save_file(copy, *c.copy));
        }
        if (c.note) {
            ASSERT_TRUE(save_file(copy + QStringLiteral(".path"), *c.note));
        }
        const QStringList there = SaveFolders::listed(folders.keep());
        const int held = c.held ? ::open(QFile::encodeName(copy).constData(), O_RDONLY) : -1;
        if (c.held) {
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
        }
        const std::vector<InterruptedSave> kept = settle_interrupted_saves({folders.files()});
        if (held >= 0) ::close(held);
        EXPECT_EQ(kept.size(), c.named ? 1u : 0u);
        if (c.named && !kept.empty()) {
            EXPECT_EQ(kept[0].copy, copy);
            EXPECT_EQ(kept[0].file.isEmpty(), !c.with_file);
        }
        EXPECT_EQ(SaveFolders::listed(folders.keep()), c.named || c.held ? there : QStringList{});
    }
    EXPECT_EQ(bytes_of(file), QByteArray("the file as the kill left it"));
    EXPECT_EQ(bytes_of(other), QByteArray("old"));
}

// A save cut off at each of its steps, on both ways: the normal one (a
// temporary file renamed over the file) and in place (the file's folder
// takes no new file). The start removes what the save's record proves to be
// its own and holds nothing of its own, names what may hold the only copy
// of something, and leaves every file of another program with the names of
// its leftovers byte for byte. What it names it names again at the next
// start.
TEST(SaveFile, AStartRemovesOnlyWhatItsRecordsProveAndNamesWhatMayBeTheOnlyCopy) {
    using Kind = InterruptedSave::Kind;
    const QByteArray old(6000, 'o');
    const QByteArray fresh(4000, 'n');
    struct Case {
        SaveStep at;
        bool in_place;
        QByteArray file;            // the file after the kill ("" : the old one)
        std::optional<Kind> named;  // what the start names
    } cases[] = {
        {SaveStep::TempHalfWritten, false, {}, std::nullopt},
        {SaveStep::TempWritten, false, {}, Kind::Unplaced},
        {SaveStep::TempSynced, false, {}, Kind::Unplaced},
        {SaveStep::Renamed, false, fresh, std::nullopt},
        {SaveStep::CopyHalfKept, true, {}, std::nullopt},
        {SaveStep::InPlaceHalfWritten, true, fresh.left(2000) + old.mid(2000), Kind::KeptCopy},
        {SaveStep::InPlaceWritten, true, fresh + old.mid(4000), Kind::KeptCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.at));
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, old));
        for (const auto& [name, bytes] : kLookalikes) {
            ASSERT_TRUE(save_file(folders.files() + u'/' + QLatin1String(name), bytes));
        }
        QStringList user_files = SaveFolders::listed(folders.files());
        if (c.in_place) folders.refuse_new_files(folders.files());
        ASSERT_TRUE(killed_at(c.at, [&] { save_file(path, fresh); }));
        EXPECT_EQ(bytes_of(path), c.file.isEmpty() ? old : c.file);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            const std::vector<InterruptedSave> found = settle_interrupted_saves({folders.files()});
            ASSERT_EQ(found.size(), c.named ? 1u : 0u);
            QStringList files = user_files;
            if (c.named) {
                EXPECT_EQ(found[0].kind, *c.named);
                EXPECT_EQ(found[0].file, path);
                if (c.named == Kind::Unplaced) {
                    EXPECT_EQ(QFileInfo(found[0].copy).path(), folders.files());
                    EXPECT_EQ(bytes_of(found[0].copy), fresh);
                    files << QFileInfo(found[0].copy).fileName();
                } else {
                    EXPECT_EQ(QFileInfo(found[0].copy).path(), folders.keep());
                    EXPECT_EQ(bytes_of(found[0].copy), old);
                }
            }
            files.sort();
            QStringList listed = SaveFolders::listed(folders.files());
            listed.sort();
            EXPECT_EQ(listed, files);
            for (const auto& [name, bytes] : kLookalikes) {
                EXPECT_EQ(bytes_of(folders.files() + u'/' + QLatin1String(name)), bytes) << name;
            }
        }
        EXPECT_EQ(bytes_of(path), c.file.isEmpty() ? old : c.file);
    }
}

// A record proves a temporary file the program's only while the file is
// there under its name and is the file it was: one that another program
// put in its place, or one a running save holds, is left alone; one that
// holds what its file holds goes, as it holds nothing of its own.
TEST(SaveFile, ARecordProvesItsTemporaryFileOnlyWhileItIsThatFile) {
    struct Case {
        const char* what;
        std::function<void(const QString& temp, const QString& file)> after;
        bool temp_stays;
        bool named;
    } cases[] = {
        {"left as the kill left it", [](const QString&, const QString&) {}, true, true},
        {"replaced by another program's file",
         [](const QString& temp, const QString&) {
             ASSERT_TRUE(QFile::remove(temp));
             ASSERT_TRUE(save_file(temp, "someone else's"));
         },
         true, false},
        {"copied over the file by the user",
         [](const QString& temp, const QString& file) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::copy(temp, file));
         },
         false, false},
        {"removed by the user",
         [](const QString& temp, const QString&) { ASSERT_TRUE(QFile::remove(temp)); }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, "old"));
        ASSERT_TRUE(killed_at(SaveStep::TempSynced, [&] { save_file(path, "new"); }));
        QStringList temps = QDir(folders.files()).entryList({QStringLiteral("data.mem.tmp-*")});
        ASSERT_EQ(temps.size(), 1);
        const QString temp = folders.files() + u'/' + temps[0];
        c.after(temp, path);
        const QByteArray temp_bytes = bytes_of(temp);
        const std::vector<InterruptedSave> found = settle_interrupted_saves();
        EXPECT_EQ(found.size(), c.named ? 1u : 0u);
        EXPECT_EQ(QFileInfo::exists(temp), c.temp_stays);
        if (c.temp_stays) {
            EXPECT_EQ(bytes_of(temp), temp_bytes);
        }
        // A record that stands for nothing is gone with its file.
        if (!c.named) {
            EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
        }
    }
    // A temporary file that a running save holds is that save's.
    SaveFolders folders;
    const QString path = folders.files() + QStringLiteral("/data.mem");
    ASSERT_TRUE(save_file(path, "old"));
    ASSERT_TRUE(killed_at(SaveStep::TempHalfWritten, [&] { save_file(path, "new contents"); }));
    const QString temp =
        folders.files() + u'/' + QDir(folders.files()).entryList({QStringLiteral("*.tmp-*")})[0];
    const int held = ::open(QFile::encodeName(temp).constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_TRUE(settle_interrupted_saves().empty());
    EXPECT_TRUE(QFileInfo::exists(temp));
    ::close(held);
    EXPECT_TRUE(settle_interrupted_saves().empty());
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
}

// A kept copy stands for the file it was taken of, whatever the name the
// file is saved under: a whole save through a link to its folder, or
// through another name of the file (a hard link), removes it and hands it
// on to be named; a save of another file of the same name does not.
TEST(SaveFile, AWholeSaveOfTheFileByAnyNameRemovesItsKeptCopy) {
    struct Case {
        const char* what;
        const char* saved_as;  // relative to the folder holding "files"
        bool removes;
    } cases[] = {
        {"through a link to its folder", "link/data.mem", true},
        {"through a second name of the file", "files/second.mem", true},
        {"by its own name", "files/data.mem", true},
        {"another file of that name", "elsewhere/data.mem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString top = QFileInfo(folders.files()).path();
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, QByteArray(3000, 'o')));
        ASSERT_EQ(::link(QFile::encodeName(path),
                         QFile::encodeName(folders.files() + QStringLiteral("/second.mem"))),
                  0);
        ASSERT_TRUE(QFile::link(folders.files(), top + QStringLiteral("/link")));
        ASSERT_TRUE(QDir(top).mkdir(QStringLiteral("elsewhere")));
        ASSERT_TRUE(save_file(top + QStringLiteral("/elsewhere/data.mem"), "another"));
        folders.refuse_new_files(folders.files());
        ASSERT_TRUE(killed_at(SaveStep::InPlaceWritten, [&] { save_file(path, "new"); }));
        const std::vector<InterruptedSave> kept = settle_interrupted_saves();
        ASSERT_EQ(kept.size(), 1u);

        QString why;
        EXPECT_TRUE(save_file(top + u'/' + QLatin1String(c.saved_as), "whole\r\n", &why))
            << why.toStdString();
        const std::vector<RetiredCopy> retired = take_retired_copies();
        EXPECT_EQ(settle_interrupted_saves().size(), c.removes ? 0u : 1u);
        ASSERT_EQ(retired.size(), c.removes ? 1u : 0u);
        if (c.removes) {
            EXPECT_EQ(retired[0].file, path);
            EXPECT_EQ(retired[0].copy, kept[0].copy);
            EXPECT_EQ(bytes_of(path), QByteArray("whole\r\n"));
        }
    }
}

// A save waits while another save holds the file (another instance of the
// program), on either way, and fails saying so when that goes on past its
// wait: the file, and its folder and the cache folder, stay as they were.
// A save that waited while the other put a new file in the old one's place
// writes the file that then stands there.
TEST(SaveFile, ASecondSaveOfTheSameFileWaitsOrSaysItCannotSaveNow) {
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "replaced");
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, "old"));
        if (in_place) folders.refuse_new_files(folders.files());
        const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        set_lock_wait(50);
        QString why;
        EXPECT_FALSE(save_file(path, "new", &why));
        EXPECT_EQ(why, QString::fromLatin1(kBusyReason));
        EXPECT_EQ(bytes_of(path), QByteArray("old"));
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("data.mem")});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});

        // The other save puts a new file in place and ends while this one
        // waits.
        set_lock_wait(-1);
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const QString next = QFileInfo(path).path() + QStringLiteral("/next");
            QFile f(next);
            if (f.open(QIODevice::WriteOnly)) f.write("the other's");
            f.close();
            ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData());
            ::close(held);
        });
        const bool saved = save_file(path, "mine", &why);
        other.join();
        EXPECT_TRUE(saved) << why.toStdString();
        EXPECT_EQ(bytes_of(path), QByteArray("mine"));
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("data.mem")});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    }
}

// A log starts afresh and holds every line as soon as it is written, so a
// run that ends abruptly leaves exactly its own lines.
TEST(LogFile, StartsAfreshAndHoldsEachLineAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rxdat.txt"));
    ASSERT_TRUE(write_lines(path, {QStringLiteral("the last run's line")}));
    LogFile log;
    ASSERT_TRUE(log.open(path));
    EXPECT_EQ(bytes_of(path), QByteArray());
    log.line(QStringLiteral("caf\u00e9 one"));
    EXPECT_EQ(bytes_of(path), QByteArray("caf\xe9 one\r\n"));
    log.line(QStringLiteral("two"));
    EXPECT_EQ(bytes_of(path), QByteArray("caf\xe9 one\r\ntwo\r\n"));
    log.close();
    EXPECT_EQ(bytes_of(path), QByteArray("caf\xe9 one\r\ntwo\r\n"));

    // Nothing but a regular file is logged into; a pipe is not waited on.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& p : {pipe, dir.path(), QStringLiteral("/dev/null")}) {
        EXPECT_FALSE(log.open(p));
        EXPECT_TRUE(log.error().contains(QLatin1String("is not a regular file")));
        log.line(QStringLiteral("dropped"));
    }
    EXPECT_FALSE(log.open(dir.filePath(QStringLiteral("no/folder/log.txt"))));
    EXPECT_EQ(log.error(), system_reason(ENOENT));

    // A read-only log is left as it is; a folder that takes no new file
    // gets no new log, but a log already there starts afresh.
    {
        SaveFolders folders;
        const QString fixed = folders.files() + QStringLiteral("/txlog.txt");
        ASSERT_TRUE(write_lines(fixed, {QStringLiteral("kept")}));
        ASSERT_EQ(::chmod(QFile::encodeName(fixed).constData(), 0444), 0);
        EXPECT_FALSE(log.open(fixed));
        EXPECT_EQ(log.error(), QString::fromLatin1(kReadOnlyReason));
        EXPECT_EQ(bytes_of(fixed), QByteArray("kept\r\n"));
        folders.refuse_new_files(folders.files());
        EXPECT_FALSE(log.open(folders.files() + QStringLiteral("/rxdat.txt")));
        EXPECT_EQ(log.error(), system_reason(EACCES));
        ASSERT_EQ(::chmod(QFile::encodeName(fixed).constData(), 0644), 0);
        EXPECT_TRUE(log.open(fixed));
        log.close();
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("txlog.txt")});
        EXPECT_EQ(bytes_of(fixed), QByteArray());
    }

    // A disk that fills up closes the log; what was written stays.
    ASSERT_TRUE(log.open(path));
    {
        test::FileSizeLimit full(64);
        for (int i = 0; i < 10; ++i) log.line(QStringLiteral("0123456789"));
    }
    EXPECT_FALSE(log.is_open());
    EXPECT_EQ(log.error(), system_reason(EFBIG));
    EXPECT_TRUE(bytes_of(path).startsWith("0123456789\r\n0123456789\r\n"));
}

TEST(ProfileReader, FollowsTheProfileRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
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
        EXPECT_EQ(read_profile_string(path, section, key, def), c.expected)
            << c.section << "/" << c.key;
        EXPECT_EQ(once.value(section, key, def), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(read_profile_string(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("a"),
                                  QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ProfileFile(dir.path())
                  .value(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));  // a folder is no file
}

}  // namespace
}  // namespace kyv
