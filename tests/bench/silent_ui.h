// The UI service of the benchmarks: the real one, except that messages are
// counted instead of shown (a benchmark must never see one) and the pointer
// never changes.
#pragma once

#include "platform/ui.h"

namespace kyv::bench {

class SilentUi : public QtUi {
  public:
    Answer message(const Message&) override {
        ++messages;
        return Answer::Ok;
    }
    void set_busy(bool) override {}
    int messages = 0;
};

}  // namespace kyv::bench
