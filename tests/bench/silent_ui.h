// The UI service of the benchmarks: the real one, except that messages are
// counted instead of shown (a benchmark must never see one) and the pointer
// never changes.
#pragma once

#include <string>

#include "platform/ui.h"

namespace kyv::bench {

class SilentUi : public QtUi {
  public:
    Answer message(const Message& m) override {
        ++messages;
        if (first_message.isEmpty()) first_message = m.text;
        return Answer::Ok;
    }
    void set_busy(bool) override {}
    // The benchmark's error when a message was shown: it quotes the first.
    std::string message_error() const {
        return "a message was shown: " + first_message.toStdString();
    }
    int messages = 0;
    QString first_message;
};

}  // namespace kyv::bench
