#include "memory/cutsaves.h"

#include <QDir>
#include <algorithm>

#include "memory/helpers.h"
#include "platform/ui.h"

namespace kyv {

namespace {

using Kind = InterruptedSave::Kind;
using Now = InterruptedSave::Now;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Whether `k` is a copy of old contents the user may delete from here.
bool deletable(const InterruptedSave& k) {
    return k.kind == Kind::KeptCopy && !k.copy.isEmpty() && !k.record.isEmpty();
}

// What the start says of one thing a cut-off save left: a whole message
// when it is the only one, a line of the list otherwise.
struct Told {
    QString alone;  // the message when it is the only one
    QString line;   // its line in a list
};

Told told_of(const InterruptedSave& k) {
    const QString file = shown(k.file);
    const QString copy = shown(k.copy);
    const QString crlf = line_end();
    // The file's other names that lead to it: each on a line of its own in
    // the message, after the file in a list.
    QStringList others;
    for (const QString& name : k.names) others << shown(name);
    const QString also_named =
        others.isEmpty()
            ? QString()
            : crlf + QStringLiteral("The same file also has these names:") + crlf +
                  others.join(crlf);
    const QString listed =
        others.isEmpty() ? file
                         : file + QStringLiteral(" (also ") + others.join(QStringLiteral(", ")) +
                               u')';
    const QString stays = QStringLiteral("The copy stays until you delete it; KYV250 names it at "
                                         "every start.");
    switch (k.kind) {
        case Kind::KeptCopy:
            if (k.now == Now::Cut)
                return {QStringLiteral(
                            "A save of %1 was interrupted; its old contents are kept as %2.")
                                .arg(file, copy) +
                            also_named + crlf +
                            QStringLiteral(
                                "The file may hold neither the old nor the new contents whole. "
                                "The copy stays until you delete it: KYV250 names the file and "
                                "the copy at every start and whenever either is opened, until "
                                "the file is saved whole again."),
                        QStringLiteral("%1: old contents kept as %2").arg(listed, copy)};
            if (k.now == Now::Gone)
                return {QStringLiteral("A save of %1 was interrupted, and the file is no longer "
                                       "there.")
                                .arg(file) +
                            crlf +
                            QStringLiteral("Its old contents are kept as %1. That may be the only "
                                           "copy of them. ")
                                .arg(copy) +
                            stays,
                        QStringLiteral("%1: no longer there; its old contents are kept as %2")
                            .arg(file, copy)};
            return {QStringLiteral("A save of %1 was interrupted, and another file stands under "
                                   "that name now.")
                            .arg(file) +
                        crlf +
                        QStringLiteral("The old contents of the file that was cut are kept as "
                                       "%1. It is not offered for the new file. ")
                            .arg(copy) +
                        stays,
                    QStringLiteral("%1: another file now; the old contents of the file that was "
                                   "cut are kept as %2")
                        .arg(file, copy)};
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
    // A save whose folder cannot be seen now: its record waits for it. A
    // folder that is there but cannot be entered is not called gone.
    const QString record = shown(k.record);
    QString alone, line;
    if (k.cannot_enter) {
        alone = QStringLiteral("A save to %1 was interrupted; its folder cannot be entered now. "
                               "The record is kept until it can be.")
                    .arg(file);
        line = QStringLiteral(
                   "%1: its folder cannot be entered now; the record is kept until it can be")
                   .arg(file);
    } else {
        alone = QStringLiteral("A save to %1 was interrupted; its folder is not there now. The "
                               "record is kept until it is.")
                    .arg(file);
        line = QStringLiteral("%1: its folder is not there now; the record is kept until it is")
                   .arg(file);
    }
    if (!copy.isEmpty()) {
        alone += crlf + QStringLiteral("Its old contents are kept as %1.").arg(copy);
        line += QStringLiteral("; its old contents are kept as %1").arg(copy);
    }
    alone += crlf + QStringLiteral("The record: %1").arg(record);
    return {alone, line};
}

// Deletes the kept copies of `copies` and names, in one message, those
// that could not be deleted, with why.
void delete_copies(const std::vector<const InterruptedSave*>& copies) {
    QStringList failed;
    for (const InterruptedSave* k : copies) {
        QString why;
        if (!delete_kept_copy(k->copy, k->record, &why)) failed << why;
    }
    if (failed.isEmpty()) return;
    msgbox((failed.size() == 1 ? QStringLiteral("The copy could not be deleted:")
                               : QStringLiteral("These copies could not be deleted:")) +
               line_end() + failed.join(line_end()),
           Buttons::Ok, Icon::Exclamation);
}

// Shows `text`; where `copies` holds kept copies, it asks whether to delete
// them (`question`), and deletes them on Yes.
void warn(const QString& text, const std::vector<const InterruptedSave*>& copies,
          const QString& question) {
    if (copies.empty()) {
        msgbox(text, Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (ask_before_change(text + line_end() + question, Buttons::YesNo, Icon::Exclamation) ==
        Answer::Yes)
        delete_copies(copies);
}

QString delete_question(std::size_t copies) {
    return copies == 1 ? QStringLiteral("Delete the copy now?")
                       : QStringLiteral("Delete the %1 copies of old contents now?").arg(copies);
}

// What is said when the kept copy of `k` is opened.
QString copy_opened_text(const InterruptedSave& k) {
    QString text = QStringLiteral("%1 is the copy of the old contents of %2 that KYV250 kept "
                                  "when a save of it was interrupted.")
                       .arg(shown(k.copy), shown(k.file));
    text += line_end();
    if (k.kind == Kind::Away) {
        return text + (k.cannot_enter ? QStringLiteral("That file's folder cannot be entered now.")
                                      : QStringLiteral("That file's folder is not there now.")) +
               QStringLiteral(" The copy stays until you delete it; KYV250 names it at every "
                              "start.");
    }
    switch (k.now) {
        case Now::Cut:
            text += QStringLiteral("That file may hold neither the old nor the new contents "
                                   "whole. The copy stays until you delete it: KYV250 names the "
                                   "file and the copy at every start until the file is saved "
                                   "whole again.");
            break;
        case Now::Gone:
            text += QStringLiteral("That file is no longer there. The copy stays until you delete "
                                   "it; KYV250 names it at every start.");
            break;
        default:
            text += QStringLiteral("Another file stands under that name now. The copy stays until "
                                   "you delete it; KYV250 names it at every start.");
            break;
    }
    return text;
}

}  // namespace

void tell_interrupted_saves(const std::vector<InterruptedSave>& found) {
    if (found.empty()) return;
    std::vector<const InterruptedSave*> copies;
    for (const InterruptedSave& k : found) {
        if (deletable(k)) copies.push_back(&k);
    }
    if (found.size() == 1) {
        warn(told_of(found[0]).alone, copies, delete_question(1));
        return;
    }
    const auto any = [&](auto&& which) { return std::any_of(found.begin(), found.end(), which); };
    QString head = QStringLiteral("Saves of %1 files were interrupted.").arg(found.size());
    if (any([](const InterruptedSave& k) { return k.kind == Kind::KeptCopy && k.now == Now::Cut; }))
        head += QStringLiteral(
            " A file whose old contents are kept in a copy may hold neither the old nor the new "
            "contents whole. The copy stays until you delete it; KYV250 names it at every start "
            "until the file is saved whole again.");
    if (any([](const InterruptedSave& k) { return k.kind == Kind::Unplaced; }))
        head += QStringLiteral(
            " A file whose save is in another file did not get what was being saved, which is "
            "only in that other file. KYV250 never removes that file; it is named at every start "
            "until you delete or move it.");
    if (any([](const InterruptedSave& k) { return k.kind == Kind::KeptCopy && k.now != Now::Cut; }))
        head += QStringLiteral(
            " Old contents kept of a file that is no longer there, or is another file now, may be "
            "the only copy of them: the copy stays until you delete it.");
    if (any([](const InterruptedSave& k) { return k.kind == Kind::Away && !k.cannot_enter; }))
        head += QStringLiteral(
            " A save whose folder is not there now cannot be looked at: its record is kept, and "
            "named at every start, until the folder is back.");
    if (any([](const InterruptedSave& k) { return k.kind == Kind::Away && k.cannot_enter; }))
        head += QStringLiteral(
            " A save whose folder cannot be entered now cannot be looked at: its record is kept, "
            "and named at every start, until the folder can be entered.");
    // The question stays in sight above a long list.
    if (copies.size() == 1) {
        head += QStringLiteral(" Delete the copy of old contents listed? No keeps it.");
    } else if (copies.size() > 1) {
        head += QStringLiteral(" Delete the %1 copies of old contents listed? No keeps them.")
                    .arg(copies.size());
    }
    QStringList lines{head + QStringLiteral(" The files:")};
    for (const InterruptedSave& k : found) lines << told_of(k).line;
    const QString text = lines.join(line_end());
    if (copies.empty()) {
        msgbox(text, Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (ask_before_change(text, Buttons::YesNo, Icon::Exclamation) == Answer::Yes)
        delete_copies(copies);
}

void tell_cut_file_opened(const QString& path) {
    for (const KnownCut& known : cut_saves_of(path)) {
        const InterruptedSave& k = known.save;
        if (known.is_copy) {
            msgbox(copy_opened_text(k), Buttons::Ok, Icon::Exclamation);
        } else {
            warn(told_of(k).alone, {&k}, delete_question(1));
        }
    }
}

void ask_about_saved_copies() {
    for (const SavedCopy& s : take_saved_copies()) {
        const QString file = shown(s.file), copy = shown(s.copy);
        if (s.kind == SavedCopy::Kind::CopySavedOver) {
            msgbox(QStringLiteral("%1, the copy of the old contents of %2 that KYV250 kept when a "
                                  "save of it was interrupted, now holds the table you saved.")
                           .arg(copy, file) +
                       line_end() +
                       QStringLiteral("It stays the kept copy of that file: KYV250 names both at "
                                      "every start until the file is saved whole again, and the "
                                      "copy stays until you delete it."),
                   Buttons::Ok, Icon::Exclamation);
            continue;
        }
        const Answer answer = ask_before_change(
            QStringLiteral("%1 is saved whole again. The copy of its old contents that an "
                           "interrupted save had kept is still there:")
                    .arg(file) +
                line_end() + copy + line_end() +
                QStringLiteral("Delete the copy? If you keep it, KYV250 names it no more."),
            Buttons::YesNo, Icon::Question);
        if (answer != Answer::Yes) {
            release_kept_copy(s.record);
            continue;
        }
        QString why;
        if (!delete_kept_copy(s.copy, s.record, &why))
            msgbox(QStringLiteral("The copy could not be deleted:") + line_end() + why,
                   Buttons::Ok, Icon::Exclamation);
    }
}

}  // namespace kyv
