// The ten search ranges (search banks A..J) of `sd_table` in "Read Data" and
// "Send Data": the limits with "LL" and "LU", the tags with "TA S" (sent) and
// from the search-bank menu's display (read), mode and step through that
// menu. The search range rules of the keypad tools (keypad/searchranges.h)
// read the replies and displays and give the step's place in the model's
// step menu.
//
// Download: limits (0.2 s per query), then per bank the tag, mode and step
// displays. A field changes only when its reply or display is recognised.
// Upload: limits, tags, mode and step keys of the banks in use, limits
// again. Either ends the transfer; STOP ends it at its next pause, with
// nothing after it.
#pragma once

#include "trunklink/trunkcontext.h"

namespace kyv {

class SearchTransfer {
  public:
    explicit SearchTransfer(TrunkContext& ctx);

    void download();
    void upload();

  private:
    TrunkContext& ctx_;
    TrunkHost& host_;
};

}  // namespace kyv
