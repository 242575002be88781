// The readers of the scanner's replies in the trunk and search transfer: the
// gathered list-tag, ID and ID-tag replies, beep alerts, display lines of the
// menu walks, control channel, fleet map and band plan replies. Whatever the
// scanner sends, a tag stays within 16 characters without a control
// character or a double quote, an ID within six characters without a CR, a
// display cut within its line, and every setting takes one of its values.
#include "fuzz_support.h"
#include "link/transferreplies.h"
#include "platform/textfile.h"
#include "trunklink/trunkmenus.h"
#include "trunklink/trunkwire.h"

namespace {

bool clean_tag(const QString& tag) {
    if (tag.size() > 16) return false;
    for (QChar c : tag)
        if (c.unicode() < 32 || c.unicode() == 127 || c == u'"') return false;
    return !tag.endsWith(u' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    const QString reply = decode_8bit(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const auto& bank : parse_list_tags(reply))
        for (const auto& tag : bank)
            if (tag) fuzz::require(clean_tag(*tag) && !tag->isEmpty(), "a list tag");
    for (const auto& bank : parse_trunk_ids(reply))
        for (const auto& id : bank)
            if (id) fuzz::require(id->size() <= 6 && !id->contains(u'\r'), "an ID");
    const EntryAddress e{2, 3, 0};
    if (const auto tag = parse_id_tag(reply, e)) fuzz::require(clean_tag(*tag), "an ID tag");
    if (const auto beep = parse_beep(reply, e))
        fuzz::require(*beep == QLatin1String("0") || *beep == QLatin1String("1"), "a beep");
    if (const auto record = parse_record_choice(reply))
        fuzz::require(*record == QLatin1String("0") || *record == QLatin1String("1"), "a record");

    for (DisplayKind kind : {DisplayKind::Line3, DisplayKind::Whole, DisplayKind::Line4}) {
        const auto cut = cut_display(reply, kind);
        if (!cut) continue;
        fuzz::require(cut->size() <= (kind == DisplayKind::Whole ? 180 : 27), "a display cut");
        for (Family family : {Family::BC250D, Family::BC785D})
            for (const ReadPlan& plan : family_menus(family).reads)
                for (const ReadStep& step : plan.steps)
                    if (const auto v = read_value(step, *cut))
                        fuzz::require(v->size() == 1 && v->at(0) >= u'0' && v->at(0) <= u'7',
                                      "a setting read from the display");
    }
    const QString control = parse_control_channel(reply, QStringLiteral("k"));
    fuzz::require(QStringList({"k", "0", "1", "2", "3", "4"}).contains(control),
                  "a control channel");
    // The bank and block asked for come from the first byte, so every
    // pairing of a reply with the key it is matched against is tried.
    const int wanted = size > 0 ? data[0] : 0;
    if (const auto code = parse_fleet_code(reply, wanted % 10, (wanted / 10) % 8)) {
        fuzz::require(code->size() <= 2, "a fleet map code");
        std::array<QString, 8> blocks;
        blocks.fill(*code);
        const int preset = fleet_preset_of(blocks);
        fuzz::require(preset >= 0 && preset <= 16, "a fleet map preset");
    }
    if (const auto f = parse_base_frequency(reply)) fuzz::require(f->size() <= 9, "a base");
    if (const auto st = parse_base_step(reply)) fuzz::require(st->size() == 6, "a step");
    if (const auto o = parse_base_offset(reply)) fuzz::require(o->size() <= 3, "an offset");
    if (const auto tag = bank_poll_text(reply, QStringLiteral("LCD3 [")))
        fuzz::require(clean_tag(*tag), "a search tag");
    return 0;
}
