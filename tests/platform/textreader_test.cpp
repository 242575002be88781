/*
 * Tests the byte-level text reader: quoted and unquoted items, whether a read ended its line,
 * lines ending in CR, LF or CRLF, blank-separated number fields, and how values are written so
 * that items read back whole. A randomized test runs the reader and a plain byte-by-byte reference
 * through the same random calls on random bytes. After every call it compares texts, errors, eof
 * and line-start state. Reading past the end raises FileError, which the first test expects to
 * carry number 62.
 */
#include "platform/textreader.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <random>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/fileerror.h"

namespace kyv {
namespace {

TEST(TextReader, ReadsItemsAcrossLines) {
    auto r = TextReader::from_bytes(
        "1,\"146.5200\",\"a, b\"\r\n"
        "  \r\n"
        "\"x\"y,z\r\n"
        "PRCH3 350\r\n"
        "\"unterminated");
    // The blank line gives an empty item. In "x"y,z the bytes after the closing quote up to the
    // comma are dropped, so the items are "x" and then "z". An unterminated quote runs to the end
    // of the data.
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
    // "four" ends at the end of the data rather than at a line end, so it still reads; only the
    // next call fails.
    EXPECT_THROW(r.read_line(), FileError);
}

TEST(TextReader, NumberFieldsEndAtBlanksCommasAndLines) {
    // Blank-only and empty lines are skipped before a field, and a blank ends a field, so " 2 3"
    // yields two fields. The trailing CRLF leaves nothing, so the last call fails.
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
    // Every method moves pos_ forward over d_ and never back.
    explicit PlainReader(QByteArray data) : d_(std::move(data)) {}
    bool eof() const { return pos_ >= d_.size(); }
    bool at_line_start() const {
        // True at offset 0, at the end of the data, or right after a CR or LF byte.
        return pos_ == 0 || eof() || d_[pos_ - 1] == '\n' || d_[pos_ - 1] == '\r';
    }
    QString read_line() {
        if (eof()) throw FileError(62);
        const qsizetype start = pos_;
        while (pos_ < d_.size() && !line_end()) ++pos_;
        const QString text = take(start);
        // CRLF is consumed as one line end; a lone CR or LF also counts as one.
        consume_line_end();
        return text;
    }
    QString read_item() {
        blanks();
        if (eof()) throw FileError(62);
        const bool quoted = d_[pos_] == '"';
        // A quoted item starts after the opening quote and runs to the next quote or the end of
        // the data.
        const qsizetype start = quoted ? ++pos_ : pos_;
        if (quoted) {
            while (pos_ < d_.size() && d_[pos_] != '"') ++pos_;
        }
        // For a quoted item the text is fixed here, so the closing quote and any bytes up to a
        // comma or line end are discarded.
        QString text = take(start);
        while (pos_ < d_.size() && d_[pos_] != ',' && !line_end()) ++pos_;
        // An unquoted item keeps its trailing blanks, so "5 " reads back as "5 ". Its leading
        // blanks were skipped by blanks().
        if (!quoted) text = take(start);
        finish();
        return text;
    }
    QString read_number_field() {
        // Only the end of the data is an error; empty lines are passed over until a field starts.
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
        // The trailing blanks are skipped, then finish() takes at most one comma or line end.
        blanks();
        finish();
        return text;
    }

  private:
    // Requires pos_ < d_.size().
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
    // Takes one comma or one line end, never both, so "a,\r\n" leaves an empty item before the
    // line end.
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
    // Covers quotes, commas, blanks, each line-end byte, a zero byte and high bytes.
    const char alphabet[] = {'a',  '7',  '"',  ',',    ' ',    '\t',
                             '\r', '\n', '\0', '\x80', '\x9d', '\xff'};
    // The fixed seed makes every failure repeatable.
    std::mt19937 random(250);
    for (int round = 0; round < 3000; ++round) {
        QByteArray data;
        const int size = static_cast<int>(random() % 40);
        for (int i = 0; i < size; ++i) data += alphabet[random() % sizeof alphabet];
        // A view of bytes owned elsewhere: no terminating zero is promised.
        const QByteArray view = QByteArray::fromRawData(data.constData(), data.size());
        // Odd rounds read from the fromRawData view, even rounds from the owning array.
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
                // A successful skip compares as an empty string, so only position and errors are
                // checked.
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
            // Both readers threw here; the state checks above still ran before the round stops.
            if (!want) break;
        }
    }
}


// How a value is written so that the item reader gives it back whole.
TEST(TextReader, ItemTextReadsBackWhole) {
    // The value, the form item_text should write, and what read_item returns for that form.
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

}  // namespace
}  // namespace kyv
