#include "app/startup.h"

#include <QDir>
#include <algorithm>

#include "app/memtab.h"
#include "memory/helpers.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// Says when the folder for the settings and files cannot be made or
// written: the program still runs, but keeps nothing.
void tell_program_folder_problems(const ProgramFolderSetup& setup) {
    const QString folder = QDir::toNativeSeparators(program_folder());
    if (setup.failed) {
        msgbox(QStringLiteral("Cannot make the folder for KYV250's settings and files:") +
                   line_end() + folder + line_end() + setup.why + line_end() +
                   QStringLiteral("Settings and files will not be kept."),
               Buttons::Ok, Icon::Exclamation);
        return;
    }
    const QString why = new_file_refusal(program_folder());
    if (why.isEmpty()) return;
    msgbox(QStringLiteral("The folder for KYV250's settings and files cannot be written:") +
               line_end() + folder + line_end() + why + line_end() +
               QStringLiteral("Settings, the last table and backups will not be kept."),
           Buttons::Ok, Icon::Exclamation);
}

// What the start says of one thing a cut-off save left: a whole message
// when it is the only one, a line of the list otherwise.
struct Told {
    QString alone;  // the message when it is the only one
    QString line;   // its line in a list
};

Told told_of(const InterruptedSave& k) {
    using Kind = InterruptedSave::Kind;
    using Now = InterruptedSave::Now;
    const QString file = QDir::toNativeSeparators(k.file);
    const QString copy = QDir::toNativeSeparators(k.copy);
    const QString crlf = line_end();
    // The file's other names that lead to it: each on a line of its own in
    // the message, after the file in a list.
    QStringList others;
    for (const QString& name : k.names) others << QDir::toNativeSeparators(name);
    const QString also_named =
        others.isEmpty()
            ? QString()
            : crlf + QStringLiteral("The same file also has these names:") + crlf +
                  others.join(crlf);
    const QString listed =
        others.isEmpty() ? file
                         : file + QStringLiteral(" (also ") + others.join(QStringLiteral(", ")) +
                               u')';
    // Until when a copy of old contents stays: where no save can prove the
    // file whole again (its disk does not tell when files were made), until
    // the user deletes it.
    const QString until_deleted = QStringLiteral(
        "Its disk does not tell when files were made, so KYV250 cannot tell when that very "
        "file is whole again: the copy stays until you delete it.");
    const QString until_whole =
        k.until_deleted ? until_deleted
                        : QStringLiteral("The copy stays until KYV250 saves the file whole "
                                         "again, which removes the copy and says so, or until "
                                         "you delete it.");
    const QString until_moved_whole =
        k.until_deleted ? until_deleted
                        : QStringLiteral("The copy stays until KYV250 saves the file that was "
                                         "cut whole again (should you have moved it), or until "
                                         "you delete it.");
    // In a list: said only where it differs from the list's explanation.
    const QString kept_line =
        k.until_deleted ? QStringLiteral("; it stays until you delete it") : QString();
    switch (k.kind) {
        case Kind::KeptCopy:
            if (k.now == Now::Cut)
                return {QStringLiteral(
                            "A save of %1 was interrupted; its old contents are kept as %2.")
                                .arg(file, copy) +
                            also_named + crlf +
                            QStringLiteral("The file may hold neither the old nor the new "
                                           "contents whole. ") +
                            until_whole,
                        QStringLiteral("%1: old contents kept as %2").arg(listed, copy) +
                            kept_line};
            if (k.now == Now::Gone)
                return {QStringLiteral("A save of %1 was interrupted, and the file is no longer "
                                       "there.")
                                .arg(file) +
                            crlf +
                            QStringLiteral("Its old contents are kept as %1. That may be the only "
                                           "copy of them. ")
                                .arg(copy) +
                            until_moved_whole,
                        QStringLiteral("%1: no longer there; its old contents are kept as %2")
                                .arg(file, copy) +
                            kept_line};
            return {QStringLiteral("A save of %1 was interrupted, and another file stands under "
                                   "that name now.")
                            .arg(file) +
                        crlf +
                        QStringLiteral("The old contents of the file that was cut are kept as "
                                       "%1. It is not offered for the new file. ")
                            .arg(copy) +
                        until_moved_whole,
                    QStringLiteral("%1: another file now; the old contents of the file that was "
                                   "cut are kept as %2")
                            .arg(file, copy) +
                        kept_line};
        case Kind::Unplaced: {
            // What stands under the file's name now, as it is.
            QString now, now_line;
            switch (k.now) {
                case Now::AsBefore:
                    now = QStringLiteral("The file holds what it held before the save.");
                    now_line = QStringLiteral("the file holds what it held before the save");
                    break;
                case Now::Gone:
                    now = QStringLiteral("The file is no longer there.");
                    now_line = QStringLiteral("the file is no longer there");
                    break;
                case Now::NeverMade:
                    now = QStringLiteral("The save was to make the file, which is not there.");
                    now_line = QStringLiteral("the file was not made");
                    break;
                case Now::Changed:
                case Now::Cut:
                case Now::Replaced:
                case Now::Unknown:
                    now = QStringLiteral("The file has been changed since the save.");
                    now_line = QStringLiteral("the file has been changed since");
                    break;
            }
            return {QStringLiteral("A save of %1 was interrupted before the new file took its "
                                   "place; what was being saved is only in %2.")
                            .arg(file, copy) +
                        also_named + crlf + now +
                        QStringLiteral(" KYV250 never removes that file; it is named at every "
                                       "start until you delete or move it."),
                    QStringLiteral("%1: what was being saved is in %2; %3")
                        .arg(listed, copy, now_line)};
        }
        case Kind::Away:
            break;
    }
    // A save whose folder cannot be seen now: its record waits for it.
    const QString record = QDir::toNativeSeparators(k.record);
    QString alone = QStringLiteral("A save to %1 was interrupted; its folder is not there now. "
                                   "The record is kept until it is.")
                        .arg(file);
    QString line = QStringLiteral("%1: its folder is not there now; the record is kept until it is")
                       .arg(file);
    if (!copy.isEmpty()) {
        alone += crlf + QStringLiteral("Its old contents are kept as %1.").arg(copy);
        line += QStringLiteral("; its old contents are kept as %1").arg(copy);
    }
    alone += crlf + QStringLiteral("The record: %1").arg(record);
    return {alone, line};
}

// Names what saves that the end of an earlier run cut off left for the
// user, the newest first: the copies of old contents kept of a cut-off
// file, the temporary files that hold the only copy of what was being
// saved, and the records of saves whose folder is not there now. What
// stands for nothing went without a word (see `settle_interrupted_saves`).
// The explanation comes first, so that it stays in sight above a long list;
// it says what becomes of each.
void tell_interrupted_saves() {
    const std::vector<InterruptedSave> found = settle_interrupted_saves();
    if (found.empty()) return;
    if (found.size() == 1) {
        msgbox(told_of(found[0]).alone, Buttons::Ok, Icon::Exclamation);
        return;
    }
    using Kind = InterruptedSave::Kind;
    using Now = InterruptedSave::Now;
    const auto any = [&](Kind kind, bool cut) {
        return std::any_of(found.begin(), found.end(), [&](const InterruptedSave& k) {
            return k.kind == kind && (kind != Kind::KeptCopy || (k.now == Now::Cut) == cut);
        });
    };
    QString head = QStringLiteral("Saves of %1 files were interrupted.").arg(found.size());
    if (any(Kind::KeptCopy, true))
        head += QStringLiteral(
            " A file whose old contents are kept in a copy may hold neither the old nor the new "
            "contents whole. The copy stays until KYV250 saves the file whole again, which "
            "removes the copy and says so, or until you delete it.");
    if (any(Kind::Unplaced, false))
        head += QStringLiteral(
            " A file whose save is in another file did not get what was being saved, which is "
            "only in that other file. KYV250 never removes that file; it is named at every start "
            "until you delete or move it.");
    if (any(Kind::KeptCopy, false))
        head += QStringLiteral(
            " Old contents kept of a file that is no longer there, or is another file now, may be "
            "the only copy of them: the copy stays until KYV250 saves the file that was cut whole "
            "again (should you have moved it), or until you delete it.");
    if (any(Kind::Away, false))
        head += QStringLiteral(
            " A save whose folder is not there now cannot be looked at: its record is kept, and "
            "named at every start, until the folder is back.");
    QStringList lines{head + QStringLiteral(" The files:")};
    for (const InterruptedSave& k : found) lines << told_of(k).line;
    msgbox(lines.join(line_end()), Buttons::Ok, Icon::Exclamation);
}

}  // namespace

void tidy_interrupted_saves() {
    tell_interrupted_saves();
}

std::unique_ptr<MemTab> start_main_window() {
    // A write past the size the process may write fails like any other
    // write, and the file's old contents are put back, instead of the
    // program ending in the middle of it.
    ignore_file_size_signal();
    // The folder for the settings and files, made and seeded on the first
    // start. Without it the program still runs, but keeps nothing.
    tell_program_folder_problems(prepare_program_folder());
    tidy_interrupted_saves();
    auto window = std::make_unique<MemTab>();
    if (!window->load()) return nullptr;
    if (window->starts_maximised()) {
        window->showMaximized();
    } else {
        window->show();
    }
    return window;
}

}  // namespace kyv
