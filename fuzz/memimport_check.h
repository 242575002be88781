// The check of one kind of import from another memory file, shared by the
// targets `memimport` (frequencies) and `memimport_ids` (trunk IDs): reading
// the file changes no table, a refused file says why, and applying an
// accepted bank writes only the data fields of channels 1..100 (frequencies:
// the file's bank as the table check leaves it, which a second check does
// not change) or trunk slots 0..99 (trunk IDs) of its target, and every tag
// it brings holds only what a memory file keeps in a tag.
//
// Each kind has a target of its own: the two kinds read different parts of
// the file, and one input per reading keeps the targets fast.
#pragma once

#include <algorithm>

#include "exchange/memimport.h"
#include "fuzz_support.h"
#include "memory/cellcodes.h"
#include "memory/tablecheck.h"
#include "memory/trunkidfields.h"

namespace kyv::fuzz {

inline void check_mem_import(const uint8_t* data, size_t size, MemImportKind kind) {
    // Every check below compares the whole state with the reference and
    // each input puts back what it wrote: the state needs no reset here.
    const QString path = give_file(QStringLiteral("input.mem"), data, size);
    const State& before = reference();
    const MemImportRead r = read_mem_import(path, kind);
    require_given_file_read();
    require_same(before, state(), "reading an import file changed the state");
    if (r.status != MemImportRead::Status::Ok) {
        require(!r.message().isEmpty() && !r.image, "a refused import file kept data");
        return;
    }
    require(r.image != nullptr, "an accepted import file without its data");
    // The tags it brings hold only what a memory file keeps in a tag.
    for (int b = 0; b <= 9; ++b) {
        for (int slot = 0; slot <= 100; ++slot) {
            const QString& tag = kind == MemImportKind::Frequencies
                                     ? r.image->memdata[b][slot][fld::kTag]
                                     : r.image->trunk_id_table[b][std::min(slot, 99)][tid::kTag];
            if (kind == MemImportKind::Frequencies && slot == 0) continue;
            require(unstorable_chars(tag).isEmpty(), "an imported tag a memory file cannot keep");
        }
    }
    State& s = state();
    if (kind == MemImportKind::Frequencies) {
        // The file's bank as the check leaves it.
        for (int c = 1; c <= 100; ++c)
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                s.memdata[kDummyBank][c][f] = r.image->memdata[9][c][f];
        check_channels(kDummyBank, 1, 100);
        const auto checked = s.memdata[kDummyBank];
        s.memdata[kDummyBank] = before.memdata[kDummyBank];
        s.memcomment[kDummyBank] = before.memcomment[kDummyBank];

        apply_mem_frequencies(*r.image, 9, kDummyBank);
        for (int c = 1; c <= 100; ++c) {
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                require(s.memdata[kDummyBank][c][f] == checked[c][f],
                        "the target is not the file bank as the check leaves it");
        }
        require(check_channels(kDummyBank, 1, 100).empty(),
                "a second check changes an imported bank");
        s.memdata[kDummyBank] = before.memdata[kDummyBank];
        s.memcomment[kDummyBank] = before.memcomment[kDummyBank];
    } else {
        apply_mem_trunk_ids(*r.image, 0, 9);
        for (int slot = 0; slot <= 99; ++slot) {
            require(s.trunk_id_table[9][slot] == r.image->trunk_id_table[0][slot],
                    "the target is no copy of the file's trunk IDs");
            s.trunk_id_table[9][slot] = before.trunk_id_table[9][slot];
        }
    }
    require_same(before, s, "applying a bank wrote outside its target");
}

}  // namespace kyv::fuzz
