// The answer to a message that goes on without changing anything: OK where
// it is the only button, No to a question, Cancel to an OK/Cancel box. Used
// where a program run is walked through every window without a script.
#pragma once

#include "platform/ui.h"

namespace kyv::test {

inline Answer declining_answer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::No;
    }
    return Answer::Ok;
}

}  // namespace kyv::test
