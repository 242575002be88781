#include "memory/settingtable.h"

#include <QDir>
#include <set>
#include <string>
#include <utility>

#include "memory/settings.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class SettingTable : public test::AppTest {};

// setup.ini as a first start writes it at its exit: every key in the
// writer's order, flags as 0 or 1, the switches the start-up forces off as
// 0, CR LF after every line.
constexpr const char* kFirstStartSetupIni =
    "[setup]\r\nffont=1\r\nmodel=0\r\n9khz=0\r\nsmart=0\r\nround=1\r\nzero=0\r\nbandplan=1\r\n"
    "savenames=1\r\ncleartag=0\r\nwindow=0\r\ntoolbar=1\r\nhelpbar=1\r\nsynctagsr=1\r\n"
    "synctagst=1\r\nremtags=1\r\ncopytags=0\r\nshiftdir=0\r\nconfirm=0\r\ndelid=1\r\ntextra=0\r\n"
    "loadlast=0\r\ntabwidth=0\r\nlinkbank=0\r\noption1=0\r\noption2=0\r\noption3=0\r\n"
    "option4=0\r\noption5=0\r\noption6=0\r\noption7=0\r\noption8=0\r\noption9=0\r\noption10=0\r\n"
    "option11=1\r\noption12=0\r\nvcstat=0\r\nalign=0\r\nexpert=0\r\ndelay1=100\r\ndelay2=200\r\n"
    "delay3=400\r\ndelay4=100\r\nbackupdelay=30\r\nbackena=1\r\nfindoptie0=0\r\nfindoptie1=0\r\n"
    "findoptie2=0\r\nqview=1\r\nvstart=0\r\nvpos=0\r\ninfob=0\r\nvcm=0\r\nenc1=1\r\nenc2=1\r\n"
    "enc3=1\r\nenc4=1\r\n[cputune]\r\nval2=200\r\nval3=0\r\n";

// The state the program starts from is the one a first start leaves: the
// tests run with the users' defaults, and both write the same file.
TEST_F(SettingTable, AFreshStateHoldsWhatAFirstStartGives) {
    const Settings fresh = cfg();
    EXPECT_EQ(fresh.delay1, 100);
    EXPECT_EQ(fresh.baud, 19200);
    EXPECT_EQ(QString::fromLatin1(setup_ini_bytes()), QString::fromLatin1(kFirstStartSetupIni));

    ASSERT_EQ(load_settings(), LoadResult::Ok);
    Settings loaded = cfg();
    // The folders are the machine's: the start-up finds them.
    EXPECT_EQ(loaded.backdir, program_folder());
    loaded.opendir = loaded.savedir = loaded.backdir = QString();
    EXPECT_TRUE(loaded == fresh);
    ASSERT_TRUE(save_setupini().isEmpty());
    EXPECT_EQ(QString::fromLatin1(read_program_file(QStringLiteral("setup.ini"))),
              QString::fromLatin1(kFirstStartSetupIni));
}

TEST_F(SettingTable, EveryRowNamesOneMemberAndOneKey) {
    std::set<std::pair<std::string, std::string>> keys;
    std::set<const void*> members;
    Settings probe;
    for (const SettingRow& r : setting_rows()) {
        SCOPED_TRACE(r.key);
        EXPECT_TRUE((r.member != nullptr) != (r.wide != nullptr));
        EXPECT_TRUE(keys.insert({r.section, r.key}).second) << "a key of two rows";
        const void* at = r.member ? static_cast<const void*>(&(probe.*r.member))
                                  : static_cast<const void*>(&(probe.*r.wide));
        EXPECT_TRUE(members.insert(at).second) << "a member of two rows";
        if (r.written == Written::Flag) {
            EXPECT_TRUE(r.default_value == 0 || r.default_value == 1);
        }
        if (r.outside != Outside::Kept) {
            EXPECT_LE(r.lo, r.default_value);
            EXPECT_GE(r.hi, r.default_value);
        }
        // What the dialog shows has a caption; a list has entries for its
        // values.
        if (r.page != Page::None) {
            EXPECT_NE(r.caption, nullptr);
            EXPECT_GT(r.place, 0);
        }
        if (!r.choices.empty()) {
            EXPECT_NE(r.written, Written::Flag);
        }
    }
}

// Every setting that setup.ini keeps comes back from it as it was written:
// each row's member set apart from its default, saved and read again.
TEST_F(SettingTable, EverySettingSurvivesSetupIni) {
    Settings& c = cfg();
    for (const SettingRow& r : setting_rows()) {
        if (r.file != IniFile::Setup || !r.read || r.forced_off) continue;
        if (r.written == Written::Never) continue;
        i32 other = r.default_value == 1 ? 0 : 1;
        if (r.outside != Outside::Kept) other = r.lo + (r.default_value == r.lo + 1 ? 2 : 1);
        set_setting_value(r, c, other);
    }
    const Settings written = c;
    ASSERT_TRUE(save_setupini().isEmpty());
    reset_state();
    ASSERT_EQ(load_settings(), LoadResult::Ok);
    for (const SettingRow& r : setting_rows()) {
        if (r.file != IniFile::Setup) continue;
        SCOPED_TRACE(r.key);
        if (!r.read || r.forced_off || r.written == Written::Never) {
            EXPECT_EQ(setting_value(r, cfg()), start_value(r));
        } else {
            EXPECT_EQ(setting_value(r, cfg()), setting_value(r, written));
        }
    }
}

// A value the start-up cannot take as a number gives 0 whatever the state
// held before, and the clamps apply to that 0; a key that is missing gives
// its default, also over a state that held another value.
TEST_F(SettingTable, ReadingStartsEachKeyAfresh) {
    cfg().delay1 = 500;
    cfg().delay2 = 500;
    cfg().zero = 1;
    write_program_file(QStringLiteral("setup.ini"), "[setup]\r\ndelay1=99999\r\nround=x\r\n");
    ASSERT_EQ(load_settings(), LoadResult::Ok);
    EXPECT_EQ(cfg().delay1, 25);
    EXPECT_EQ(cfg().round, 0);
    EXPECT_EQ(cfg().delay2, 200);
    EXPECT_EQ(cfg().zero, 0);
}

}  // namespace
}  // namespace kyv
