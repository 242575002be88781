/*
 * Reads a memory file for import into a freshly cleared image, and copies single banks of
 * frequencies or trunk IDs from that image into the program's state. read_mem_import reads the
 * bank-tag part or the trunk-list part, as the kind asks. On success it keeps the image together
 * with the tag and trunk ID values that forming changed. The apply functions then take one source
 * bank of that image.
 */
#include "exchange/memimport.h"

#include "memory/helpers.h"
#include "memory/memfile.h"
#include "memory/memimage.h"
#include "memory/tableforms.h"
#include "memory/tables.h"

namespace kyv {

QString MemImportRead::message() const {
    switch (status) {
        case Status::Ok:
            return {};
        case Status::NotCompatible:
            return QStringLiteral("File is not compatible.");
        case Status::NotValid:
            return refused.isEmpty() ? QStringLiteral("Not a valid file!") : refused;
    }
    return {};
}

MemImportRead read_mem_import(const QString& path, MemImportKind kind) {
    MemImportRead result;
    auto image = MemImage::cleared();
    const MemfilePart part =
        kind == MemImportKind::Frequencies ? MemfilePart::BankTags : MemfilePart::TrunkLists;
    const MemfileRead read = read_memfile_image(path, *image, part);
    // The detailed refusal is kept whatever the status, but message() uses it only for NotValid.
    if (read.refusal)
        result.refused =
            unreadable_file_message(QStringLiteral("Not a valid file!"), path, *read.refusal);
    switch (read.status) {
        case MemfileRead::Status::Ok:
            result.status = MemImportRead::Status::Ok;
            result.cleaned_tags = form_file_tags(
                *image, kind == MemImportKind::Frequencies ? kChannelTags : kTrunkIdTags);
            // The IDs' flags are codes of their lists, as Open leaves them.
            if (kind == MemImportKind::TrunkIds) {
                // Each of trunk ID banks 0..9 adds the lines of the values its form changed.
                for (int b = 0; b <= 9; ++b)
                    result.cleaned_tags
                        << checked_value_lines(form_trunk_id_bank(image->trunk_id_table[b], b));
            }
            result.image = std::move(image);
            break;
        case MemfileRead::Status::NotCompatible:
            result.status = MemImportRead::Status::NotCompatible;
            break;
        case MemfileRead::Status::Broken:
            result.status = MemImportRead::Status::NotValid;
            break;
    }
    return result;
}

QString mem_import_tag(const MemImage& image, int bank) {
    // Banks 0..11 are read; any other index gives a null text.
    if (bank < 0 || bank > 11) return {};
    return image.bank_tags[bank];
}

std::vector<CheckedValue> apply_mem_frequencies(const MemImage& image, int source, int target) {
    if (source < 0 || source > 9 || target < 0 || target > kDummyBank) return {};
    auto& bank = state().memdata[target];
    // Fields kFreq .. kFieldCount - 1 of channels 1..100 are copied, and fields before kFreq keep
    // their values.
    for (int c = 1; c <= 100; ++c) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) bank[c][f] = image.memdata[source][c][f];
    }
    return check_channels(target, 1, 100);
}

void apply_mem_trunk_ids(const MemImage& image, int source, int target) {
    if (source < 0 || source > 9 || target < 0 || target > 9) return;
    auto& ids = state().trunk_id_table[target];
    // All 100 IDs of the target bank are replaced, and no check follows.
    for (int s = 0; s <= 99; ++s) ids[s] = image.trunk_id_table[source][s];
}

}  // namespace kyv
