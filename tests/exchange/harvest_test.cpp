#include "exchange/harvest.h"

#include <gtest/gtest.h>

#include "platform/textfile.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

TEST(Harvest, WordsOfText) {
    const struct {
        const char* text;
        QStringList found;
    } cases[] = {
        {"145.500,146.000;146.000", {"145.500", "146.000"}},
        {"F145.500MHz <td>145.500</td>", {"145.500"}},
        {"<td>146.520</td><td>NFM</td>", {"146.520"}},
        {"145.500-146.000", {"145.500", "146.000"}},
        {"192.168.1.1 10.7.2", {"192.168.1", "10.7."}},
        {".5 5. 0.000 a1b2.5 145,500", {}},
        {"118.000 118.0\t118.000", {"118.000", "118.0"}},
        {"Tower:118.100 MHz (AM)\r\nGround>121.900<", {"118.100", "121.900"}},
        {"x 1234567890.12345678", {"1234567890.1234"}},
        {"trailing 460.025 ", {"460.025"}},
        {"7.2", {"7.2"}},
        {"", {}},
        {"no frequencies here, v1.x", {}},
    };
    for (const auto& c : cases) {
        FrequencyHarvest h;
        h.split_frequency_tokens(QString::fromLatin1(c.text));
        EXPECT_EQ(h.found(), c.found) << c.text;
    }
}

TEST(Harvest, FileLinesAndTheLimit) {
    QByteArray many;
    for (int i = 0; i < 2000; ++i) many += QByteArray::number(100 + i) + ".5\r\n";
    FrequencyHarvest h;
    h.harvest_bytes(many);
    EXPECT_EQ(h.count(), 1001);
    EXPECT_EQ(h.found().back(), QStringLiteral("1100.5"));

    // Lines that end in LF alone are one line; the harvest stops inside it
    // at the same bound.
    FrequencyHarvest lf;
    lf.harvest_bytes(QByteArray(many).replace("\r\n", "\n"));
    EXPECT_EQ(lf.count(), 1001);
    EXPECT_EQ(lf.found().back(), QStringLiteral("1100.5"));

    // A lone CR ends a line too; the line that reaches the bound is taken up
    // to it.
    QByteArray cr;
    for (int i = 0; i < 999; ++i) cr += QByteArray::number(100 + i) + ".25\r";
    cr += "3000.1 3000.2 3000.3\r4000.1\r";
    FrequencyHarvest h2;
    h2.harvest_bytes(cr);
    EXPECT_EQ(h2.count(), 1001);
    EXPECT_EQ(h2.found().back(), QStringLiteral("3000.2"));

    // Single-byte text: a file in UTF-16 gives nothing.
    FrequencyHarvest wide;
    const QString text = QStringLiteral("146.520\r\n");
    wide.harvest_bytes(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    EXPECT_EQ(wide.count(), 0);

    // File bytes are Windows-1252 text, as every file of the program: a word
    // taken with a byte of 0x80..0x9F inside keeps its character, so it
    // is written back as the same byte.
    FrequencyHarvest cp1252;
    cp1252.harvest_bytes(
        "12\x93"
        "5.5\r\n");
    ASSERT_EQ(cp1252.count(), 1);
    EXPECT_EQ(cp1252.found()[0], QStringLiteral("2\u201C5.5"));
    EXPECT_EQ(encode_8bit(cp1252.found()[0]), QByteArray("2\x93"
                                                         "5.5"));

    // A file that is not there gives nothing, and says so.
    FrequencyHarvest missing;
    EXPECT_EQ(
        missing.harvest_text_file(QStringLiteral("/no/such/file.txt")),
        QStringLiteral("Not a valid file!\r\n/no/such/file.txt\r\nNo such file or directory"));
    EXPECT_EQ(missing.count(), 0);
}

TEST(Harvest, ClipboardTextHasNoEntryLimit) {
    QString text;
    for (int i = 0; i < 1500; ++i) text += QStringLiteral("%1.125 ").arg(100 + i);
    ASSERT_LT(text.size(), FrequencyHarvest::kClipboardLimit);
    FrequencyHarvest h;
    h.harvest_clipboard_text(text);
    EXPECT_EQ(h.count(), 1500);

    // Only the first 58000 characters are looked at.
    FrequencyHarvest cut;
    cut.harvest_clipboard_text(QString(57995, u' ') + QStringLiteral("145.500 146.500"));
    EXPECT_EQ(cut.found(), QStringList{QStringLiteral("145.5")});
}

}  // namespace
}  // namespace kyv
