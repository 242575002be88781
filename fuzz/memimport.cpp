// The imports from another memory file: reading a file changes no table, a
// refused file says why, and applying an accepted bank writes only fields
// 1..12 of channels 1..100 (frequencies) or trunk slots 0..99 (trunk IDs) of
// its target.
#include "exchange/memimport.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    // Every check below compares the whole state with the reference and
    // each input puts back what it wrote: the state needs no reset here.
    const QString path = fuzz::put_file(QStringLiteral("input.mem"), data, size);
    for (const MemImportKind kind : {MemImportKind::Frequencies, MemImportKind::TrunkIds}) {
        const State* before = &fuzz::reference();
        const MemImportRead r = read_mem_import(path, kind);
        fuzz::require_same(*before, state(), "reading an import file changed the state");
        if (r.status != MemImportRead::Status::Ok) {
            fuzz::require(!r.message().isEmpty() && !r.image, "a refused import file kept data");
            continue;
        }
        fuzz::require(r.image != nullptr, "an accepted import file without its data");
        State& s = state();
        if (kind == MemImportKind::Frequencies) {
            apply_mem_frequencies(*r.image, 9, kDummyBank);
            for (int c = 1; c <= 100; ++c) {
                for (int f = 1; f <= 12; ++f) {
                    fuzz::require(s.memdata[kDummyBank][c][f] == r.image->memdata[9][c][f],
                                  "the target is no copy of the file bank");
                }
                s.memdata[kDummyBank][c] = before->memdata[kDummyBank][c];
            }
        } else {
            apply_mem_trunk_ids(*r.image, 0, 9);
            for (int slot = 0; slot <= 99; ++slot) {
                fuzz::require(s.trunk_id_table[9][slot] == r.image->trunk_id_table[0][slot],
                              "the target is no copy of the file's trunk IDs");
                s.trunk_id_table[9][slot] = before->trunk_id_table[9][slot];
            }
        }
        fuzz::require_same(*before, s, "applying a bank wrote outside its target");
    }
    return 0;
}
