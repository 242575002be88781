// What the transfer benchmarks share: the settings and hooks of the
// benchmark, put back afterwards, a silent UI, a fresh transfer window form
// and no serial devices of the machine.
#pragma once

#include "link/transferengine.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/portmap.h"
#include "platform/ui.h"
#include "silent_ui.h"

namespace kyv::bench {

class TransferScene {
  public:
    TransferScene() : saved_(state().cfg), hooks_(hooks()) {
        reset_hooks();
        set_ui(&ui);
        set_serial_device_lister([] { return QStringList(); });
        reset_transfer_form();
    }
    ~TransferScene() {
        state().cfg = saved_;
        hooks() = hooks_;
        set_serial_device_lister(nullptr);
        set_ui(nullptr);
        reset_transfer_form();
    }
    TransferScene(const TransferScene&) = delete;
    TransferScene& operator=(const TransferScene&) = delete;
    SilentUi ui;

  private:
    Settings saved_;
    MainHooks hooks_;
};

}  // namespace kyv::bench
