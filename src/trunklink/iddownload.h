// The trunk ID download of "Read Data": the ten scan-list tags of every bank,
// then the ID lists of the chosen banks, then the tag, beep alert and (on the
// BC785D / BC796D with `textra`) record flag of every ID found. The window's
// options are locked from its start (`KindHost::lock_options`).
//
// Three steps, each an opening query answered before the step goes on and
// then a paced poll (link/portscript.h): the queries go out `delay1`
// apart without waiting for each reply, every reply is taken by its key,
// and a query whose reply did not come is asked again on its own:
// - list tags: the opening query "TA L A 0", then "TA L A A" .. "TA L J J";
// - IDs: the opening query "TG A Q0", then "TG A A0" .. "TG J J9" over the
//   entry range, skipping the banks the scanner reports as EDACS SCT, and
//   those whose type the window's opening read did not get unless the table
//   holds a trunk system whose IDs are read (they are named at the end);
// - tags and flags: the opening query again, then over the entries that
//   hold an ID: "TA I", then "BA I", then the record walk.
// A reply is known by its whole key, so it is never taken for another list
// or entry.
//
// The tables change only when a step has gathered its replies: the list
// tags all at once; an entry the scanner holds no ID in once the ID step is
// done; an entry with an ID once its tag, beep alert and record flag are
// all in. An entry or list tag whose reply holds no value (the scanner's
// error answer, a display without the record choice) keeps what the table
// held (an entry its ID, tag and flags together), with or without "Merge
// Data", and the download names them at its end (status line, TRUNCK.TXT
// and a message). The banks the ID step skips are neither read
// nor cleared.
// STOP ends the running step within one wait (the record walk of an entry
// is finished first) and nothing follows it; the status line names the last
// query sent or entry read, what was read and what was kept (the list tags,
// the IDs up to the last entry stored, those after it), what the ID step
// has already emptied, and in the tag and flag step the entries whose
// replies did not come before STOP, which the download names then as at its
// end (TRUNCK.TXT, a message). An ID goes into the table in the form the
// table gave it when it is the same ID (trunkwire.h `table_id`: an EDACS
// "05----" sent as "05-" comes back as "05----"), else in a form the ID
// editor takes. A port that fails, or a scanner that leaves a query
// unanswered (also when it went again), ends the download with the
// communication time-out message, which names what was read and kept, and
// keeps what was stored.
#pragma once

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "trunklink/trunkcontext.h"
#include "trunklink/trunkwire.h"

namespace kyv {

class IdDownload {
  public:
    // `kind` is the one it hands over with when it is done.
    IdDownload(TrunkContext& ctx, DataKind kind);

    // Checks the bank choice and runs the download.
    void start();

  private:
    // The steps; false when the download ends in them.
    bool read_list_tags(PortScript& script);
    bool read_ids(PortScript& script);
    // A step's opening query and the pause after it.
    void open_step(PortScript& script, const char* opening);
    // The queries of a step as a paced poll (`delay1` apart at the least,
    // each reply taken by its key): `positions` the entry (or list) of each
    // query for its status (`status` and the position) and its part for STOP
    // (`part` and the position); the replies added to `replies`. False when
    // the download ends in it.
    bool poll_step(PortScript& script, const std::vector<int>& positions,
                   const QStringList& queries, const QString& status, const QString& part,
                   QString& replies);
    // The end of a query step, its status `status`; false when it ended
    // otherwise.
    bool end_step(PortScript& script, const QString& status);
    // Stores what the ID step gathered: the entries without an ID are
    // emptied; gives how many were, by bank.
    std::array<int, 10> store_ids();
    // Whether entry `n` holds an ID that the tag loop reads.
    bool has_id_to_read(int n) const;
    // Stores the entry at `index` from its "TA I" and "BA I" replies and its
    // record flag (read when `records`), once all came; else names it. The
    // entry is then no longer `pending`.
    void store_entry(int index, const QString& tag_reply, const QString& beep_reply,
                     const std::optional<QString>& record, bool records, char& pending);
    // The record flag of entry `e` by its menu walk and the display; no
    // value when the display holds no choice.
    std::optional<QString> read_record(PortScript& script, const EntryAddress& e);
    // How the tag and flag reads ended.
    enum class EntriesEnd { Done, Stopped, Lost };
    // The tag and flag reads of the entries with an ID.
    EntriesEnd read_entries(PortScript& script, const std::array<int, 10>& emptied);
    // The entries and list tags not read, in order, for the user.
    QString unread_text();

    TrunkContext& ctx_;
    KindHost& host_;
    DataKind kind_;
    // The choices the download started with.
    BankChoice choice_;
    bool merge_ = false;
    // The IDs the ID step gathered, by bank and slot (no value: none read).
    IdReplies ids_;
    // The entries not read, in order; the list tags not read, by bank.
    std::vector<int> unread_;
    std::vector<std::pair<int, int>> unread_lists_;
    // The banks of the range whose IDs were not asked for as their trunk
    // type is not known.
    std::vector<int> unknown_types_;
};

}  // namespace kyv
