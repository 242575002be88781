// The text of the settings stores (QuorvinKYV250.ini, machine.ini): whatever
// a store's lines hold, a value the program writes reads back, every other
// key reads as it did before (keys may be new, held by lines that the old
// value carried on into and that stand on their own now) and every line of
// the text is still there, in its order, but at most one (the old value's
// own); a write that cannot do so leaves the text as it was and says why,
// which for the values below happens only when the text would grow past
// the bound of a settings file. The text is taken as it is, without a file:
// reading it and writing a value into it is all that is done.
#include "fuzz_support.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "support/text_lines.h"

namespace {

// The keys the program writes (a section, a name ending in "=", the
// machine-wide key's path, a key without a section), and values that need
// quotes, escapes or the "@" rule.
const char* const kKeys[] = {
    "model/bc785d", "VirtualControl/vcolor1=", "Software/Quorvin/KYV250B/settings/opendir", "top"};
const char* const kValues[] = {"1", "C:\\", "\"a;b\", c", "@String(x)", " blank x ", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    StoreText text(bytes);
    std::map<QString, std::optional<QString>> before = text.values();
    // The first byte picks the key: one of the program's, or the first the
    // text holds; the last picks the value.
    constexpr std::size_t kKeyCount = sizeof kKeys / sizeof *kKeys;
    const std::size_t pick = data[0] % (kKeyCount + 1);
    const QString key = pick < kKeyCount || before.empty()
                            ? QString::fromLatin1(kKeys[pick % kKeyCount])
                            : before.begin()->first;
    const QString value =
        QString::fromLatin1(kValues[data[size - 1] % (sizeof kValues / sizeof *kValues)]);

    QString why;
    if (!text.set(key, value, &why)) {
        fuzz::require(text.bytes() == bytes, "a failed write changed the text");
        fuzz::require(why.startsWith(QLatin1String("The file would be larger")),
                      "a value that reads back was not written");
        return 0;
    }
    fuzz::require(text.bytes().size() <= kSettingsFileLimit, "the text grew past the bound");
    // What the text held, with the key set.
    std::map<QString, std::optional<QString>> expected = std::move(before);
    expected[key] = value;
    const std::map<QString, std::optional<QString>> got = StoreText(text.bytes()).values();
    for (const auto& [k, v] : expected) {
        const auto it = got.find(k);
        fuzz::require(it != got.end() && it->second == v,
                      "the value written or another key does not read back as it should");
    }
    fuzz::require(test::keeps_all_lines_but_one(bytes, text.bytes()),
                  "a line of the text was removed");
    return 0;
}
