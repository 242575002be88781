// The windows of the import, export and print commands open in the middle of
// the screen, whatever window they belong to.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

#include "exchange/csvfile.h"
#include "exchange/exchange_fixture.h"
#include "exchange/expcsvd.h"
#include "exchange/icfwindow.h"
#include "exchange/memimportwindow.h"
#include "exchange/printie.h"

namespace kyv {
namespace {

class ExchangePlacement : public test::ExchangeTest {};

TEST_F(ExchangePlacement, WindowsOpenCentredOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The owner sits near the screen's top-left corner at 200 by 100, so a window centred on its
    // owner would land far from the screen's middle and fail the check below.
    QWidget owner;
    owner.setGeometry(screen.x() + 10, screen.y() + 10, 200, 100);
    const struct {
        const char* name;
        bool asks_file;
        std::function<std::unique_ptr<QDialog>()> open;
    } cases[] = {
        {"printie", false, [&] { return std::make_unique<Printie>(&owner); }},
        {"expcsvd", false, [&] { return std::make_unique<ExpCsvD>(&owner); }},
        {"csvfile", false, [&] { return std::make_unique<CsvFile>(&owner); }},
        {"icfpart2", true,
         [&] {
             auto w = std::make_unique<IcfPart2>(&owner);
             w->load();  // the file choice is cancelled
             return w;
         }},
        {"i2cpart", true,
         [&] {
             auto w = std::make_unique<MemImportWindow>(MemImportKind::Frequencies, &owner);
             w->load();
             return w;
         }},
        {"trcpart", true,
         [&] {
             auto w = std::make_unique<MemImportWindow>(MemImportKind::TrunkIds, &owner);
             w->load();
             return w;
         }},
    };
    for (const auto& c : cases) {
        // Each window that asks for a file gets a cancelled choice queued before open runs load(),
        // because the script answers the file dialog in order.
        if (c.asks_file) ui_.expect_file(std::nullopt);
        const auto w = c.open();
        // Centring uses integer division. For example, a 1920 by 1080 screen at the origin and a
        // 401 by 300 window give (759, 390), with the odd pixel dropped.
        EXPECT_EQ(w->pos(), QPoint(screen.x() + (screen.width() - w->width()) / 2,
                                   screen.y() + (screen.height() - w->height()) / 2))
            << c.name;
    }
}

}  // namespace
}  // namespace kyv
