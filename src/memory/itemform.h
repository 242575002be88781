// What an item of a table may hold, as a row of its field table gives it
// (memory/trunkidfields.h, memory/searchrangefields.h,
// memory/trunksettingfields.h): any text, a tag, a code of a list, a
// frequency, a base configuration's step or offset, a FIPS county code. The forms of
// memory/tableforms.h put every item of the tables beside the channels into
// what its row allows, on every road in, as the table check does for the
// channels.
#pragma once

namespace kyv {

enum class ItemKind {
    // Any text: only what the memory file cannot keep (a double quote, a line
    // break) is put right.
    Text,
    // A tag: the tag forms give it its form (memory/memimage.h).
    Tag,
    // A whole number `low`..`high` of a list, written in digits (a "-" in
    // front for a negative one); a blank for none.
    Code,
    // A frequency in MHz, the limit of a search range: a plain number in the
    // table's form, inside the scanners' coverage.
    Limit,
    // The base frequency of a Motorola Type 2 VHF or UHF bank: a plain
    // number inside the band of the bank's trunk type, or none (a blank, or
    // a number not above 0).
    BaseFrequency,
    // The step of a base configuration in kHz: a plain number up to 100 in
    // the form "000.00", or 0 or a blank for none.
    BaseStep,
    // The offset channel of a base configuration: a whole number 380..758,
    // or 0 or a blank for none.
    BaseOffset,
    // A FIPS county code: six digits, "--" for a slot the scanner shows
    // empty, or a blank.
    Fips,
};

struct ItemForm {
    ItemKind kind = ItemKind::Text;
    int low = 0;
    int high = 0;
    // What a text the item cannot hold becomes.
    const char* reset = "";
    // A code keeps the zeros it is written with ("04", as the scanner gives
    // a fleet-map block): the text is sent as it stands.
    bool keeps_zeros = false;
};

constexpr ItemForm code_form(int low, int high, const char* reset = "") {
    return {.kind = ItemKind::Code, .low = low, .high = high, .reset = reset};
}

}  // namespace kyv
