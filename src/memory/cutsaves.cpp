/*
 * Builds and shows the messages that tell the user what interrupted saves left behind, and offers
 * to delete copies of old contents the program kept. told_of turns one InterruptedSave into both a
 * whole message and a one-line list entry, passing KeptCopy items to kept_copy_told.
 * tell_interrupted_saves shows the single message or a summary head with one line per item, then
 * asks about the items that pass deletable and releases those that pass released.
 * tell_cut_file_opened does the same when a file is opened. ask_before_saving_over_copy adds
 * approved copies to a static list that ask_about_saved_copies empties after a save, so a copy
 * approved before the save gets no second message.
 */
#include "memory/cutsaves.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <utility>

#include "memory/helpers.h"
#include "platform/ui.h"

namespace kyv {

namespace {

using Kind = InterruptedSave::Kind;
using Now = InterruptedSave::Now;

// Used only to display paths. Comparisons elsewhere use QFileInfo::absoluteFilePath, not this
// form.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Whether `k` is a copy of old contents the user may delete from here: not
// one a name of the user's leads to, nor one that holds a table the user
// saved over it.
bool deletable(const InterruptedSave& k) {
    // Both copy and record must be non-empty because delete_kept_copy needs both. A kept copy that
    // holds a table the user saved, or that a name of the user's leads to, is never offered for
    // deletion.
    return k.kind == Kind::KeptCopy && !k.copy.isEmpty() && !k.record.isEmpty() &&
           !k.saved_over && k.to_leftover.isEmpty();
}

// Whether `k` is a copy the user has saved a table over whose file is not
// the one that was cut any more: the start tells so once and lets it go
// as the user's own file.
bool released(const InterruptedSave& k) {
    // The record must be non-empty because release_kept_copy takes it. Every state other than Cut
    // counts, so a copy whose file is gone, replaced or changed is let go once it holds a saved
    // table.
    return k.kind == Kind::KeptCopy && k.saved_over && k.now != Now::Cut && !k.record.isEmpty();
}

// The names in `names`, shown, joined by ", ".
QString joined(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << shown(n);
    return out.join(QStringLiteral(", "));
}

// "f.mem leads" or "f.mem, g.mem lead".
QString lead(const QStringList& names) {
    // With one name the verb is singular, e.g. {"f.mem"} gives "f.mem leads". An empty list would
    // give " lead", but every caller checks for empty first.
    return joined(names) + (names.size() == 1 ? QStringLiteral(" leads") : QStringLiteral(" lead"));
}

// The names of `k`'s file that lead to its kept copy or temporary file,
// other than the file's own name where that is said apart.
QStringList other_leads(const InterruptedSave& k) {
    QStringList out = k.to_leftover;
    // In the ToLeftover case the head already says the file's own name leads to the copy, so that
    // name is dropped here to avoid saying it twice. removeAll drops every duplicate of it too.
    if (k.now == Now::ToLeftover) out.removeAll(k.file);
    return out;
}

// What the start says of one thing a cut-off save left: a whole message
// when it is the only one, a line of the list otherwise.
struct Told {
    QString alone;  // the message when it is the only one
    QString line;   // its line in a list
};

// The file's other names that lead to it: each on a line of its own in a
// message (`also_named`), after the file in a list's line (`listed`).
struct OtherNames {
    QString also_named, listed;
};
// With no other names, also_named stays empty and listed is just the file. For example, file
// "a.mem" with names {"b.mem"} gives listed "a.mem (also b.mem)" and also_named as a line break,
// the heading and "b.mem".
OtherNames other_names(const InterruptedSave& k) {
    const QString crlf = line_end();
    QStringList others;
    for (const QString& name : k.names) others << shown(name);
    if (others.isEmpty()) return {QString(), shown(k.file)};
    return {crlf + QStringLiteral("The same file also has these names:") + crlf +
                others.join(crlf),
            shown(k.file) + QStringLiteral(" (also ") + others.join(QStringLiteral(", ")) + u')'};
}

// Splits first on whether the cut file still stands under its name (Now::Cut), then on saved_over.
// In the other states the head is chosen by now, and the rest depends on saved_over, then
// ToLeftover, then Gone, and otherwise another file.
Told kept_copy_told(const InterruptedSave& k) {
    const QString file = shown(k.file);
    const QString copy = shown(k.copy);
    const QString crlf = line_end();
    const auto [also_named, file_listed] = other_names(k);
    // When the file was found under a new name, the list line starts with the old one, e.g.
    // "old.mem, now a.mem (also b.mem)".
    const QString listed =
        k.was.isEmpty() ? file_listed : shown(k.was) + QStringLiteral(", now ") + file_listed;
    // Names of the user's that lead to the copy itself.
    const QStringList leads = other_leads(k);
    // leads_alone starts on a new line of the whole message, while leads_line is appended to the
    // list line after "; ". Both are empty when no name leads to the copy.
    const QString leads_alone =
        leads.isEmpty() ? QString() : crlf + lead(leads) + QStringLiteral(" to the copy now.");
    const QString leads_line =
        leads.isEmpty() ? QString() : QStringLiteral("; ") + lead(leads) + QStringLiteral(" to it");
    const QString stays = QStringLiteral("The copy stays until you delete it; KYV250 names it at "
                                         "every start.");
    const QString saved_there =
        QStringLiteral("%1, where KYV250 kept its old contents, holds a table you saved there since")
            .arg(copy);
    // The file is still the one that was cut, so both the file and the copy go on being named
    // until the file is saved whole.
    if (k.now == Now::Cut) {
        const QString head =
            k.was.isEmpty()
                ? QStringLiteral("A save of %1 was interrupted; ").arg(file)
                : QStringLiteral("A save of %1 was interrupted; that file is now %2, and ")
                      .arg(shown(k.was), file);
        const QString mixed = QStringLiteral(
            "The file may hold neither the old nor the new contents whole. ");
        // Here the copy holds the user's table, so the message says nothing about keeping or
        // deleting it, only that the file is named until it is saved whole.
        if (k.saved_over)
            return {head + saved_there + u'.' + also_named + leads_alone + crlf + mixed +
                        QStringLiteral("KYV250 names it at every start and whenever it is "
                                       "opened, until it is saved whole again."),
                    QStringLiteral("%1: the copy %2 holds a table you saved there since")
                            .arg(listed, copy) +
                        leads_line};
        // Both choices end with "names" so that the literal appended after also_named and the
        // mixed sentence completes the sentence: "... names the file and the copy at every start
        // ...".
        const QString keeps =
            leads.isEmpty()
                ? QStringLiteral("The copy stays until you delete it: KYV250 names")
                : QStringLiteral("KYV250 keeps the copy while a name of yours leads to it, and "
                                 "names");
        return {head + QStringLiteral("its old contents are kept as %1.").arg(copy) + also_named +
                    leads_alone + crlf + mixed + keeps +
                    QStringLiteral(" the file and the copy at every start and whenever either "
                                   "is opened, until the file is saved whole again."),
                QStringLiteral("%1: old contents kept as %2").arg(listed, copy) + leads_line};
    }
    // The file that was cut is found nowhere: said as what stands under its
    // name now.
    QString head, line_now;
    // default covers every state other than Gone and ToLeftover (Cut has already returned) and
    // describes it as another file under the name.
    switch (k.now) {
        case Now::Gone:
            head = QStringLiteral("A save of %1 was interrupted, and the file is no longer "
                                  "there.")
                       .arg(file);
            line_now = QStringLiteral("no longer there");
            break;
        case Now::ToLeftover:
            head = QStringLiteral("A save of %1 was interrupted, and %1 now leads to %2, where "
                                  "KYV250 kept its old contents; the file that was cut is not "
                                  "found under the names KYV250 knows.")
                       .arg(file, copy);
            line_now = QStringLiteral("leads to the copy %1 now").arg(copy);
            break;
        default:
            head = QStringLiteral("A save of %1 was interrupted, and another file stands under "
                                  "that name now.")
                       .arg(file);
            line_now = QStringLiteral("another file now");
            break;
    }
    // Matches released: this text is shown once, and tell_interrupted_saves then releases the
    // record after the message.
    if (k.saved_over) {
        // Told once: from then on it is the user's file.
        return {head + leads_alone + crlf + saved_there +
                    QStringLiteral(". It is left as your file, and KYV250 names it no more."),
                QStringLiteral("%1: %2; the copy %3 holds a table you saved there since and is "
                               "left as your file")
                        .arg(file, line_now, copy) +
                    leads_line};
    }
    // No leads_alone sentence about deletion: while the file's name leads to the copy, the copy is
    // kept until the user moves or deletes it.
    if (k.now == Now::ToLeftover)
        return {head + leads_alone + crlf +
                    QStringLiteral("KYV250 keeps the copy while a name of yours leads to it; it "
                                   "names it at every start until you move or delete it."),
                QStringLiteral("%1: %2").arg(file, line_now) + leads_line};
    // Here the copy may be the only trace of the old contents, so the text says so before saying
    // how long it stays.
    if (k.now == Now::Gone)
        return {head + crlf +
                    QStringLiteral("Its old contents are kept as %1. That may be the only copy "
                                   "of them. ")
                        .arg(copy) +
                    (leads.isEmpty() ? stays
                                     : lead(leads) + QStringLiteral(
                                                         " to the copy now; KYV250 keeps it "
                                                         "while a name of yours leads to it, and "
                                                         "names it at every start.")),
                QStringLiteral("%1: no longer there; its old contents are kept as %2")
                        .arg(file, copy) +
                    leads_line};
    // Reached for every remaining state: another file holds the name, and the copy is not offered
    // as that file's old contents.
    return {head + crlf +
                QStringLiteral("The old contents of the file that was cut are kept as %1. It is "
                               "not offered for the new file. ")
                    .arg(copy) +
                (leads.isEmpty() ? stays
                                 : lead(leads) + QStringLiteral(
                                                     " to the copy now; KYV250 keeps it while a "
                                                     "name of yours leads to it, and names it at "
                                                     "every start.")),
            QStringLiteral("%1: another file now; the old contents of the file that was cut are "
                           "kept as %2")
                    .arg(file, copy) +
                leads_line};
}

// KeptCopy goes to kept_copy_told. Away leaves the switch through break and is described after it.
// Every other kind returns inside the switch.
Told told_of(const InterruptedSave& k) {
    const QString file = shown(k.file);
    const QString copy = shown(k.copy);
    const QString crlf = line_end();
    const auto [also_named, listed] = other_names(k);
    switch (k.kind) {
        case Kind::KeptCopy:
            return kept_copy_told(k);
        case Kind::Unplaced: {
            // What stands under the file's name now, as it is.
            QString now, now_line;
            // Each Now value is listed for Unplaced, so both now and now_line are always set
            // before they are used.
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
                case Now::ToLeftover:
                    now = QStringLiteral("%1 leads to that file now.").arg(file);
                    now_line = QStringLiteral("%1 leads to it now").arg(file);
                    break;
                case Now::Changed:
                case Now::Cut:
                case Now::Replaced:
                case Now::Unknown:
                    now = QStringLiteral("The file has been changed since the save.");
                    now_line = QStringLiteral("the file has been changed since");
                    break;
            }
            const QStringList leads = other_leads(k);
            // Other names that lead to the file holding the save are added to both texts, after
            // the state sentence.
            if (!leads.isEmpty()) {
                now += u' ' + lead(leads) + QStringLiteral(" to that file now.");
                now_line += QStringLiteral("; ") + lead(leads) + QStringLiteral(" to it");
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
        // PartWritten means the user's file was not touched; copy names the partly written file,
        // which is left for the user to delete.
        case Kind::PartWritten:
            return {QStringLiteral("A save of %1 was interrupted before it touched the file, "
                                   "while it wrote %2, which holds only part of what it was to "
                                   "hold.")
                            .arg(file, copy) +
                        crlf +
                        QStringLiteral("On this disk KYV250 cannot prove that file its own, so "
                                       "it does not delete it: it names it at every start until "
                                       "you delete it."),
                    QStringLiteral("%1: not touched; %2 holds part of what the save wrote and is "
                                   "left for you to delete")
                        .arg(file, copy)};
        // Here file is the record file the program cannot read, and why is the read error shown
        // after it. No copy is named.
        case Kind::Unreadable:
            return {QStringLiteral("KYV250 cannot read %1, which it keeps to find what its saves "
                                   "leave: %2")
                            .arg(file, k.why) +
                        crlf +
                        QStringLiteral("What the saves it notes may have left cannot be looked "
                                       "at. KYV250 leaves it as it is and names it at every start "
                                       "while it cannot be read."),
                    QStringLiteral("%1: cannot be read: %2").arg(file, k.why)};
        case Kind::Away:
            break;
    }
    // A save whose folder cannot be seen now: its record waits for it. A
    // folder that is there but cannot be entered is not called gone.
    const QString record = shown(k.record);
    QString alone, line;
    // A folder that exists but cannot be entered gets its own wording, so it is not reported as
    // missing.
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
    // An empty copy means no old contents were kept, so neither text gets a copy sentence.
    if (!copy.isEmpty()) {
        if (k.saved_over) {
            alone += crlf + QStringLiteral("KYV250 kept its old contents in %1, which holds a "
                                           "table you saved there since.")
                                .arg(copy);
            line += QStringLiteral("; the copy %1 holds a table you saved there since").arg(copy);
        } else {
            alone += crlf + QStringLiteral("Its old contents are kept as %1.").arg(copy);
            line += QStringLiteral("; its old contents are kept as %1").arg(copy);
        }
    }
    alone += crlf + QStringLiteral("The record: %1").arg(record);
    return {alone, line};
}

// Deletes the kept copies of `copies` and names, in one message, those
// that could not be deleted, with why.
void delete_copies(const std::vector<const InterruptedSave*>& copies) {
    // Every copy is tried, even after a failure. The reasons are collected so that all failures
    // are reported in one box, with singular or plural wording by count.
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
    // With nothing to delete, the text is shown with only an OK button. Otherwise the question is
    // added on its own line and a Yes answer deletes every copy given.
    if (copies.empty()) {
        msgbox(text, Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (ask_before_change(text + line_end() + question, Buttons::YesNo, Icon::Exclamation) ==
        Answer::Yes)
        delete_copies(copies);
}

// For example, 3 gives "Delete the 3 copies of old contents now?". The callers shown here pass
// only 1.
QString delete_question(std::size_t copies) {
    return copies == 1 ? QStringLiteral("Delete the copy now?")
                       : QStringLiteral("Delete the %1 copies of old contents now?").arg(copies);
}

// The file that `k`'s save was cut in: its name, and where it is now when
// it was found under another.
QString cut_file_name(const InterruptedSave& k) {
    // For example, was "a.mem" and file "b.mem" give "a.mem (now b.mem)".
    if (k.was.isEmpty()) return shown(k.file);
    return QStringLiteral("%1 (now %2)").arg(shown(k.was), shown(k.file));
}

// What is said when the kept copy of `k` is opened by `opened`, or is to be
// saved over (`intro` only: who keeps it and what it holds).
QString copy_intro(const InterruptedSave& k, const QString& opened) {
    QString text;
    // Absolute paths are compared so that opening the copy under its own name adds no "leads to"
    // line. An empty opened also skips it.
    if (!opened.isEmpty() && QFileInfo(opened).absoluteFilePath() != QFileInfo(k.copy).absoluteFilePath())
        text = QStringLiteral("%1 leads to %2.").arg(shown(opened), shown(k.copy)) + line_end();
    if (k.saved_over)
        return text + QStringLiteral("%1 is where KYV250 kept the old contents of %2 when a save "
                                     "of it was interrupted; it holds a table you saved there "
                                     "since.")
                          .arg(shown(k.copy), cut_file_name(k));
    return text + QStringLiteral("%1 is the copy of the old contents of %2 that KYV250 kept when "
                                 "a save of it was interrupted.")
                      .arg(shown(k.copy), cut_file_name(k));
}

// stays is empty for a copy that holds a saved table, since that copy is no longer said to be
// kept. Otherwise its wording depends on whether a name leads to the copy.
QString copy_opened_text(const InterruptedSave& k, const QString& opened) {
    QString text = copy_intro(k, opened) + line_end();
    const QString stays =
        k.saved_over ? QString()
        : k.to_leftover.isEmpty()
            ? QStringLiteral(" The copy stays until you delete it; KYV250 names it at every start.")
            : QStringLiteral(" KYV250 keeps the copy while a name of yours leads to it; it names "
                             "it at every start until you move or delete it.");
    // Away is checked before now because the folder of the file cannot be seen, so its state
    // cannot be described.
    if (k.kind == Kind::Away) {
        return text + (k.cannot_enter ? QStringLiteral("That file's folder cannot be entered now.")
                                      : QStringLiteral("That file's folder is not there now.")) +
               stays;
    }
    switch (k.now) {
        // While the file is still the cut one, the text says the file is named until it is saved
        // whole, with wording chosen by saved_over and then by whether a name leads to the copy.
        case Now::Cut:
            text += QStringLiteral("That file may hold neither the old nor the new contents "
                                   "whole. ");
            if (k.saved_over) {
                text += QStringLiteral("KYV250 names it at every start until it is saved whole "
                                       "again.");
            } else if (k.to_leftover.isEmpty()) {
                text += QStringLiteral("The copy stays until you delete it: KYV250 names the "
                                       "file and the copy at every start until the file is saved "
                                       "whole again.");
            } else {
                text += QStringLiteral("KYV250 keeps the copy while a name of yours leads to it, "
                                       "and names the file and the copy at every start until the "
                                       "file is saved whole again.");
            }
            break;
        case Now::Gone:
            text += QStringLiteral("That file is no longer there.") + stays;
            break;
        case Now::ToLeftover:
            text += QStringLiteral("That file is not found under the names KYV250 knows, and %1 "
                                   "leads to this copy now.")
                        .arg(shown(k.file)) +
                    stays;
            break;
        default:
            text += QStringLiteral("Another file stands under that name now.") + stays;
            break;
    }
    return text;
}

// The copies the user agreed to save over (`ask_before_saving_over_copy`),
// which the save names no more.
QStringList& approved_copies() {
    // A function-local static shared by the save path. It is filled with absolute paths by
    // ask_before_saving_over_copy and emptied with std::exchange by ask_about_saved_copies.
    static QStringList copies;
    return copies;
}

}  // namespace

// Shows nothing when found is empty. One item gets its whole message; several get a summary head
// and one line each. In both cases a single question covers every deletable copy.
void tell_interrupted_saves(const std::vector<InterruptedSave>& found) {
    if (found.empty()) return;
    std::vector<const InterruptedSave*> copies;
    for (const InterruptedSave& k : found) {
        // These pointers point into found, which outlives every use of them in this call.
        if (deletable(k)) copies.push_back(&k);
    }
    // Copies the user saved over whose file is not the one cut any more are
    // the user's own from now on: told once, then let go.
    const auto let_go = [&] {
        for (const InterruptedSave& k : found) {
            if (released(k)) release_kept_copy(k.record);
        }
    };
    // One item: its whole message, with the question added only when its copy is deletable.
    if (found.size() == 1) {
        warn(told_of(found[0]).alone, copies, delete_question(1));
        let_go();
        return;
    }
    const auto any = [&](auto&& which) { return std::any_of(found.begin(), found.end(), which); };
    // saves counts every item except Unreadable ones. For example, three items with one Unreadable
    // give "Saves of 2 files were interrupted." followed by the single unreadable-file sentence.
    const auto saves = std::count_if(found.begin(), found.end(), [](const InterruptedSave& k) {
        return k.kind != Kind::Unreadable;
    });
    const auto unreadable = static_cast<qsizetype>(found.size()) - saves;
    // When every item is unreadable, saves is 0 and the head starts directly with the unreadable
    // sentence.
    QString head = saves == 1   ? QStringLiteral("A save was interrupted.")
                   : saves > 1 ? QStringLiteral("Saves of %1 files were interrupted.").arg(saves)
                               : QString();
    if (unreadable > 0) {
        if (!head.isEmpty()) head += u' ';
        head += unreadable == 1
                    ? QStringLiteral("A file KYV250 keeps to find what its saves leave cannot be "
                                     "read: what it notes cannot be looked at, and it is left as "
                                     "it is.")
                    : QStringLiteral("%1 files KYV250 keeps to find what its saves leave cannot "
                                     "be read: what they note cannot be looked at, and they are "
                                     "left as they are.")
                          .arg(unreadable);
    }
    // Each kind of item adds its general explanation once, however many items share it. Since
    // found has at least two items here, head is never empty, so the leading spaces always follow
    // text.
    if (any([](const InterruptedSave& k) {
            return k.kind == Kind::KeptCopy && k.now == Now::Cut && !k.saved_over;
        }))
        head += QStringLiteral(
            " A file whose old contents are kept in a copy may hold neither the old nor the new "
            "contents whole. The copy stays until you delete it; KYV250 names it at every start "
            "until the file is saved whole again.");
    if (any([](const InterruptedSave& k) {
            return k.kind == Kind::KeptCopy && k.now == Now::Cut && k.saved_over;
        }))
        head += QStringLiteral(
            " A file whose copy you have saved a table over may hold neither the old nor the new "
            "contents whole; KYV250 names it at every start until it is saved whole again.");
    if (any([](const InterruptedSave& k) { return k.kind == Kind::Unplaced; }))
        head += QStringLiteral(
            " A file whose save is in another file did not get what was being saved, which is "
            "only in that other file. KYV250 never removes that file; it is named at every start "
            "until you delete or move it.");
    if (any([](const InterruptedSave& k) {
            return k.kind == Kind::KeptCopy && k.now != Now::Cut && !k.saved_over;
        }))
        head += QStringLiteral(
            " Old contents kept of a file that is no longer there, or is another file now, may be "
            "the only copy of them: the copy stays until you delete it.");
    if (any(released))
        head += QStringLiteral(
            " A copy you have saved a table over whose file is no longer the one that was cut is "
            "left as your file, and KYV250 names it no more.");
    if (any([](const InterruptedSave& k) { return k.kind == Kind::PartWritten; }))
        head += QStringLiteral(
            " A file a save was writing before it touched its file holds only part of what it "
            "was to hold; on its disk KYV250 cannot prove it its own, so it names it at every "
            "start until you delete it.");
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
        // The count here matches the number of copies delete_copies will try if the user answers
        // Yes.
        head += QStringLiteral(" Delete the copy of old contents listed? No keeps it.");
    } else if (copies.size() > 1) {
        head += QStringLiteral(" Delete the %1 copies of old contents listed? No keeps them.")
                    .arg(copies.size());
    }
    // The head comes first, then the line of every item in found, in order, joined by line ends.
    QStringList lines{head + QStringLiteral(" The files:")};
    for (const InterruptedSave& k : found) lines << told_of(k).line;
    const QString text = lines.join(line_end());
    // With no deletable copies the list is shown only for information.
    if (copies.empty()) {
        msgbox(text, Buttons::Ok, Icon::Exclamation);
    } else if (ask_before_change(text, Buttons::YesNo, Icon::Exclamation) == Answer::Yes) {
        delete_copies(copies);
    }
    let_go();
}

// Each known cut save of path gets its own message. is_copy means path is the kept copy or leads
// to it, so the copy text is used with path named as the opened name.
void tell_cut_file_opened(const QString& path) {
    for (const KnownCut& known : cut_saves_of(path)) {
        const InterruptedSave& k = known.save;
        if (known.is_copy) {
            msgbox(copy_opened_text(k, path), Buttons::Ok, Icon::Exclamation);
        } else if (deletable(k)) {
            warn(told_of(k).alone, {&k}, delete_question(1));
        } else {
            warn(told_of(k).alone, {}, {});
        }
    }
}

// Returns true when the save may go ahead: when nothing is known at path, when the copy already
// holds a saved table, or when the user answers Yes. Returns false on No.
bool ask_before_saving_over_copy(const QString& path) {
    const std::optional<InterruptedSave> k = leftover_at(path);
    // A copy the user has saved a table over holds that table, not the
    // last whole copy of the old one.
    if (!k || k->saved_over) return true;
    QString intro;
    // An Unplaced leftover holds what was being saved rather than old contents, so it gets its own
    // introduction with the same "leads to" check as copy_intro.
    if (k->kind == Kind::Unplaced) {
        if (QFileInfo(path).absoluteFilePath() != QFileInfo(k->copy).absoluteFilePath())
            intro = QStringLiteral("%1 leads to %2.").arg(shown(path), shown(k->copy)) +
                    line_end();
        intro += QStringLiteral("%1 holds what a save of %2 was writing when it was "
                                "interrupted.")
                     .arg(shown(k->copy), shown(k->file));
    } else {
        intro = copy_intro(*k, path);
    }
    const Answer answer = ask_before_change(
        intro + line_end() +
            QStringLiteral("It may be the only whole copy of that table. Save over it?"),
        Buttons::YesNo, Icon::Exclamation);
    if (answer != Answer::Yes) return false;
    // Stored as an absolute path so ask_about_saved_copies can match it against the copy it
    // reports.
    approved_copies() << QFileInfo(k->copy).absoluteFilePath();
    return true;
}

// Takes and empties the approved list first, so approvals never carry over to a later save. Each
// copy from take_saved_copies then gets at most one message or question.
void ask_about_saved_copies() {
    QStringList approved = std::exchange(approved_copies(), {});
    for (const SavedCopy& s : take_saved_copies()) {
        const QString file = shown(s.file), copy = shown(s.copy);
        if (s.kind == SavedCopy::Kind::CopySavedOver) {
            // Asked before the save: said.
            if (approved.removeAll(QFileInfo(s.copy).absoluteFilePath()) > 0) continue;
            msgbox(QStringLiteral("%1, where KYV250 kept the old contents of %2 when a save of it "
                                  "was interrupted, now holds the table you saved: the old "
                                  "contents are no longer kept there.")
                       .arg(copy, file),
                   Buttons::Ok, Icon::Exclamation);
            continue;
        }
        // The copy holds a table of the user's, so its record is released without asking about
        // deletion.
        if (s.saved_over) {
            // It holds a table the user saved: the user's own file from now.
            release_kept_copy(s.record);
            msgbox(QStringLiteral("%1 is saved whole again. %2, where KYV250 had kept its old "
                                  "contents, holds a table you saved there since; it is left as "
                                  "your file, and KYV250 names it no more.")
                       .arg(file, copy),
                   Buttons::Ok, Icon::Information);
            continue;
        }
        const Answer answer = ask_before_change(
            QStringLiteral("%1 is saved whole again. The copy of its old contents that an "
                           "interrupted save had kept is still there:")
                    .arg(file) +
                line_end() + copy + line_end() +
                QStringLiteral("Delete the copy? If you keep it, KYV250 names it no more."),
            Buttons::YesNo, Icon::Question);
        // Keeping the copy releases its record, so the copy stays on disk but is named no more.
        if (answer != Answer::Yes) {
            release_kept_copy(s.record);
            continue;
        }
        QString why;
        // A failed delete is reported with its reason. Releasing the record on that path is left
        // to delete_kept_copy.
        if (!delete_kept_copy(s.copy, s.record, &why))
            msgbox(QStringLiteral("The copy could not be deleted:") + line_end() + why,
                   Buttons::Ok, Icon::Exclamation);
    }
}

}  // namespace kyv
