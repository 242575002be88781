// The one way the program talks to the user through modal windows: message
// boxes, input boxes, the open/save file dialogs, the folder picker, modal
// display of the program's own dialogs, the beep and the hourglass pointer.
//
// The program installs `QtUi`; tests install a scripted responder that
// records every prompt and answers from a script, so no test ever blocks on
// a real modal window.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QPrinter;

namespace kyv {

inline constexpr const char* kAppTitle = "KYV250";

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
    QString text;   // line breaks are CR LF
    QString title;  // the application title when left empty
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // Yes (or OK) replaces, deletes or sends data. The box then opens with
    // the focus and the default on the answer that changes nothing
    // (`harmless_answer`): a key pressed twice, or a press that arrives
    // after the box has appeared, answers that. Escape answers it as well.
    bool yes_changes_data = false;
    // A longer text the box keeps in a part of its own that the user opens
    // ("Show Details..."); line breaks are CR LF. Empty: no such part.
    QString details{};
    // Runs once the box holds the keyboard (the caller's window is then not
    // the active one), and at the latest as the box closes: what the caller
    // does there to its window (the focus it moves to the control the user
    // goes on with, the controls it locks) changes the window without a
    // word, and the focus is heard moving once, where it ends, when the box
    // has closed.
    std::function<void()> while_shown{};
};

// The answer that changes nothing: OK where it is the only button, No to a
// Yes/No question, Cancel where there is a Cancel (No goes on as Yes does
// when it only skips a step before the change, as "Save data?" does).
Answer harmless_answer(Buttons buttons);
// The answer a box opens on, with the focus and the default: its first
// button, or the harmless answer when Yes changes data.
Answer opening_answer(const Message& m);
// The button of Qt's message boxes (its QMessageBox::StandardButton) that
// gives the answer `a`.
int message_box_button(Answer a);

// The flags of the file dialogs, as the program sets them.
namespace dlgflag {
inline constexpr int kOverwritePrompt = 2;
inline constexpr int kHideReadOnly = 4;
inline constexpr int kFileMustExist = 4096;
inline constexpr int kMainWindow = kOverwritePrompt | kHideReadOnly | kFileMustExist;  // 4102
}  // namespace dlgflag

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // Pairs of description and pattern separated by "|", e.g.
    // "Bank Files|*.mem|All Files|*.*".
    QString filter;
    int filter_index = 1;
    QString initial_dir;
    QString file_name;
    int flags = dlgflag::kMainWindow;
    // For a Save dialog: turns the name the user chose into the name the file
    // gets (for example with an extension added); the overwrite question asks
    // about that name. None: the name as chosen.
    std::function<QString(const QString&)> adjust_name;
};

struct FileDialogResult {
    bool cancelled = true;
    QString file_name;  // the full path of the chosen file
    int filter_index = 1;
};

class UiService {
public:
    virtual ~UiService() = default;
    virtual Answer message(const Message& m) = 0;
    // No value when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& default_text) = 0;
    virtual FileDialogResult file_dialog(const FileDialogRequest& request) = 0;
    // No value when the user cancels.
    virtual std::optional<QString> pick_folder(const QString& title, const QString& start) = 0;
    // Shows one of the program's dialogs modally; the dialog's result code.
    virtual int show_modal(QDialog& dialog) = 0;
    // The system's print dialog for `printer`: true when the user confirmed,
    // and `printer` then holds the printer and settings chosen.
    virtual bool print_dialog(QPrinter& printer) = 0;
    virtual void beep() = 0;
    // The hourglass pointer on (true) or back to the default (false).
    virtual void set_busy(bool busy) = 0;
};

// The service in use.
UiService& ui();
// Installs `service` (not owned); nullptr restores the real one.
void set_ui(UiService* service);

// How many modal windows (message boxes, input boxes, file and folder
// dialogs, the program's modal dialogs) are open at this moment. Every UI
// service counts the windows it shows with a `ModalScope`; timers that must
// not act over a dialog's unfinished work ask `modal_window_open()`.
int modal_depth();
bool modal_window_open();
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Shorthand for ui().message().
Answer msgbox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = {});
// A question whose Yes (or OK) replaces, deletes or sends data: as msgbox,
// opening on the answer that changes nothing.
Answer ask_before_change(const QString& text, Buttons buttons, Icon icon = Icon::None,
                         const QString& title = {});

// The title a message box shows for `title`.
QString message_title(const QString& title);

// Qt's filter string ("Bank Files (*.mem);;All Files (*)") for a filter of
// description and pattern pairs separated by "|".
QString qt_filter(const QString& filter);

// The name an export's Save dialog gives a file chosen as `name`: the name
// itself when its file name has an extension ("ids.csv", "ids.txt"),
// else with `extension` (".CSV") added ("ids" gives "ids.CSV"; a dot in a
// folder's name does not count). The dialog of an export offers no name of
// its own (never a pattern such as "*.csv", to which a typed name would be
// added): its filter carries the pattern.
QString name_with_extension(const QString& name, const QString& extension);

// The real service over Qt's dialogs. When one of its modal windows closes,
// the focus goes back to the control that had it when the window opened, in
// its window made active again (where the caller moves it on from there).
class QtUi : public UiService {
public:
    Answer message(const Message& m) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& default_text) override;
    FileDialogResult file_dialog(const FileDialogRequest& request) override;
    std::optional<QString> pick_folder(const QString& title, const QString& start) override;
    int show_modal(QDialog& dialog) override;
    bool print_dialog(QPrinter& printer) override;
    void beep() override;
    void set_busy(bool busy) override;

private:
    bool busy_ = false;
};

}  // namespace kyv
