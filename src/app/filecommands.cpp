/*
 * Gates table-clearing commands on the unsaved-changes flag: any `datachanged` other than 1 passes
 * straight through, otherwise a Yes/No/Cancel box decides, with Yes first running the save hook
 * when one is installed.
 */
#include "app/filecommands.h"

#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/ui.h"

namespace kyv {

bool clear_table_prompt() {
    const State& s = state();
    if (s.datachanged != 1) return true;
    // An empty line-end setting falls back to CR LF, so the three sentences still stand on lines
    // of their own.
    const QString crlf = s.crlf.isEmpty() ? QStringLiteral("\r\n") : s.crlf;
    const Answer answer = msgbox(QStringLiteral("This will clear your table.") + crlf +
                                     QStringLiteral("If not saved, data is lost!") + crlf +
                                     QStringLiteral("Save data?"),
                                 Buttons::YesNoCancel, Icon::Critical, QStringLiteral("Warning"));
    switch (answer) {
        case Answer::Yes:
            // Goes on whether or not a file was written.
            if (hooks().save) hooks().save();
            return true;
        case Answer::No:
            return true;
        // Cancel, or any answer other than Yes and No, stops the command.
        default:
            return false;
    }
}

}  // namespace kyv
