// The control panel's readers of the scanner's answers: the display answer
// (`decode_lcd`, then the drawing and the blink of its cells) and the other
// poll answers. An answer is outside input: no crash, nothing read past it,
// and what is decoded keeps the bounds the rest of the panel relies on.
#include "fuzz_support.h"
#include "panel/lcd.h"
#include "panel/replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    using namespace kyv::panel;
    const QString reply = QString::fromLatin1(reinterpret_cast<const char*>(data),
                                              static_cast<qsizetype>(size));

    // The display answer, decoded into a fresh state and into one that holds
    // an earlier screen.
    for (int round = 0; round < 2; ++round) {
        static LcdState earlier;
        LcdState s = round == 0 ? LcdState{} : earlier;
        QString buffer = reply;
        decode_lcd(buffer, s);
        fuzz::require(buffer.size() <= reply.size(), "the display answer grew");
        fuzz::require(!reply.contains(QLatin1String("LCD1")) ||
                          buffer.startsWith(QLatin1String("LCD1")),
                      "the text before LCD1 was not cut away");
        for (int n = 1; n <= kRows; ++n) {
            const int longest = n == 1 ? kRow1Cells : kRowCells;
            fuzz::require(s.text[n].size() <= longest, "a display row too long");
            fuzz::require(s.raw[n].size() <= 34, "a raw display row too long");
            fuzz::require(s.reversed[n] == 0 || s.reversed[n] == 1, "reversed is not a flag");
        }
        fuzz::require(s.trunk_display == 0 || s.trunk_display == 1, "trunk_display");
        fuzz::require(s.id_valid == 0 || s.id_valid == 1, "id_valid");
        fuzz::require(s.tone_state >= 0 && s.tone_state <= 3, "tone_state");
        fuzz::require(s.display_channel.size() <= 4, "the channel field");
        fuzz::require(s.display_freq.size() <= 9, "the frequency field");
        fuzz::require(s.trunk_id_text.size() <= 8, "the trunk ID field");
        fuzz::require(row2_indicator(s).size() <= 3, "the indicator");
        DisplayCells cells;
        cells.set_colours(0xff00ffff, 0xff000000);
        cells.draw(s);
        cells.blink(s);
        cells.blink(s);
        if (round == 0) earlier = s;
    }

    // Every other answer, whatever poll it arrives under.
    for (i16 state = 0; state <= 12; ++state) (void)reply_complete(reply, state);
    (void)signal_level(reply);
    fuzz::require(mode_from_reply(reply).size() <= 4, "the mode number");
    if (const auto m = modulation_from_reply(reply))
        fuzz::require(m->size() <= 3, "the modulation");
    (void)attenuator_from_reply(reply);
    for (const char* c : {"IS", "SB", "CB"}) (void)active_from_reply(reply, QLatin1String(c));
    for (i16 trunk : {0, 1}) (void)trunk_bank_from_reply(reply, trunk);
    (void)squelch_lamp(reply, 1, 1, reply.left(4));
    return 0;
}
