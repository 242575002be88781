#include "support/scripted_ui.h"

#include <gtest/gtest.h>

namespace kyv::test {

namespace {
// The switch covers every enumerator; the return after it is reached only by a value outside the
// enum.
const char* kind_name(Prompt::Kind k) {
    switch (k) {
        case Prompt::Kind::Message: return "message box";
        case Prompt::Kind::Input: return "input box";
        case Prompt::Kind::File: return "file dialog";
        case Prompt::Kind::Folder: return "folder picker";
        case Prompt::Kind::Modal: return "modal window";
        case Prompt::Kind::Print: return "print dialog";
    }
    return "prompt";
}
}  // namespace

ScriptedUi::ScriptedUi() { set_ui(this); }

ScriptedUi::~ScriptedUi() {
    // No UI service is left installed afterwards. Only the first step left over is named, though
    // every step after it never came either.
    set_ui(nullptr);
    if (!script_.empty()) {
        ADD_FAILURE() << "scripted " << kind_name(script_.front().kind) << " \""
                      << script_.front().match.toStdString() << "\" never came";
    }
}

ScriptedUi& ScriptedUi::expect_message(const QString& text_part, Answer answer) {
    // The fields a message does not use keep their defaults: no text, filter index 1, no handler.
    script_.push_back(Step{Prompt::Kind::Message, text_part, answer, {}, 1, {}});
    return *this;
}

// A nullopt answer makes the input box behave as if it were cancelled.
ScriptedUi& ScriptedUi::expect_input(std::optional<QString> answer) {
    script_.push_back(Step{Prompt::Kind::Input, {}, Answer::Ok, std::move(answer), 1, {}});
    return *this;
}

// A nullopt path leaves the dialog's result as a cancel; `filter_index` is the filter reported as
// chosen.
ScriptedUi& ScriptedUi::expect_file(std::optional<QString> path, int filter_index) {
    script_.push_back(Step{Prompt::Kind::File, {}, Answer::Ok, std::move(path), filter_index, {}});
    return *this;
}

ScriptedUi& ScriptedUi::expect_folder(std::optional<QString> path) {
    script_.push_back(Step{Prompt::Kind::Folder, {}, Answer::Ok, std::move(path), 1, {}});
    return *this;
}

ScriptedUi& ScriptedUi::expect_modal(const QString& name, std::function<int(QDialog&)> handler) {
    script_.push_back(Step{Prompt::Kind::Modal, name, Answer::Ok, {}, 1, std::move(handler)});
    return *this;
}

ScriptedUi& ScriptedUi::expect_print_dialog(bool accept, std::function<void(QPrinter&)> choose) {
    // With a Cancel answer, print_dialog returns false before `choose` runs.
    Step step{Prompt::Kind::Print, {}, accept ? Answer::Ok : Answer::Cancel, {}, 1, {}, {}};
    step.printer_choice = std::move(choose);
    script_.push_back(std::move(step));
    return *this;
}

// Messages answered by the default answer are included too, since every prompt is recorded before
// the script is consulted.
QStringList ScriptedUi::messages() const {
    QStringList out;
    for (const Prompt& p : prompts) {
        if (p.kind == Prompt::Kind::Message) out << p.text;
    }
    return out;
}

std::optional<ScriptedUi::Step> ScriptedUi::next(Prompt::Kind kind, const QString& what) {
    // A step of another kind is not popped, so it stays at the front for a later prompt of its own
    // kind.
    if (script_.empty() || script_.front().kind != kind) {
        ADD_FAILURE() << "unexpected " << kind_name(kind) << ": \"" << what.toStdString() << "\"";
        return std::nullopt;
    }
    Step s = script_.front();
    script_.pop_front();
    return s;
}

Answer ScriptedUi::message(const Message& m) {
    const ModalScope modal;
    // As the real box does, while it is up.
    if (m.while_shown) m.while_shown();
    // The prompt is recorded first, so it appears in `prompts` even when it fails as unexpected.
    prompts.push_back(Prompt{Prompt::Kind::Message,
                             m.text,
                             message_title(m.title),
                             m.buttons,
                             m.icon,
                             {},
                             opening_answer(m),
                             m.details});
    // The default answer is used only when no message step is due. For example, with a file step
    // at the front and a default of Cancel, the message gets Cancel without a failure and the file
    // step stays in place.
    if (default_answer_ && (script_.empty() || script_.front().kind != Prompt::Kind::Message))
        return *default_answer_;
    const auto step = next(Prompt::Kind::Message, m.text);
    // An unscripted box is answered Ok if Ok is its only button, and Cancel otherwise.
    if (!step) return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    // A mismatch fails the test, but the step is still consumed and its answer returned.
    EXPECT_TRUE(m.text.contains(step->match))
        << "message \"" << m.text.toStdString() << "\" does not hold \""
        << step->match.toStdString() << "\"";
    return step->answer;
}

std::optional<QString> ScriptedUi::input(const QString& prompt, const QString& title,
                                         const QString&) {
    const ModalScope modal;
    prompts.push_back(Prompt{Prompt::Kind::Input, prompt, title, Buttons::OkCancel, Icon::None, {}});
    const auto step = next(Prompt::Kind::Input, prompt);
    if (!step) return std::nullopt;
    return step->text;
}

FileDialogResult ScriptedUi::file_dialog(const FileDialogRequest& request) {
    const ModalScope modal;
    prompts.push_back(
        Prompt{Prompt::Kind::File, request.title, request.title, Buttons::OkCancel, Icon::None, request});
    FileDialogResult r;
    // Failure output for an unexpected file dialog names the request's filter, not its title.
    const auto step = next(Prompt::Kind::File, request.filter);
    if (!step || !step->text) return r;
    r.cancelled = false;
    // The scripted path goes through the request's own name adjuster, just as a name typed into
    // the real dialog would.
    r.file_name = request.adjust_name ? request.adjust_name(*step->text) : *step->text;
    r.filter_index = step->filter_index;
    return r;
}

std::optional<QString> ScriptedUi::pick_folder(const QString& title, const QString&) {
    const ModalScope modal;
    prompts.push_back(Prompt{Prompt::Kind::Folder, title, title, Buttons::OkCancel, Icon::None, {}});
    const auto step = next(Prompt::Kind::Folder, title);
    if (!step) return std::nullopt;
    return step->text;
}

int ScriptedUi::show_modal(QDialog& dialog) {
    const ModalScope modal;
    prompts.push_back(Prompt{Prompt::Kind::Modal, dialog.objectName(), dialog.windowTitle(),
                             Buttons::Ok, Icon::None, {}});
    const auto step = next(Prompt::Kind::Modal, dialog.objectName());
    if (!step) return QDialog::Rejected;
    // A wrong dialog name fails the test but still runs the step's handler on that dialog.
    EXPECT_EQ(dialog.objectName().toStdString(), step->match.toStdString());
    return step->handler ? step->handler(dialog) : QDialog::Rejected;
}

bool ScriptedUi::print_dialog(QPrinter& printer) {
    const ModalScope modal;
    prompts.push_back(Prompt{Prompt::Kind::Print, QStringLiteral("Print Setup"),
                             QStringLiteral("Print Setup"), Buttons::OkCancel, Icon::None, {}});
    const auto step = next(Prompt::Kind::Print, QStringLiteral("Print Setup"));
    if (!step || step->answer != Answer::Ok) return false;
    // `choose` edits the printer before true is returned, so the program reads the settings the
    // test chose.
    if (step->printer_choice) step->printer_choice(printer);
    return true;
}

}  // namespace kyv::test
