/*
 * Finds an entry of a coded field's code list by exact stored code or exact shown text, searching
 * in table order. A field outside 0..fld::kComment, or one without codes, gives nullptr.
 */
#include "memory/channelfields.h"

namespace kyv {

const CodeText* code_entry(int field, const QString& code) {
    if (field < 0 || field > fld::kComment) return nullptr;
    for (const CodeText& c : channel_field(field).codes)
        if (code == QLatin1String(c.code)) return &c;
    return nullptr;
}

const CodeText* text_entry(int field, const QString& text) {
    if (field < 0 || field > fld::kComment) return nullptr;
    for (const CodeText& c : channel_field(field).codes)
        if (text == QLatin1String(c.text)) return &c;
    return nullptr;
}

}  // namespace kyv
