// The advanced import's harvest of a file as large as it reads: the window
// waits for it, so it must stay well within a second.
#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

#include "exchange/harvest.h"

namespace {

// A text of `size` bytes: lines of words, numbers and frequencies, the
// frequencies all different when `distinct` is set, none when `plain` is.
QByteArray import_text(qsizetype size, bool plain) {
    QByteArray text;
    text.reserve(size);
    for (int n = 0; text.size() + 80 < size; ++n) {
        if (plain) {
            text += "<td>Fire dispatch, north county</td><td>channel 12</td><td>PL 100</td>\r\n";
        } else {
            text += "<td>Fire dispatch</td><td>" + QByteArray::number(100 + n / 10000) + '.' +
                    QByteArray::number(n % 10000).rightJustified(4, '0') + "</td>\r\n";
        }
    }
    return text;
}

void BM_HarvestLargestImportFile(benchmark::State& st) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) st.SkipWithError("no file");
    QByteArray text = import_text(kyv::FrequencyHarvest::kFileSizeLimit, st.range(0) == 1);
    if (st.range(0) == 2) text.replace("\r\n", "\n");
    f.write(text);
    f.close();
    for (auto _ : st) {
        kyv::FrequencyHarvest harvest;
        if (!harvest.harvest_text_file(path).isEmpty()) st.SkipWithError("refused");
        benchmark::DoNotOptimize(harvest.count());
    }
}
// 0: frequencies on every line (the harvest stops after 1001); 1: none (the
// whole file is harvested); 2: the frequencies of 0 on lines that end in LF
// alone, which make one line, in which the harvest stops after 1001 too.
BENCHMARK(BM_HarvestLargestImportFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
