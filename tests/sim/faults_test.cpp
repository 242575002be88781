// The text form of the simulator's fault switches, as the kyv250-sim command
// line takes it, and which commands a fault applies to.
#include "sim/faults.h"

#include <gtest/gtest.h>

#include <QList>

#include "support/qt_printers.h"

namespace kyv::sim {
namespace {

// Each text is parsed and every field compared. A key left out keeps its default: nth 1, times -1,
// pieces 3, seconds 0. Some kinds bring their own defaults: split waits 0.05 s, late 1.5 s, hangup
// 1.0 s with times 1, and junk and stray carry their own bytes.
TEST(SimFaults, TextForms) {
    using K = Fault::Kind;
    struct Case {
        const char* text;
        K kind;
        QByteArray prefix;
        int nth, times, pieces;
        double seconds;
        QByteArray bytes;
        // Defaults to 1 so the cases without an `every` key can leave it out of their initialiser.
        int every = 1;
    } cases[] = {
        {"silent", K::Silent, "", 1, -1, 3, 0, ""},
        {"silent,cmd=MA,nth=3,times=1", K::Silent, "MA", 3, 1, 3, 0, ""},
        {"ERR,cmd=TA C", K::Err, "TA C", 1, -1, 3, 0, ""},
        {"split,pieces=2,seconds=0.2", K::Split, "", 1, -1, 2, 0.2, ""},
        {"split", K::Split, "", 1, -1, 3, 0.05, ""},
        {"late,cmd=SI", K::Late, "SI", 1, -1, 3, 1.5, ""},
        {"junk", K::Junk, "", 1, -1, 3, 0, "\x8f#@!~\x05?"},
        {"junk,bytes=a\\r\\x8fb\\\\", K::Junk, "", 1, -1, 3, 0,
         "a\r\x8f"
         "b\\"},
        {"nocr,cmd=ST", K::NoCr, "ST", 1, -1, 3, 0, ""},
        {"crlf,times=-1", K::CrLf, "", 1, -1, 3, 0, ""},
        {"hangup,cmd=MA,nth=10", K::HangUp, "MA", 10, 1, 3, 1.0, ""},
        {"hangup,seconds=-1,times=2", K::HangUp, "", 1, 2, 3, -1, ""},
        {"stray", K::Stray, "", 1, -1, 3, 0, "\x8f#@!"},
        {"stray,cmd=TA I,every=7,bytes=OK,seconds=0.1", K::Stray, "TA I", 1, -1, 3, 0.1, "OK", 7},
        {"err,cmd=TG,nth=2,every=3", K::Err, "TG", 2, -1, 3, 0, "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        const auto f = Fault::parse(QString::fromLatin1(c.text), &why);
        // ASSERT rather than EXPECT, since the field checks below would dereference an empty
        // result; the parser's reason is printed.
        ASSERT_TRUE(f) << why.toStdString();
        EXPECT_EQ(f->kind, c.kind);
        EXPECT_EQ(f->prefix, c.prefix);
        EXPECT_EQ(f->nth, c.nth);
        EXPECT_EQ(f->times, c.times);
        EXPECT_EQ(f->pieces, c.pieces);
        EXPECT_EQ(f->seconds, c.seconds);
        EXPECT_EQ(f->bytes, c.bytes);
        EXPECT_EQ(f->every, c.every);
    }
    // Each text must be refused with a reason: an unknown kind, nth or every of 0, times below -1,
    // a negative delay on late (hangup takes -1), zero pieces, a key without a value, an unknown
    // key, a short or unknown escape, or seconds that are not a number.
    for (const char* bad : {"", "loud", "silent,nth=0", "silent,times=-2", "late,seconds=-1",
                            "split,pieces=0", "silent,cmd", "silent,color=red", "junk,bytes=\\x8",
                            "junk,bytes=\\q", "late,seconds=soon", "err,every=0"}) {
        QString why;
        EXPECT_FALSE(Fault::parse(QString::fromLatin1(bad), &why)) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
}

// Only commands starting with the prefix are counted. MA001 is the first match, MA002 the second
// and so applies, MA003 applies too, and then times=2 is used up. ST and PM001 neither count nor
// apply.
TEST(SimFaults, FromTheNthMatchingCommandForSoManyTimes) {
    Fault f = *Fault::parse(QStringLiteral("silent,cmd=MA,nth=2,times=2"));
    QList<bool> applied;
    for (const char* c : {"MA001", "ST", "MA002", "MA003", "PM001", "MA004", "MA005"})
        applied << f.applies(c);
    EXPECT_EQ(applied, (QList<bool>{false, false, true, true, false, false, false}));
    // Every third from the second on, three times.
    Fault every = *Fault::parse(QStringLiteral("err,cmd=TG,nth=2,every=3,times=3"));
    QList<int> hit;
    // The n % 10 digit keeps every command under the "TG" prefix. The matches hit from the second
    // one in steps of three are 2, 5 and 8; 11 and 14 would be next, but times=3 has ended.
    for (int n = 1; n <= 14; ++n)
        if (every.applies("TG A A" + QByteArray::number(n % 10))) hit << n;
    EXPECT_EQ(hit, (QList<int>{2, 5, 8}));
    // A fault built from its kind alone has an empty prefix, which every command matches, even an
    // empty one.
    Fault always = Fault::of(Fault::Kind::CrLf);
    for (const char* c : {"SI", "VR", ""}) EXPECT_TRUE(always.applies(c)) << c;
}

}  // namespace
}  // namespace kyv::sim
