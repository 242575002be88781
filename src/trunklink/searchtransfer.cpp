#include "trunklink/searchtransfer.h"

#include "keypad/searchranges.h"
#include "link/protocol.h"
#include "link/transferreplies.h"
#include "memory/tables.h"
#include "trunklink/menuwalk.h"

namespace kyv {

namespace {

constexpr double kLimitWait = 0.2;
constexpr double kSendWait = 0.1;

// The limit fields, read with "LL A" / "LU A" into `field`.
void read_limits(PortScript& script, TrunkHost& host, const char* command, int field,
                 int progress_from) {
    auto& table = state().sd_table;
    for (int i = 0; i < 10; ++i) {
        host.set_progress(progress_from + i);
        script.send(QLatin1String(command) + u' ' + bank_letter(i));
        script.pause(kLimitWait);
        const QString reply = script.take();
        if (script.stopped()) return;
        if (const auto limit = limit_from_reply(reply, command)) table[i][field] = *limit;
    }
}

void send_limits(PortScript& script, const char* command, int field) {
    const auto& table = state().sd_table;
    for (int i = 0; i < 10; ++i) {
        script.send(limit_command(command, table[i][field], i));
        script.pause(kSendWait);
        script.drop();
    }
}

}  // namespace

SearchTransfer::SearchTransfer(TrunkContext& ctx) : ctx_(ctx), host_(ctx.host) {}

void SearchTransfer::download() {
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    auto& table = state().sd_table;
    host_.set_busy(true);
    script.drop();
    host_.lock_options();
    host_.set_status(QStringLiteral("Read search data"));
    read_limits(script, host_, "LL", rng::kLower, 0);
    read_limits(script, host_, "LU", rng::kUpper, 11);
    for (int i = 0; i < 10; ++i) {
        if (script.stopped()) return;
        host_.set_progress(20 + 8 * i);
        auto& row = table[i];
        const auto tag_display = read_search_item(script, i, kSearchItemTag);
        if (script.stopped()) return;
        // The 16 characters of display line 3, read as a tag of the scanner.
        if (const auto tag =
                tag_display ? bank_poll_text(*tag_display, QStringLiteral("LCD3 [")) : std::nullopt)
            row[rng::kTag] = *tag;
        const auto mode_display = read_search_item(script, i, kSearchItemMode);
        if (script.stopped()) return;
        if (mode_display) {
            const int mode = mode_from_display(*mode_display, -1);
            if (mode >= 0) row[rng::kMode] = QString::number(mode);
        }
        const auto step_display = read_search_item(script, i, kSearchItemStep);
        if (script.stopped()) return;
        if (step_display) {
            const int step = step_from_display(*step_display, -1);
            if (step >= 0) row[rng::kStep] = QString::number(step);
        }
    }
    host_.set_progress(0);
    host_.set_busy(false);
    host_.kind_done(TrunkKind::SearchEvents);
}

void SearchTransfer::upload() {
    host_.sending_starts();
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    const auto& table = state().sd_table;
    host_.lock_options();
    host_.set_status(QStringLiteral("Send search data 1/6"));
    send_limits(script, "LL", rng::kLower);
    host_.set_status(QStringLiteral("Send search data 2/6"));
    send_limits(script, "LU", rng::kUpper);
    host_.set_status(QStringLiteral("Send search data 3/6"));
    for (int i = 0; i < 10; ++i) {
        script.send(QStringLiteral("TA S ") + bank_letter(i) + u' ' + table[i][rng::kTag]);
        script.pause(kSendWait);
        script.drop();
    }
    host_.set_status(QStringLiteral("Send search data 4/6"));
    const StepFamily family = step_family();
    for (int i = 0; i < 10; ++i) {
        if (script.stopped()) return;
        const auto& row = table[i];
        if (!(val(row[rng::kLower]) > 0)) continue;
        const int mode = text_to_int16(row[rng::kMode]);
        if (val(row[rng::kMode]) >= 1) write_search_item(script, i, kSearchItemMode, mode);
        // The step is keyed by its place in the model's step menu; a step
        // the menu lacks is not keyed, as its digit would choose another.
        const int position = step_position(text_to_int16(row[rng::kStep]), family);
        if (val(row[rng::kStep]) >= 1 && position >= 1)
            write_search_item(script, i, kSearchItemStep, position % 10);
    }
    host_.set_status(QStringLiteral("Send search data 5/6"));
    send_limits(script, "LL", rng::kLower);
    host_.set_status(QStringLiteral("Send search data 6/6"));
    send_limits(script, "LU", rng::kUpper);
    if (script.stopped()) return;
    host_.set_busy(false);
    host_.kind_done(TrunkKind::SearchEvents);
}

}  // namespace kyv
