// Reading and writing a full memory file.
#include <benchmark/benchmark.h>
#include <QDir>
#include <QTemporaryDir>

#include "../memory/fill_tables.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "platform/ui.h"
#include "silent_ui.h"

namespace {

using kyv::bench::SilentUi;

// The file logic alone: no main window redraws the grid or fills the tag
// pick-list controls while these run.
class NoWindow {
  public:
    NoWindow() : saved_(kyv::hooks()) { kyv::reset_hooks(); }
    ~NoWindow() { kyv::hooks() = saved_; }

  private:
    kyv::MainHooks saved_;
};

void BM_WriteMemfile(benchmark::State& st) {
    NoWindow no_window;
    QTemporaryDir dir;
    kyv::reset_state();
    kyv::test::fill_full_table();
    kyv::cfg().savenames = 1;
    const QString path = dir.filePath(QStringLiteral("full.mem"));
    for (auto _ : st) {
        if (!kyv::write_memfile(path)) st.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteMemfile)->Unit(benchmark::kMillisecond);

void BM_ReadMemfile(benchmark::State& st) {
    NoWindow no_window;
    QTemporaryDir dir;
    SilentUi silent;
    kyv::set_ui(&silent);
    kyv::reset_state();
    kyv::test::fill_full_table();
    kyv::cfg().savenames = 1;
    kyv::cfg().easy_tags = static_cast<kyv::i16>(st.range(0));
    // The file as a save writes it: the save's check has run on the table,
    // so opening it changes and names nothing.
    kyv::check_table();
    const QString path = dir.filePath(QStringLiteral("full.mem"));
    if (!kyv::write_memfile(path)) st.SkipWithError("write failed");
    for (auto _ : st) {
        if (!kyv::read_memfile(path)) st.SkipWithError("read failed");
    }
    if (silent.messages != 0) st.SkipWithError(silent.message_error().c_str());
    kyv::set_ui(nullptr);
}
BENCHMARK(BM_ReadMemfile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
