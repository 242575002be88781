// The trunk IDs ("Trunk Id's") of the transfer window: the trunk ID
// download of "Read Data" (trunklink/iddownload.h) and the upload of "Send
// Data" (trunklink/idupload.h), one work for the window's life.
#pragma once

#include <memory>

#include "trunklink/trunkcontext.h"

namespace kyv {

class IdDownload;
class IdUpload;

class IdTransfer : public TrunkKindWork {
  public:
    IdTransfer(std::shared_ptr<TrunkContext> ctx, DataKind kind);
    ~IdTransfer() override;
    IdTransfer(const IdTransfer&) = delete;
    IdTransfer& operator=(const IdTransfer&) = delete;

    void read() override;
    void send() override;
    // "the list tags of banks 1–10 and the trunk IDs of bank 3": the list
    // tags a read takes of every bank, an upload sends those of the banks
    // chosen.
    QString done_text() const override;
    // STOP: the scripts end, the upload's log is closed (an entry being sent
    // finishes first).
    void stop() override;

  private:
    std::unique_ptr<IdDownload> download_;
    std::unique_ptr<IdUpload> upload_;
};

}  // namespace kyv
