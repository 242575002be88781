/*
 * Routes the window's read to one trunk ID download and its send to one upload, both built once
 * over the same context, and names what the pair handles for the done text and STOP.
 */
#include "trunklink/idtransfer.h"

#include "trunklink/iddownload.h"
#include "trunklink/idupload.h"

namespace kyv {

IdTransfer::IdTransfer(std::shared_ptr<TrunkContext> ctx, DataKind kind)
    : TrunkKindWork(std::move(ctx), kind),
      download_(std::make_unique<IdDownload>(ctx_, kind)),
      upload_(std::make_unique<IdUpload>(ctx_, kind)) {}

IdTransfer::~IdTransfer() = default;

void IdTransfer::read() {
    download_->start();
}

void IdTransfer::send() {
    upload_->start();
}

QString IdTransfer::done_text() const {
    // A read takes the list tags of every bank, whatever banks are chosen.
    const QString list_tags =
        host_.reading() ? QStringLiteral("the list tags of banks 1") + QChar(0x2013) +
                              QStringLiteral("10")
                        : of_chosen_banks(QStringLiteral("the list tags"));
    return list_tags + QStringLiteral(" and ") + of_chosen_banks(QStringLiteral("the trunk IDs"));
}

void IdTransfer::stop() {
    TrunkKindWork::stop();
    // The upload closes its log here unless an entry is still being sent.
    upload_->stop();
}

}  // namespace kyv
