// What a program run that is walked through every window without a script
// answers: messages are declined, shown windows closed unchanged.
#pragma once

#include <QDialog>

#include "platform/ui.h"
#include "widgets/controls.h"

namespace kyv::test {

// The answer to a message that goes on without changing anything: OK where
// it is the only button, No to a question, Cancel to an OK/Cancel box.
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

// Closes a window shown modally as its close box would, without applying
// anything; the result its caller sees.
inline int close_unchanged(QDialog& dialog) {
    if (auto* form = qobject_cast<FormDialog*>(&dialog)) {
        form->unload();
    } else {
        dialog.reject();
    }
    dialog.hide();
    return QDialog::Rejected;
}

}  // namespace kyv::test
