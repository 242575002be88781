// The kinds of data of the transfer window, one row each: its box in the
// window, its place in the chain of a read and of a send, what STOP names
// when it came before the kind began, the commands it sends, the tables its
// read stores, and the object that does its work in each window.
//
// The table belongs to this layer, which builds the channels ("Frequencies",
// link/channeltransfer.h). The kinds of a layer above (the trunk IDs, trunk
// bank settings and search ranges, trunklink/enginehost.h) add their rows at
// start-up with `add_data_kinds`, before the first transfer window opens; a
// window offers the kinds whose rows there are when it is made, and makes
// one work object for each (`DataKindRow::make`).
//
// A new kind is one row, in the table of the layer that holds its work, and
// the file of its work (a `KindWork`); the channels' row below and
// link/channeltransfer.h are the example to copy, and docs/extending.md,
// "How to add a transfer kind", tells the steps.
#pragma once

#include <QString>
#include <compare>
#include <memory>
#include <span>
#include <vector>

namespace kyv {

class KindHost;
struct ExchangeFailure;

// A kind of data, by its box in the window ("Check3D3_1" is box 1). The
// boxes are numbered from 0 without gaps, in the order the window lays them
// out.
struct DataKind {
    int box = 0;
    friend constexpr auto operator<=>(DataKind, DataKind) = default;

    // The window's four kinds.
    static const DataKind Frequencies;
    static const DataKind TrunkIds;
    static const DataKind SearchEvents;
    static const DataKind TrunkBankSettings;
};
inline constexpr DataKind DataKind::Frequencies{0};
inline constexpr DataKind DataKind::TrunkIds{1};
inline constexpr DataKind DataKind::SearchEvents{2};
inline constexpr DataKind DataKind::TrunkBankSettings{3};

// The work of one kind in one transfer window, made with the window's engine
// and living as long as it. The engine reaches every kind through these
// functions alone, the channels as any other: a new kind overrides `read`
// and `send`, and of the others those it needs.
class KindWork {
  public:
    virtual ~KindWork() = default;

    // The kind's download ("Read Data") and upload ("Send Data"). Each talks
    // through the window's conversation and, when its last step is done,
    // hands over with `KindHost::kind_done` (the next ticked kind starts, or
    // the end of the transfer). It hands over nothing when it ends on STOP,
    // a refusal or a failed exchange.
    virtual void read() = 0;
    virtual void send() = 0;

    // ---- STOP
    // STOP came while the kind is inside a part it must not leave half done
    // and that ends on its own (a channel being read or sent): true, and the
    // kind says so on the status line, finishes the part and presses STOP
    // again (`KindHost::press_stop`) once it is done. False: STOP goes on at
    // once (`stop`).
    virtual bool finish_first() { return false; }
    // STOP, or the end of a transfer whose exchange failed: the kind sends
    // nothing more and says on the status line what it did (a part it must
    // not leave half done it may finish first, talking meanwhile).
    virtual void stop() {}
    // The kind still talks on the port (also after STOP, until the part it
    // finishes is done): Read Data, Send Data and Delete Bank wait.
    virtual bool talking() const { return false; }

    // ---- what it could not do
    // An exchange failed and ends the transfer (`KindHost::end_on_failure`),
    // called before `stop`: the lines the kind adds to the failure's message
    // (what it may have left incomplete, what it has done and kept). It then
    // ends without a word of STOP. The values it could not read or send it
    // names as it goes (`KindHost::note_not_read`, `note_not_sent`).
    virtual void failed(ExchangeFailure& failure) { (void)failure; }

    // ---- its status
    // What the kind has read or sent once it handed over, for a status that
    // names the whole transfer ("channels 1–1000", "the search ranges");
    // empty: the row's caption stands for it.
    virtual QString done_text() const { return {}; }
    // The window goes: nothing of the kind is in progress any more.
    virtual void unload() {}
};

struct DataKindRow {
    DataKind kind;
    // The caption of its box, and its name in "Not read: ..." / "Not sent:
    // ...".
    const char* caption = "";
    // Its place in the chain of Read Data and of Send Data: the ticked kinds
    // run one after the other from the lowest place up.
    int read_place = 0;
    int send_place = 0;
    // The step it begins with, as STOP names it when it came before the
    // kind began ("Stopped before the list tag read").
    const char* read_step = "";
    const char* send_step = "";
    // It works on whole banks: "Channel Range:" unticks it and disables its
    // box.
    bool whole_banks = false;
    // The beginnings of the commands its read and its send go out with; the
    // form of each reply is the conversation's (link/conversation.h
    // `ReplyForm::of`). What every kind shares is not listed: the
    // identification, the active banks before the first upload command and
    // the commands that end a transfer (link/transferengine.h).
    std::span<const char* const> read_commands;
    std::span<const char* const> send_commands;
    // The tables of `State` (memory/tables.h, by their member names) its
    // read may change; its send changes none.
    std::span<const char* const> stores;
    // Its work in a window, which is the work's host (link/kindhost.h);
    // `kind` is the row's.
    std::unique_ptr<KindWork> (*make)(KindHost& host, DataKind kind) = nullptr;
};

// The rows, by box.
const std::vector<DataKindRow>& data_kinds();
// The row of `kind`; nullptr when there is none.
const DataKindRow* data_kind_row(DataKind kind);
// Adds the rows of a layer above, once at start-up; a row takes the place of
// one with the same box.
void add_data_kinds(std::span<const DataKindRow> rows);
// Takes the row of `kind` out again (a test's own kind); the windows made
// from then on do not offer it.
void remove_data_kind(DataKind kind);

// Kinds added while the object lives (a test's own kind, a row and its work
// written beside the test): the windows made meanwhile offer them like any
// other, and it takes them out when it goes. Not added (`added()` false)
// when a row's box is taken already.
class ExtraDataKinds {
  public:
    explicit ExtraDataKinds(std::span<const DataKindRow> rows);
    ~ExtraDataKinds();
    ExtraDataKinds(const ExtraDataKinds&) = delete;
    ExtraDataKinds& operator=(const ExtraDataKinds&) = delete;
    bool added() const { return added_; }

  private:
    bool added_ = false;
};
// The table with this layer's rows only, as before any registration and
// without extra kinds (the tests' reset between tests, which then registers
// the trunk kinds again).
void reset_data_kinds();

}  // namespace kyv
