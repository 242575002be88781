/*
 * Builds the trunk bank settings menu tables of the two scanner families, each once on first use,
 * and answers lookups on them. Each table gives the keys that open and close the walks, one read
 * plan per group of trunk types, and the write steps. family_menus picks a table by the model's
 * family. read_plan finds the plan for a trunk type, and read_value turns the display captured by
 * a plan's step into an item value. value_digit turns an item's text into the digit keyed when
 * that item is written.
 */
#include "trunklink/trunkmenus.h"

#include "memory/tables.h"

namespace kyv {

namespace {

// Each set has bit t for trunk type code t (see `types`). kAllButLt is kAll without code 8, the
// one code of kLt.
constexpr TypeSet kMotorola800Type1And900 = types({1, 2, 3});
constexpr TypeSet kMotorolaUhfVhf = types({4, 5});
constexpr TypeSet kMotorola = types({1, 2, 3, 4, 5});
constexpr TypeSet kEdacs = types({6, 7, 9});
constexpr TypeSet kLt = types({8});
constexpr TypeSet kAll = types({1, 2, 3, 4, 5, 6, 7, 8, 9});
constexpr TypeSet kAllButLt = types({1, 2, 3, 4, 5, 6, 7, 9});

using D = DisplayKind;
using R = ReadRule;

// BC250D, BC296D, UBC3300.
const FamilyMenus& menus250() {
    // The lambda runs once, when the static is first reached; later calls return the same table
    // without rebuilding it.
    static const FamilyMenus m = [] {
        FamilyMenus f;
        f.download_end_key = "KEY07";
        f.fleet_open_key = "KEY07";
        f.plan_short_end_key = "KEY07";
        f.upload_bank_open = "KEY07";
        f.upload_bank_close = "KEY07";
        // Both Motorola plans below share these steps and differ only in their two flags. The
        // delay step stores "2" rather than "1" for on: a display with "[1:ON" chosen reads as
        // delay "2", anything else as "0".
        const std::vector<ReadStep> motorola = {
            {tbs::kStatusOrFormat, Walk::Item, 9, D::Line3, R::OnOff, "[1:ON"},
            {tbs::kEndCode, Walk::Item, 0, D::Line3, R::OnOff, "[1:DETECT"},
            {tbs::kActivity, Walk::Item, 7, D::Line3, R::OnOff, "[1:ON"},
            {tbs::kICall, Walk::Item, 8, D::Whole, R::ICall},
            {tbs::kDelay, Walk::Item, 4, D::Line3, R::OnOff, "[1:ON", "2"},
        };
        // read_plan returns the first plan whose set holds the type. These four sets together hold
        // each code 1..9 exactly once, so the order of the plans picks nothing; an overlap would
        // let the earlier plan win.
        f.reads = {
            {kMotorola800Type1And900, true, true, motorola},
            {kMotorolaUhfVhf, true, false, motorola},
            {kEdacs,
             true,
             false,
             {
                 {tbs::kStatusOrFormat, Walk::Item, 0, D::Line4, R::OnOff, "[2:DECIMAL"},
                 {tbs::kICall, Walk::Item, 8, D::Whole, R::ICall},
                 {tbs::kDelay, Walk::Item, 4, D::Line3, R::OnOff, "[1:ON"},
                 {tbs::kActivity, Walk::Item, 7, D::Line3, R::OnOff, "[1:ON"},
                 {tbs::kEmergency, Walk::Item, 9, D::Line3, R::OnOff, "[1:ON"},
             }},
            {kLt,
             false,
             false,
             {
                 {tbs::kDelay, Walk::Item, 4, D::Line3, R::OnOff, "[1:ON", "2"},
                 {tbs::kActivity, Walk::Item, 7, D::Line3, R::OnOff, "[1:ON"},
             }},
        };
        // A step is keyed only for the types in its set. kStatusOrFormat is written at digit 9 as
        // on/off for Motorola and at digit 0 as the ID format for EDACS. The delay is keyed only
        // as on or off here (DelayOnOff).
        f.writes = {
            {tbs::kDelay, kAll, Walk::Item, 4, ValueMap::DelayOnOff},
            {tbs::kActivity, kAll, Walk::Item, 7, ValueMap::OnOff},
            {tbs::kICall, kAllButLt, Walk::Item, 8, ValueMap::ICall},
            {tbs::kStatusOrFormat, kMotorola, Walk::Item, 9, ValueMap::OnOff},
            {tbs::kEndCode, kMotorola, Walk::Item, 0, ValueMap::OnOff},
            {tbs::kStatusOrFormat, kEdacs, Walk::Item, 0, ValueMap::Format},
            {tbs::kEmergency, kEdacs, Walk::Item, 9, ValueMap::OnOff},
        };
        return f;
    }();
    return m;
}

// BC785D, BC796D.
const FamilyMenus& menus785() {
    static const FamilyMenus m = [] {
        FamilyMenus f;
        f.download_end_key = "KEY01";
        f.fleet_open_key = "KEY01";
        f.plan_short_end_key = "KEY01";
        f.upload_bank_open = "MA001";
        f.upload_bank_close = "MA001";
        // The lambda takes the walk of the end-code step only: Scroll2 for the 800, type 1 and 900
        // plan and Scroll1 for the UHF/VHF plan, matching the two kEndCode write steps below.
        const auto motorola = [](Walk end_code_walk) {
            return std::vector<ReadStep>{
                {tbs::kStatusOrFormat, Walk::Item, 0, D::Line3, R::OnOff, "[1:ON"},
                {tbs::kEndCode, end_code_walk, 0, D::Line3, R::OnOff, "[1:DETECT"},
                {tbs::kActivity, Walk::Item, 8, D::Line3, R::OnOff, "[1:ON"},
                {tbs::kICall, Walk::Item, 9, D::Whole, R::ICall},
                {tbs::kDelay, Walk::Item, 4, D::Whole, R::DelayFull},
                {tbs::kRecord, Walk::Item, 5, D::Line3, R::OnOff, "[1:ON"},
            };
        };
        f.reads = {
            {kMotorola800Type1And900, true, true, motorola(Walk::Scroll2)},
            {kMotorolaUhfVhf, false, false, motorola(Walk::Scroll1)},
            {kEdacs,
             false,
             false,
             {
                 {tbs::kStatusOrFormat, Walk::Scroll1, 0, D::Line4, R::OnOff, "[2:DECIMAL"},
                 {tbs::kICall, Walk::Item, 9, D::Whole, R::ICall},
                 {tbs::kDelay, Walk::Item, 4, D::Whole, R::DelayFull},
                 {tbs::kRecord, Walk::Item, 5, D::Line3, R::OnOff, "[1:ON"},
                 {tbs::kActivity, Walk::Item, 8, D::Line3, R::OnOff, "[1:ON"},
                 {tbs::kEmergency, Walk::Item, 0, D::Line3, R::OnOff, "[1:ON"},
             }},
            {kLt,
             false,
             false,
             {
                 {tbs::kDelay, Walk::Item, 4, D::Line3, R::DelayShort},
                 {tbs::kActivity, Walk::Item, 8, D::Line3, R::OnOff, "[1:ON"},
                 {tbs::kRecord, Walk::Item, 5, D::Line3, R::OnOff, "[1:ON"},
             }},
        };
        // Unlike the other family, the delay is keyed as one of eight positions (Delay8), so a
        // stored "0".."7" keeps its exact choice.
        f.writes = {
            {tbs::kDelay, kAll, Walk::Item, 4, ValueMap::Delay8},
            {tbs::kActivity, kAll, Walk::Item, 8, ValueMap::OnOff},
            {tbs::kRecord, kAll, Walk::Item, 5, ValueMap::OnOff},
            {tbs::kICall, kAllButLt, Walk::Item, 9, ValueMap::ICall},
            {tbs::kStatusOrFormat, kMotorola, Walk::Item, 0, ValueMap::OnOff},
            {tbs::kEndCode, kMotorola800Type1And900, Walk::Scroll2, 0, ValueMap::OnOff},
            {tbs::kEndCode, kMotorolaUhfVhf, Walk::Scroll1, 0, ValueMap::OnOff},
            {tbs::kStatusOrFormat, kEdacs, Walk::Scroll1, 0, ValueMap::Format},
            {tbs::kEmergency, kEdacs, Walk::Item, 0, ValueMap::OnOff},
        };
        return f;
    }();
    return m;
}

// The delay choices of the BC785D / BC796D in list order ("0".."7").
const char* const kDelayChoices[] = {"1:NONE",     "2:1 SECOND",   "3:2 SECONDS",  "4:4 SECONDS",
                                     "5:INFINITE", "6:-2 SECONDS", "7:-5 SECONDS", "8:-10 SECONDS"};

}  // namespace

// The item's text must equal a listed text exactly, so "01" or " 1" gives no digit. Worked: OnOff
// "0" gives 2, ICall "2" gives 3.
std::optional<int> value_digit(ValueMap map, const QString& item) {
    const auto is = [&](const char* text) { return item == QLatin1String(text); };
    switch (map) {
        case ValueMap::OnOff:
            if (is("1")) return 1;
            if (is("0")) return 2;
            return std::nullopt;
        case ValueMap::Format:
            if (is("0")) return 1;
            if (is("1")) return 2;
            return std::nullopt;
        case ValueMap::ICall:
            if (is("1")) return 1;
            if (is("0")) return 2;
            if (is("2")) return 3;
            return std::nullopt;
        case ValueMap::Delay8:
            // The list positions "0".."7" key the digits 1..8: "3" keys 4.
            for (int v = 0; v <= 7; ++v)
                if (item == QString::number(v)) return v + 1;
            return std::nullopt;
        case ValueMap::DelayOnOff:
            // Any delay of the list but "None" is on; a text that is no
            // position of the list ("1.3965") keys nothing.
            if (is("0")) return 2;
            for (int v = 1; v <= 7; ++v)
                if (item == QString::number(v)) return 1;
            return std::nullopt;
    }
    // Reached only by a ValueMap outside the enum.
    return std::nullopt;
}

// Reads the model from the global state on every call, so the answer follows the model now in use.
const FamilyMenus& family_menus() {
    return family_menus(state().model.family());
}

const FamilyMenus& family_menus(Family family) {
    // Every family other than BC785D gets the BC250D table.
    return family == Family::BC785D ? menus785() : menus250();
}

// The pointer refers into a static table and so stays valid. A type in no plan's set, including
// any outside 1..9 that has_type turns down, gives nullptr.
const ReadPlan* read_plan(const FamilyMenus& menus, int type) {
    for (const ReadPlan& p : menus.reads)
        if (has_type(p.types, type)) return &p;
    return nullptr;
}

std::optional<QString> read_value(const ReadStep& step, const QString& display) {
    switch (step.rule) {
        case ReadRule::OnOff:
            // shows_chosen needs the choice text and the "[*****" marker both somewhere in the
            // display. If they are present, the result is the step's `on` value, otherwise "0".
            return shows_chosen(display, QString::fromLatin1(step.choice))
                       ? QString::fromLatin1(step.on)
                       : QStringLiteral("0");
        case ReadRule::ICall: {
            // The choices are tested in order OFF, ON, ONLY, so when several show as chosen the
            // last one matched wins. If none matches, the result stays empty and the caller keeps
            // the item.
            std::optional<QString> out;
            if (display.contains(chosen_choice(QStringLiteral("2:OFF")))) out = QStringLiteral("0");
            if (display.contains(chosen_choice(QStringLiteral("1:ON")))) out = QStringLiteral("1");
            if (display.contains(chosen_choice(QStringLiteral("3:ONLY"))))
                out = QStringLiteral("2");
            return out;
        }
        case ReadRule::DelayFull: {
            // The result starts at "0", and a later position that is shown chosen overrides an
            // earlier one. A display with "4:4 SECONDS" chosen gives "3".
            QString out = QStringLiteral("0");
            for (int v = 0; v <= 7; ++v)
                if (display.contains(chosen_choice(QString::fromLatin1(kDelayChoices[v]))))
                    out = QString::number(v);
            return out;
        }
        case ReadRule::DelayShort: {
            QString out = QStringLiteral("0");
            for (int v = 0; v <= 7; ++v) {
                // "[" plus the first three characters: "[5:I" for "5:INFINITE", "[1:N" for
                // "1:NONE".
                const QString shortform = u'[' + QString::fromLatin1(kDelayChoices[v]).left(3);
                if (shows_chosen(display, shortform)) out = QString::number(v);
            }
            return out;
        }
    }
    // Reached only by a ReadRule outside the enum.
    return std::nullopt;
}

}  // namespace kyv
