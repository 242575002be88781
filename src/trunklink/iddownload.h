// The trunk ID download of "Read Data": the ten scan-list tags of every bank,
// then the ID lists of the chosen banks, then the tag, beep alert and (on the
// BC785D / BC796D with `textra`) record flag of every ID found.
//
// Three steps:
// - list tags: a poll. The opening query "TA L A 0" goes out, and every
//   complete reply (the window's receive handler, state 35) starts the
//   list-tag timer; each tick sends the next query ("TA L A A" .. "TA L J J")
//   without waiting for its reply and checks the gathered replies for the
//   first and the last key. After 103 queries without both the poll starts
//   again, at most four times, then ends with "ID list tag time-out!".
// - IDs: the same poll (state 36) over the entry range with "TG A A0" ..
//   "TG J J9", skipping the banks the scanner reports as EDACS SCT; it ends
//   when both "TG A A1" and "TG J J9" have come in or after the last entry.
// - tags and flags: a scripted loop over the entries that hold an ID:
//   "TA I", then "BA I", then the record walk, each after a fixed pause.
//
// The tables change only when a step has gathered its replies: the list
// tags all at once, the IDs of the chosen banks all at once (emptied first
// unless "Merge Data" is ticked), each ID's tag and flags once all of its
// reads are done. STOP ends the running step within one wait and nothing
// follows it.
#pragma once

#include "trunklink/trunkcontext.h"

namespace kyv {

class Timer;

class IdDownload {
  public:
    explicit IdDownload(TrunkContext& ctx);

    // Checks the bank choice and starts the list-tag read.
    void start();
    // The steps, public for tests that drive them one by one.
    void read_list_tags();
    void list_tag_tick();
    void read_ids();
    void id_tick();
    void read_tags_and_flags();

    // STOP: the poll timers stop.
    void stop();
    // A poll awaits its opening reply or runs.
    bool polling() const;

    Timer* list_timer() const { return list_timer_; }
    Timer* id_timer() const { return id_timer_; }

  private:
    void finish_list_tags();
    void finish_ids();
    // Reads tag and flags of one entry; false when STOP ended it.
    bool read_entry(PortScript& script, int index);

    TrunkContext& ctx_;
    TrunkHost& host_;
    Timer* list_timer_;
    Timer* id_timer_;
    // The choices the download started with.
    BankChoice choice_;
    bool merge_ = false;
    bool awaiting_ = false;
};

}  // namespace kyv
