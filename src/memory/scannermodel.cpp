/*
 * Answers questions about a scanner model from its row in `kModels`. A code text is matched to an
 * entry of the field's code list by `code_entry`. That entry's place in the list is the bit tested
 * against the row's delay or step set. `in_reply` keeps the last row whose ident is in the reply.
 * `trunk_delay_position` turns an item into a place among the delays the model offers.
 */
#include "memory/scannermodel.h"

#include "memory/channelfields.h"

namespace kyv {

namespace {

bool in_set(CodeSet set, int code) {
    // A code outside 0..31 is never in the set, which also keeps the shift within the width of
    // `unsigned`.
    return code >= 0 && code < 32 && (set & (1u << code)) != 0;
}

// The codes of `field` the row takes; every code of a field the rows do not
// choose among.
std::optional<CodeSet> row_codes(const ModelRow& row, int field) {
    if (field == fld::kDelay) return row.delays;
    if (field == fld::kStep) return row.steps;
    return std::nullopt;
}

// The number of a code entry of `field` (its place in the field's codes).
int code_number(int field, const CodeText* c) {
    // Pointer difference from the start of the list, so `c` must point into this same field's
    // codes.
    return static_cast<int>(c - channel_field(field).codes.data());
}

}  // namespace

std::optional<ScannerModel> ScannerModel::in_reply(const QString& reply, i32 baud) {
    std::optional<ScannerModel> found;
    for (int r = 0; r < kCount; ++r) {
        const ModelRow& m = kModels[static_cast<std::size_t>(r)];
        // A baud of 0 passes every row.
        if (baud > m.max_baud) continue;
        // No break: a later match replaces an earlier one.
        if (reply.contains(QLatin1String(m.ident))) found = ScannerModel(r);
    }
    return found;
}

bool ScannerModel::has_field(int field) const {
    return column_of_field(family(), field) != 0;
}

bool ScannerModel::takes(int field, const QString& code) const {
    if (field < 0 || field > fld::kComment) return false;
    const ChannelField& f = channel_field(field);
    // A field with no code list accepts any text.
    if (f.codes.empty()) return true;
    const CodeText* c = code_entry(field, code);
    if (!c) return false;
    const auto set = row_codes(row(), field);
    // A field the rows do not choose among accepts all of its codes.
    return !set || in_set(*set, code_number(field, c));
}

bool ScannerModel::lacks(int field, const QString& code) const {
    return code_entry(field, code) != nullptr && !takes(field, code);
}

QStringList ScannerModel::delay_choices() const {
    QStringList l;
    const auto& delays = channel_field(fld::kDelay).codes;
    for (std::size_t c = 0; c < delays.size(); ++c)
        if (in_set(row().delays, static_cast<int>(c))) l << QString::fromLatin1(delays[c].text);
    return l;
}

std::vector<int> ScannerModel::step_codes() const {
    std::vector<int> out;
    for (int code : kStepListOrder)
        if (in_set(row().steps, code)) out.push_back(code);
    return out;
}

QStringList ScannerModel::step_choices() const {
    QStringList l;
    const auto& steps = channel_field(fld::kStep).codes;
    for (int code : step_codes()) l << QString::fromLatin1(steps[static_cast<std::size_t>(code)].text);
    return l;
}

std::optional<int> ScannerModel::trunk_delay_position(const QString& item) const {
    // The position as a whole number, as the settings' lists take it.
    bool ok = false;
    const double v = item.trimmed().toDouble(&ok);
    // A number is read first as a place: on the BC250D, with delays {0, 2}, "1" gives 1. "2" is no
    // place (only 2 are offered), so it falls through to code 2.
    if (const auto p = ok ? to_int16(v) : std::nullopt;
        p && *p >= 0 && *p < static_cast<int>(delay_choices().size()))
        return *p;
    const CodeText* c = code_entry(fld::kDelay, item);
    if (!c || !takes(fld::kDelay, item)) return std::nullopt;
    int position = 0;
    // Counts the offered codes below the named one. For code 2 on the BC250D, only code 0 counts,
    // giving 1.
    for (int code = 0; code < code_number(fld::kDelay, c); ++code)
        if (in_set(row().delays, code)) ++position;
    return position;
}

}  // namespace kyv
