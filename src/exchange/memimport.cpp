#include "exchange/memimport.h"

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/memfile.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"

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

namespace {

// `tag` with a blank in place of every character no memory file keeps in a
// tag; names it in `cleaned` as `place` when it changed.
void clean_tag(QString& tag, const QString& place, QStringList& cleaned) {
    if (unstorable_chars(tag).isEmpty()) return;
    QString clean = tag;
    for (QChar& c : clean)
        if (!storable_char(c)) c = u' ';
    cleaned << place + QStringLiteral(": \"") + tag + QStringLiteral("\" comes in as \"") + clean +
                   u'"';
    tag = clean;
}

}  // namespace

MemImportRead read_mem_import(const QString& path, MemImportKind kind) {
    MemImportRead result;
    auto image = MemImage::cleared();
    const MemfilePart part =
        kind == MemImportKind::Frequencies ? MemfilePart::BankTags : MemfilePart::TrunkLists;
    const MemfileRead read = read_memfile_image(path, *image, part);
    if (read.refusal)
        result.refused =
            unreadable_file_message(QStringLiteral("Not a valid file!"), path, *read.refusal);
    switch (read.status) {
        case MemfileRead::Status::Ok:
            result.status = MemImportRead::Status::Ok;
            for (int b = 0; b <= 9; ++b) {
                for (int slot = 0; slot <= 100; ++slot) {
                    if (kind == MemImportKind::Frequencies && slot >= 1) {
                        clean_tag(image->memdata[b][slot][fld::kTag],
                                  QStringLiteral("Channel %1").arg(100 * b + slot),
                                  result.cleaned_tags);
                    } else if (kind == MemImportKind::TrunkIds && slot <= 99) {
                        clean_tag(image->trunk_id_table[b][slot][tid::kTag],
                                  QStringLiteral("Bank %1, ID slot %2").arg(b + 1).arg(slot),
                                  result.cleaned_tags);
                    }
                }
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
    if (bank < 0 || bank > 11) return {};
    return image.bank_tags[bank];
}

void apply_mem_frequencies(const MemImage& image, int source, int target) {
    if (source < 0 || source > 9 || target < 0 || target > kDummyBank) return;
    auto& bank = state().memdata[target];
    for (int c = 1; c <= 100; ++c) {
        for (int f = 1; f < kFieldCount; ++f) bank[c][f] = image.memdata[source][c][f];
    }
}

void apply_mem_trunk_ids(const MemImage& image, int source, int target) {
    if (source < 0 || source > 9 || target < 0 || target > 9) return;
    auto& ids = state().trunk_id_table[target];
    for (int s = 0; s <= 99; ++s) ids[s] = image.trunk_id_table[source][s];
}

}  // namespace kyv
