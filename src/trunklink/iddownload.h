// The trunk ID download of "Read Data": the ten scan-list tags of every bank,
// then the ID lists of the chosen banks, then the tag, beep alert and (on the
// BC785D / BC796D with `textra`) record flag of every ID found. The window's
// options are locked from its start (`TrunkHost::lock_options`).
//
// Three steps:
// - list tags: a poll. The opening query "TA L A 0" goes out; its reply
//   (the window's receive handler, state 35) lets the list-tag timer's
//   ticks begin, which until then only watch the port; each tick sends the
//   next query ("TA L A A" .. "TA L J J")
//   without waiting for its reply and checks the gathered replies for the
//   first and the last key. After 103 queries without both the poll starts
//   again, at most four times, then ends with "ID list tag time-out!".
// - IDs: the same poll (state 36) over the entry range with "TG A A0" ..
//   "TG J J9", skipping the banks the scanner reports as EDACS SCT; it ends
//   when both "TG A A1" and "TG J J9" have come in or after the last entry.
// - tags and flags: a scripted loop over the entries that hold an ID:
//   "TA I", then "BA I", then the record walk; each query waits `delay1`,
//   and then until its answer is in, at most the reply limit.
//
// The polls keep within reach of the line (`PollPace`): on a slow line or
// with a scanner that answers late, a tick holds its query while the
// replies lag behind, and the poll ends only once the replies to its last
// queries are in. A poll counts only the lines that answer it (its own
// replies and "ERR"), not the late replies of the poll before nor a line
// nobody asked for. Replies are known by their whole key, so a late one is
// never taken for another entry: the tag and beep alert of an entry are
// taken from the lines that carry its key, whenever during the entry's
// reads they come, and a reply of an earlier entry is passed over.
//
// The tables change only when a step has gathered its replies: the list
// tags all at once; an entry the scanner holds no ID in once the ID poll is
// done; an entry with an ID once its tag, beep alert and record flag are
// all in. An entry whose reply did not come (a lost or late reply, an
// "ERR", a display that did not come whole) keeps what the table held, ID,
// tag and flags together, with or without "Merge Data", and the download
// names those entries at its end (status line, TRUNCK.TXT and a message).
// The banks the ID poll skips (EDACS SCT) are neither read nor cleared.
// STOP ends the running step within one wait (the record walk of an entry
// is finished first) and nothing follows it; the status line names the last
// query sent or entry read, and in the tag and flag step the entries whose
// replies did not come before STOP, which the download names then as at its
// end (TRUNCK.TXT, a message). A port that fails, or a scanner that stops
// answering during a poll or the tags and flags (also one that leaves the
// opening query of a step or of a poll's restart unanswered, which nothing
// else would follow), ends the download with the communication time-out
// message and keeps what was stored.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "link/pollpace.h"
#include "trunklink/trunkcontext.h"
#include "trunklink/trunkwire.h"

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
    // Whether entry `n` holds an ID that the tag loop reads.
    bool has_id_to_read(int n) const;
    // Whether the ID poll ends at the tick that would query entry `n`.
    bool id_poll_ends(int n) const;
    // Sends a query of a poll; false when the port has failed (the
    // transfer then ends).
    bool poll_query(const QString& query);
    // Looks at the port; a port that has failed ends the transfer (false).
    bool port_alive();
    // Whether a tick of a poll holds: the opening reply has not come yet, or
    // the replies lag behind the queries (`PollPace`).
    bool holds(bool ending);
    // Lets in and drops the replies still due from the poll before, so that
    // a step counts and reads only its own.
    void drop_stale(PortScript& script);
    // Reads tag and flags of the entry at `index` whose ID the poll gave as
    // `id`, and stores the entry once all came; false when STOP ended it.
    bool read_entry(PortScript& script, int index, const QString& id);
    // The record flag of entry `e` by its menu walk and the display; no
    // value when the display did not come whole. The other lines that come
    // meanwhile go to `other`.
    std::optional<QString> read_record(PortScript& script, const EntryAddress& e,
                                       const std::function<void(const QString&)>& other);
    // How the tag and flag reads ended.
    enum class EntriesEnd { Done, Stopped, Lost };
    // The tag and flag reads of the entries with an ID, within their script.
    EntriesEnd read_entries();
    // The entries not read, in order, for the user.
    QString unread_text();
    // Names them in TRUNCK.TXT and in a message.
    void tell_unread(const QString& text);

    TrunkContext& ctx_;
    TrunkHost& host_;
    Timer* list_timer_;
    Timer* id_timer_;
    // The choices the download started with.
    BankChoice choice_;
    bool merge_ = false;
    bool awaiting_ = false;
    // When the running poll's opening query went out.
    double opened_at_ = 0;
    PollPace pace_;
    // The command word of the running poll's queries and replies.
    const char* poll_word_ = "TA L";
    // Replies of the last poll still due when it ended.
    int stale_ = 0;
    // The IDs the ID poll gathered, by bank and slot (no value: no reply).
    IdReplies ids_;
    // The entries not read, in order.
    std::vector<int> unread_;
    // Displays asked for whose reply has not come (given up).
    int displays_owed_ = 0;
};

}  // namespace kyv
