#include "trunklink/idtransfer.h"

#include "trunklink/iddownload.h"
#include "trunklink/idupload.h"

namespace kyv {

IdTransfer::IdTransfer(TrunkContext& ctx, DataKind kind)
    : TrunkKindWork(ctx, kind),
      download_(std::make_unique<IdDownload>(ctx, kind)),
      upload_(std::make_unique<IdUpload>(ctx, kind)) {}

IdTransfer::~IdTransfer() = default;

void IdTransfer::read() {
    download_->start();
}

void IdTransfer::send() {
    upload_->start();
}

void IdTransfer::stop() {
    TrunkKindWork::stop();
    upload_->stop();
}

}  // namespace kyv
