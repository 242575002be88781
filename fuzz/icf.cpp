// The .icf reader: whatever the input, reading it changes no table; a file
// it accepts decodes to names of six characters a tag can hold (a blank for
// each other, the name as the file gives it kept where one was blanked),
// mode codes of the table; copying a bank writes nothing outside channels
// 1..50 of its target: of a channel that was used only the frequency, name,
// mode and step, the frequency in the table's nine characters; a channel it
// makes is whole, no field of it left blank. The import's check of the
// channels copied leaves a bank that a second check does not change.
#include "exchange/icf.h"
#include "fuzz_support.h"
#include "memory/cellcodes.h"
#include "memory/tablecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    const QString path = fuzz::put_file(QStringLiteral("input.icf"), data, size);
    // `read_icf_file` is the reading of the records, which does not depend on
    // the medium-wave coding, and their decoding: the file is read once and
    // decoded both ways.
    const IcfRecords records = read_icf_records(path);
    for (const bool khz9 : {false, true}) {
        const int target = khz9 ? kDummyBank : 4;
        const IcfRead r = decode_icf_records(records, khz9);
        fuzz::require_unchanged("reading an .icf file changed the state");
        if (r.status != IcfRead::Status::Ok) {
            fuzz::require(!r.message().isEmpty(), "a refused .icf file without a message");
            continue;
        }
        for (const auto& bank : r.table) {
            for (const IcfChannel& ch : bank) {
                fuzz::require(ch.name.size() == 6, "a name of other than six characters");
                for (const QChar c : ch.name)
                    fuzz::require(storable_char(c), "a name character a tag cannot hold");
                fuzz::require(
                    ch.file_name.isNull() || (ch.file_name.size() == 6 && ch.file_name != ch.name),
                    "a name kept as the file gives it where nothing was blanked");
                fuzz::require(ch.mode.isEmpty() || ch.mode == QLatin1String("0") ||
                                  ch.mode == QLatin1String("1") || ch.mode == QLatin1String("2"),
                              "a mode code outside the table");
                fuzz::require(ch.step.size() <= 1, "a step of more than one character");
            }
        }
        copy_icf_bank(r.table, 7, target);
        const State& after = state();
        const State* before = &fuzz::reference();
        for (int c = 0; c <= 111; ++c) {
            const auto& was = before->memdata[target][c];
            const auto& now = after.memdata[target][c];
            const bool in_range = c >= 1 && c <= 50;
            const bool made = in_range && val(was[fld::kFreq]) == 0 && val(now[fld::kFreq]) != 0;
            if (in_range && !now[fld::kFreq].isEmpty())
                fuzz::require(now[fld::kFreq].size() == 9, "a frequency not in the table's form");
            for (int f = 0; f < kFieldCount; ++f) {
                const bool written = in_range && (made ? f >= fld::kFreq
                                                       : f == fld::kFreq || f == fld::kTag ||
                                                             f == fld::kMode || f == fld::kStep);
                if (!written) {
                    fuzz::require(now[f] == was[f], "applying a bank wrote outside its fields");
                }
                if (made && f >= fld::kTrunk)
                    fuzz::require(!now[f].trimmed().isEmpty(),
                                  "a channel the import made is not whole");
            }
        }
        // The import checks what it copied; then nothing is left to check.
        check_channels(target, 1, 50);
        const auto checked = state().memdata[target];
        fuzz::require(check_channels(target, 1, 50).empty() && state().memdata[target] == checked,
                      "a second check changes an imported bank");
        // The bank written is put back at once, so that an input leaves as
        // much memory allocated as it found (the fuzzer runs an input again
        // to look for a leak when it does not).
        fuzz::assign(state().memdata[target], fuzz::reference().memdata[target]);
    }
    return 0;
}
