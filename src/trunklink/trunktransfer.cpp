/*
 * Routes the window's Read Data and Send Data for each transfer kind to the object that handles
 * it. All four handlers share one TrunkContext built on the window's host, and STOP reaches them
 * through that context.
 */
#include "trunklink/trunktransfer.h"

#include "trunklink/banksettings.h"
#include "trunklink/iddownload.h"
#include "trunklink/idupload.h"
#include "trunklink/searchtransfer.h"

namespace kyv {

// Members are built in declaration order: ctx_ comes first, so each handler receives an already
// constructed context.
TrunkTransfer::TrunkTransfer(TrunkHost& host)
    : ctx_(host),
      id_download_(std::make_unique<IdDownload>(ctx_)),
      id_upload_(std::make_unique<IdUpload>(ctx_)),
      settings_(std::make_unique<BankSettingsTransfer>(ctx_)),
      search_(std::make_unique<SearchTransfer>(ctx_)) {
    // The host calls stop() on STOP. The lambda captures this.
    host.on_stop([this] { stop(); });
}

TrunkTransfer::~TrunkTransfer() = default;

void TrunkTransfer::read(TrunkKind kind) {
    switch (kind) {
        case TrunkKind::TrunkIds:
            id_download_->start();
            break;
        case TrunkKind::TrunkBankSettings:
            settings_->download();
            break;
        case TrunkKind::SearchEvents:
            search_->download();
            break;
    }
}

void TrunkTransfer::send(TrunkKind kind) {
    switch (kind) {
        case TrunkKind::TrunkIds:
            id_upload_->start();
            break;
        case TrunkKind::TrunkBankSettings:
            settings_->upload();
            break;
        case TrunkKind::SearchEvents:
            search_->upload();
            break;
    }
}

// Halting the scripts through the shared context reaches every kind. Only the ID upload also gets
// its own stop call.
void TrunkTransfer::stop() {
    ctx_.halt_scripts();
    id_upload_->stop();
}

// Stays true after stop() until the context's scripts have unwound.
bool TrunkTransfer::talking() const {
    return ctx_.scripts_running();
}

}  // namespace kyv
