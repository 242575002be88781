// The word harvester of the advanced import: from any text it keeps only
// distinct words of at most 15 characters that read as a number above 0 (and
// hold their point unless the cut to 15 characters dropped it), and a file
// harvest stops after the line that passed 1000 entries. The input reaches it
// as the user's file does: written to a file and read through the import's
// own open-and-read path.
#include <QStringView>
#include <algorithm>
#include <vector>

#include "exchange/harvest.h"
#include "fuzz_support.h"
#include "platform/numbers.h"

namespace {

void require_words(const kyv::FrequencyHarvest& h) {
    using namespace kyv;
    std::vector<QStringView> words;
    for (const QString& w : h.found()) {
        fuzz::require(!w.isEmpty() && w.size() <= 15, "a word of no or more than 15 characters");
        // The point goes only when the cut to 15 characters falls before it.
        fuzz::require(w.contains(u'.') || w.size() == 15, "a short word without a point");
        fuzz::require(val(w) > 0, "a word that does not read as a number above 0");
        words.emplace_back(w);
    }
    std::sort(words.begin(), words.end());
    fuzz::require(std::adjacent_find(words.begin(), words.end()) == words.end(),
                  "a word found twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    FrequencyHarvest file;
    const QString path = fuzz::put_file(QStringLiteral("input.txt"), data, size);
    const QString refused = file.harvest_text_file(path);
    if (size > static_cast<size_t>(FrequencyHarvest::kFileSizeLimit)) {
        fuzz::require(!refused.isEmpty() && file.count() == 0, "a file past the bound was read");
        return 0;
    }
    fuzz::require(refused.isEmpty(), "a regular file within the bound was refused");
    require_words(file);
    FrequencyHarvest from_bytes;
    from_bytes.harvest_bytes(bytes);
    fuzz::require(file.found() == from_bytes.found(), "the file gave other words than its bytes");
    // Lines end at CR; a line adds at most one word per two characters.
    if (file.count() > FrequencyHarvest::kFileLimit) {
        const qsizetype longest = bytes.size();
        fuzz::require(file.count() <= FrequencyHarvest::kFileLimit + longest / 2 + 1,
                      "a file harvest went on past its limit");
    }

    FrequencyHarvest clipboard;
    clipboard.harvest_clipboard_text(QString::fromLatin1(bytes));
    require_words(clipboard);
    return 0;
}
