// The trunk ID upload of "Send Data": the scan-list tags of the chosen banks,
// a trunk type change where the scanner reported another type, then every
// entry of the entry range: an ID with its tag, beep alert and (BC785D /
// BC796D with `textra`) record flag, or, with `delid`, the deletion of an
// empty entry, except in a bank that is EDACS SCT on the scanner (once its
// type is sent), whose IDs a download never reads. An ID the trunk system
// of its bank cannot take (trunk/idrules.h `id_refusal`) is left out, with
// its tag and flags; such IDs are named before anything is sent. The upload
// writes nothing into the tables: an EDACS AFS ID goes out in the scanner's
// short form ("05-" for "05----"), and the table keeps it as the user typed
// it. The ID and tag writes and their replies are logged in TRUNCK.TXT in
// the program folder. The window's options are locked once the upload is
// confirmed.
//
// Every command waits for its own reply (link/portscript.h), and the
// fixed pauses of the upload are the least time from a command to the next
// (`fixed_id_write_wait` no longer changes how the ID and tag writes are waited for).
// STOP ends the upload at its next pause, or after the list tag or entry in
// progress (its ID, tag, beep alert and record walk); the log is closed
// then, and the status line names the list tags and entries sent and those
// the scanner keeps. A scanner that leaves a command unanswered (also when
// it went again; wherever that falls, also in an entry or at the last
// command), or a port that fails, ends the upload with the communication
// time-out message at once, which names the entry it may have left
// incomplete and what was sent; the log keeps what was sent.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "platform/textfile.h"
#include "trunklink/trunkcontext.h"
#include "trunklink/trunkmessages.h"

namespace kyv {

class IdUpload {
  public:
    // `kind` is the one it hands over with when it is done.
    IdUpload(TrunkContext& ctx, DataKind kind);

    void start();
    // STOP: the log is closed.
    void stop();

  private:
    // Sends one entry; false when STOP ended it.
    bool send_entry(PortScript& script, int index);
    // Sends an ID or tag write and logs its reply ("timeout" when it did
    // not come); false when the upload ended.
    bool write_logged(PortScript& script, const QString& command, const char* timeout_line,
                      const char* data_label);

    TrunkContext& ctx_;
    KindHost& host_;
    DataKind kind_;
    LogFile log_;
    bool in_entry_ = false;
    // The trunk type changes this upload has sent (bank, command).
    std::vector<std::pair<int, QString>> types_sent_;
};

}  // namespace kyv
