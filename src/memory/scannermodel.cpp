#include "memory/scannermodel.h"

#include "memory/channelfields.h"

namespace kyv {

QString ScannerModel::name() const {
    static const char* const names[] = {"BC250D", "BC785D", "BC296D", "BC796D", "UBC3300"};
    return QString::fromLatin1(names[id_]);
}

bool ScannerModel::has_field(int field) const {
    return column_of_field(family(), field) != 0;
}

bool ScannerModel::takes(int field, const QString& code) const {
    if (field < 0 || field > fld::kComment) return false;
    const ChannelField& f = channel_field(field);
    if (f.codes.empty()) return true;
    const CodeText* c = code_entry(field, code);
    return c && (c->models & model_bit(id_)) != 0;
}

QStringList ScannerModel::delay_choices() const {
    QStringList l;
    for (const CodeText& c : channel_field(fld::kDelay).codes)
        if (c.models & model_bit(id_)) l << QString::fromLatin1(c.text);
    return l;
}

std::vector<int> ScannerModel::step_codes() const {
    // The list runs by step size, with Auto last.
    static const int order[] = {0, 8, 1, 2, 3, 9, 4, 5, 6, 7};
    std::vector<int> out;
    const auto codes = channel_field(fld::kStep).codes;
    for (int code : order)
        if (codes[static_cast<std::size_t>(code)].models & model_bit(id_)) out.push_back(code);
    return out;
}

QStringList ScannerModel::step_choices() const {
    QStringList l;
    const auto codes = channel_field(fld::kStep).codes;
    for (int code : step_codes())
        l << QString::fromLatin1(codes[static_cast<std::size_t>(code)].text);
    return l;
}

}  // namespace kyv
