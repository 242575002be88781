#include "app/softset.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "memory/settingtable.h"
#include "memory/tables.h"
#include "support/fixture.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

class SoftsetTable : public test::AppTest {
  protected:
    // The group a page's controls stand in.
    static QGroupBox* group_of(const Softset& d, Page page) {
        switch (page) {
            case Page::General:
                return d.Frame3d2[0];
            case Page::Bandplan:
                return d.Frame3d2[1];
            case Page::Tags:
                return d.Frame3d2[2];
            case Page::Trunk:
                return d.Frame3d2[3];
            case Page::VirtualControl:
                return d.Frame3d2[4];
            case Page::Apco25:
                return d.Frame1;
            case Page::Backup:
                return d.Frame3d2[5];
            case Page::None:
                break;
        }
        return nullptr;
    }
};

// Every row of the settings table that names a page has its control there,
// with the row's caption, shown as the row says; no other row has one.
TEST_F(SoftsetTable, EveryRowWithAPageHasItsControl) {
    for (Family family : {Family::BC250D, Family::BC785D}) {
        state().model = family == Family::BC785D ? ScannerModel::from_flags(1, 1, 0)
                                                 : ScannerModel::from_flags(0, 1, 1);
        ASSERT_EQ(state().model.family(), family);
        Softset d;
        d.load();
        for (const SettingRow& r : setting_rows()) {
            SCOPED_TRACE(r.key);
            QCheckBox* box = r.member ? d.box(r.member) : nullptr;
            ListCombo* list = r.member ? d.list(r.member) : nullptr;
            if (r.page == Page::None) {
                EXPECT_EQ(box, nullptr);
                EXPECT_EQ(list, nullptr);
                continue;
            }
            QWidget* control = r.choices.empty() ? static_cast<QWidget*>(box) : list;
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->objectName(), QString::fromLatin1(r.key));
            EXPECT_TRUE(group_of(d, r.page)->isAncestorOf(control));
            if (box) {
                EXPECT_EQ(box->text(), QString::fromLatin1(r.caption));
            } else {
                EXPECT_EQ(list->list_count(), static_cast<int>(r.choices.size()));
            }
            const bool shown = r.shown == Shown::Always ||
                               (r.shown == Shown::BC785DFamily && family == Family::BC785D);
            EXPECT_EQ(control->isVisibleTo(group_of(d, r.page)), shown);
        }
    }
}

// Each box shows its setting and Ok stores it back: every box ticked that
// was clear and cleared that was ticked comes back turned over (the two
// upload boxes aside, which exclude each other, and rounding, which needs a
// band plan).
TEST_F(SoftsetTable, EveryBoxStoresItsSetting) {
    const Settings before = cfg();
    Softset d;
    d.load();
    for (const SettingRow& r : setting_rows()) {
        if (!r.member || !d.box(r.member)) continue;
        SCOPED_TRACE(r.key);
        EXPECT_EQ(d.box(r.member)->isChecked(), setting_value(r, before) == 1);
        if (r.member == &Settings::khz9 || r.member == &Settings::auto_advanced_upload) continue;
        d.box(r.member)->setChecked(!d.box(r.member)->isChecked());
    }
    d.Command1->click();
    for (const SettingRow& r : setting_rows()) {
        if (!r.member || !d.box(r.member)) continue;
        if (r.member == &Settings::khz9 || r.member == &Settings::auto_advanced_upload) continue;
        SCOPED_TRACE(r.key);
        EXPECT_EQ(setting_value(r, cfg()), setting_value(r, before) == 1 ? 0 : 1);
    }
    // The lists keep what they showed.
    EXPECT_EQ(cfg().bandplan, before.bandplan);
    EXPECT_EQ(cfg().align, before.align);
    EXPECT_EQ(cfg().model, before.model);
}

}  // namespace
}  // namespace kyv
