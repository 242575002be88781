// The line reader of the conversation: lines that come in pieces, their LF,
// and the lines that began before the command awaited went out.
#include "link/linereader.h"

#include "platform/clock.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class LineReaderTest : public test::AppTest {};

TEST_F(LineReaderTest, LinesComeWholeWhateverThePieces) {
    LineReader reader;
    bool old = true;
    EXPECT_FALSE(reader.pop(old));
    reader.feed(QStringLiteral("RM "));
    EXPECT_FALSE(reader.pop(old));
    EXPECT_TRUE(reader.on_its_way());
    reader.feed(QStringLiteral("NFM\r\nDL +2\r\n\nOK\rST"));
    EXPECT_EQ(reader.pop(old), QStringLiteral("RM NFM"));
    EXPECT_FALSE(old);
    // The LF of a CR LF line end, and more than one, are left off.
    EXPECT_EQ(reader.pop(old), QStringLiteral("DL +2"));
    EXPECT_EQ(reader.pop(old), QStringLiteral("OK"));
    EXPECT_FALSE(reader.pop(old));
    EXPECT_TRUE(reader.new_on_its_way());
    reader.feed(QStringLiteral("\r"));
    EXPECT_EQ(reader.pop(old), QStringLiteral("ST"));
    // An empty line is a line.
    reader.feed(QStringLiteral("\r"));
    EXPECT_EQ(reader.pop(old), QString());
    EXPECT_FALSE(reader.on_its_way());
}

// A line on its way when a command goes out answers an earlier command,
// however it ends; the lines after it do not.
TEST_F(LineReaderTest, ALineBegunBeforeTheCommandIsOld) {
    LineReader reader;
    reader.feed(QStringLiteral("TA C 001 COU"));
    const double began = clock().now();
    reader.mark_old();
    EXPECT_TRUE(reader.on_its_way());
    EXPECT_FALSE(reader.new_on_its_way());
    clock_.advance(0.5);
    reader.feed(QStringLiteral("NTY\rTA C 002"));
    EXPECT_EQ(reader.since(), began);
    bool old = false;
    EXPECT_EQ(reader.pop(old), QStringLiteral("TA C 001 COUNTY"));
    EXPECT_TRUE(old);
    EXPECT_TRUE(reader.new_on_its_way());
    EXPECT_EQ(reader.since(), clock().now());
    reader.feed(QStringLiteral(" FIRE\r"));
    EXPECT_EQ(reader.pop(old), QStringLiteral("TA C 002 FIRE"));
    EXPECT_FALSE(old);
    // Nothing on its way: nothing is old.
    reader.mark_old();
    reader.feed(QStringLiteral("OK\r"));
    EXPECT_EQ(reader.pop(old), QStringLiteral("OK"));
    EXPECT_FALSE(old);
}

}  // namespace
}  // namespace kyv
