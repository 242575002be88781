// The ten search ranges (search banks A..J) of `sd_table` in "Read Data" and
// "Send Data": the limits with "LL" and "LU", the tags with "TA S" (sent) and
// from the search-bank menu's display (read), mode and step through that
// menu. The search range rules of the keypad tools (keypad/searchranges.h)
// read the replies and displays and give the step's place in the model's
// step menu.
//
// Every command waits for its own reply (link/portscript.h).
// Download: limits (at least 0.2 s from query to query), then per bank the
// tag, mode and step displays. A range goes into the table whole, once its
// limits, tag, mode and step were all asked for (keypad/searchranges.h
// `WholeRanges`): STOP and a scanner lost leave every range not finished
// as it was, and the status line ("Stopped after search bank 3: search
// banks 1–3 read; search banks 4–10 kept as they were") or the time-out's
// message names
// which banks were read and which kept. A field changes only when its
// reply or display is recognised, never from another bank's reply; a field
// whose reply or display holds no value keeps its old value, and the
// download names those fields at its end (status line, TRUNCK.TXT and a
// message).
// Upload, range by range: the limits, the tag, the mode and step keys of a
// range in use, then its limits again; a mode or step that the model's menu
// lacks is not keyed, and one message at the end names it with the banks
// that keep their old value. The scanner holds each range whole: STOP lets
// the range in progress finish and sends nothing after it, and the status
// line names the search banks sent and those the scanner keeps.
// Either ends the transfer; STOP ends the read at its next pause (a menu
// walk begun is finished first), with nothing after it, and a scanner that
// is lost (its port fails, or it leaves a command unanswered also when it
// went again) ends either with the communication time-out message, which
// names the command and, in a menu walk, the menu.
#pragma once

#include "trunklink/trunkcontext.h"

namespace kyv {

class SearchTransfer : public TrunkKindWork {
  public:
    SearchTransfer(std::shared_ptr<TrunkContext> ctx, DataKind kind);

    void read() override;
    void send() override;
    // All ten ranges, whatever banks the window chose.
    QString done_text() const override { return QStringLiteral("the search ranges"); }
};

}  // namespace kyv
