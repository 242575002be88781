// A UI service for tests: records every prompt and answers from a script.
// A prompt that the script does not expect fails the test (and gets a
// harmless answer), so no test ever waits on a real modal window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui.h"

namespace kyv::test {

struct Prompt {
    enum class Kind { Message, Input, File, Folder, Modal, Print };
    Kind kind;
    QString text;  // message text, input prompt, dialog title or window name
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    FileDialogRequest file;  // for file dialogs
    // For a message: the answer it opens on, with the focus and the default
    // (Enter and Space give it).
    Answer opens_on = Answer::Ok;
    // For a message: the part the user opens with "Show Details...".
    QString details{};
};

class ScriptedUi : public UiService {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    // ---- the script, answered in order
    // The next message must contain `text_part`; it is answered `answer`.
    ScriptedUi& expect_message(const QString& text_part, Answer answer = Answer::Ok);
    // The next input box gets `answer` (no value: the user cancels).
    ScriptedUi& expect_input(std::optional<QString> answer);
    // The next file dialog gets `path` (no value: cancelled).
    ScriptedUi& expect_file(std::optional<QString> path, int filter_index = 1);
    ScriptedUi& expect_folder(std::optional<QString> path);
    // The next modal window must have objectName `name`; `handler` acts on it
    // and gives its result code.
    ScriptedUi& expect_modal(const QString& name, std::function<int(QDialog&)> handler);
    // The next print dialog is confirmed (`accept`) or cancelled; `choose`
    // acts on the printer as the user's choice would.
    ScriptedUi& expect_print_dialog(bool accept, std::function<void(QPrinter&)> choose = {});

    // Answers every message with `answer` from now on, without a script.
    void answer_all_messages(Answer answer) { default_answer_ = answer; }

    // ---- what happened
    std::vector<Prompt> prompts;
    int beeps = 0;
    bool busy = false;
    QStringList messages() const;
    bool script_done() const { return script_.empty(); }

    // ---- UiService
    Answer message(const Message& m) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& default_text) override;
    FileDialogResult file_dialog(const FileDialogRequest& request) override;
    std::optional<QString> pick_folder(const QString& title, const QString& start) override;
    int show_modal(QDialog& dialog) override;
    bool print_dialog(QPrinter& printer) override;
    void beep() override { ++beeps; }
    void set_busy(bool b) override { busy = b; }

private:
    struct Step {
        Prompt::Kind kind;
        QString match;
        Answer answer = Answer::Ok;
        std::optional<QString> text;
        int filter_index = 1;
        std::function<int(QDialog&)> handler;
        std::function<void(QPrinter&)> printer_choice = {};
    };
    std::optional<Step> next(Prompt::Kind kind, const QString& what);
    std::deque<Step> script_;
    std::optional<Answer> default_answer_;
};

}  // namespace kyv::test
