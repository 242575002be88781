// The kinds of data the transfer window moves besides the channels: trunk
// IDs, trunk bank settings and search ranges, each with its download for
// "Read Data" and its upload for "Send Data". One object per window: it
// takes its timers and reply states from the window and ends every kind at
// STOP.
//
// Each kind, when its last step is done, hands over to the window
// (`TrunkHost::kind_done`), which starts the next ticked kind or ends the
// transfer; a kind that ends on a refusal, a time-out or STOP hands over
// nothing.
#pragma once

#include <memory>

#include "trunklink/trunkcontext.h"

namespace kyv {

class IdDownload;
class IdUpload;
class BankSettingsTransfer;
class SearchTransfer;

class TrunkTransfer {
  public:
    explicit TrunkTransfer(TrunkHost& host);
    ~TrunkTransfer();
    TrunkTransfer(const TrunkTransfer&) = delete;
    TrunkTransfer& operator=(const TrunkTransfer&) = delete;

    // Starts the kind's download or upload.
    void read(TrunkKind kind);
    void send(TrunkKind kind);

    // STOP: the scripts end, the log is closed.
    void stop();
    // A kind still talks on the port (a script has not yet unwound): no new
    // transfer may start.
    bool talking() const;

    IdDownload& id_download() { return *id_download_; }

  private:
    TrunkContext ctx_;
    std::unique_ptr<IdDownload> id_download_;
    std::unique_ptr<IdUpload> id_upload_;
    std::unique_ptr<BankSettingsTransfer> settings_;
    std::unique_ptr<SearchTransfer> search_;
};

}  // namespace kyv
