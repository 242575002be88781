#include "platform/ui.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace kyv {

namespace {
UiService* g_ui = nullptr;
int g_modal_depth = 0;

QtUi& real_ui() {
    static QtUi u;
    return u;
}

QString display_text(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A file dialog large enough to show its files whole: the columns of the
// detail view after the name as wide as what they show (a size, a type, a
// date and time in the user's form), also as the folder's files come in,
// with room beside them for a name of thirty characters, and as many lines
// as a list shows at a glance; the dialog grows for them as far as the
// screen leaves room.
class FittingFileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

  protected:
    void showEvent(QShowEvent* e) override {
        if (!view_) follow_columns();
        QFileDialog::showEvent(e);
        grow();
    }

  private:
    void follow_columns() {
        view_ = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view_) return;  // the desktop's own dialog sizes itself
        QHeaderView* header = view_->header();
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        connect(header, &QHeaderView::sectionResized, this, [this] { grow(); });
        resize(width(), std::max(height(), view_->fontMetrics().height() * 30));
    }
    void grow() {
        if (!view_) return;
        const QHeaderView* header = view_->header();
        int need = view_->fontMetrics().averageCharWidth() * 30;
        for (int c = 1; c < header->count(); ++c)
            if (!header->isSectionHidden(c)) need += header->sectionSize(c);
        const int short_by = need - view_->viewport()->width();
        if (short_by <= 0) return;
        QSize want(width() + short_by, height());
        if (const QScreen* s = screen()) want = want.boundedTo(s->availableGeometry().size());
        if (want.width() > width()) resize(want);
    }

    QPointer<QTreeView> view_;
};

// A file dialog that hands the chosen name to the request's `adjust_name`
// before it accepts, so that the overwrite question asks about the name the
// file will really get.
class AdjustingFileDialog : public FittingFileDialog {
  public:
    AdjustingFileDialog(const FileDialogRequest& request, const QString& filter)
        : FittingFileDialog(nullptr, request.title, request.initial_dir, filter),
          adjust_(request.adjust_name),
          confirm_(request.flags & dlgflag::kOverwritePrompt) {
        // A native dialog would accept without asking us.
        if (adjust_) setOption(QFileDialog::DontUseNativeDialog, true);
    }

    QString adjusted() const { return adjusted_; }

    void accept() override {
        const QStringList files = selectedFiles();
        if (!adjust_ || acceptMode() != AcceptSave || files.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        const QString chosen = files.first();
        const QString real = adjust_(chosen);
        if (real == chosen) {
            adjusted_ = chosen;
            QFileDialog::accept();
            return;
        }
        if (confirm_ && QFileInfo::exists(real)) {
            const auto answer = QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("%1 already exists.\nDo you want to replace it?")
                    .arg(QFileInfo(real).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes) return;
        }
        adjusted_ = real;
        QDialog::accept();
    }

  private:
    std::function<QString(const QString&)> adjust_;
    bool confirm_;
    QString adjusted_;
};

// A message box that stays on its screen. A box sizes itself to its text,
// whatever its length: a text taller than the screen (a long list) would
// put the box's buttons out of reach. Such a text keeps its first line in
// place and the rest goes into a part below it that scrolls, as tall as the
// screen leaves room for; the box is kept on the screen.
class ScreenMessageBox : public QMessageBox {
  protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        fit();
    }
    bool event(QEvent* e) override {
        const bool done = QMessageBox::event(e);
        // The box sizes itself again whenever its layout asks to.
        if (e->type() == QEvent::LayoutRequest && isVisible()) fit();
        return done;
    }

  private:
    void fit() {
        const QScreen* s = screen();
        if (!s) return;
        const QRect room = s->availableGeometry();
        const int over = frameGeometry().height() - room.height();
        if (over > 0) {
            if (!scroll_) {
                scroll(over);
            } else if (const int h = std::max(min_height(), scroll_->height() - over);
                       h < scroll_->height()) {
                scroll_->setFixedHeight(h);
            }
        }
        // Wholly on the screen, its top left corner first.
        QRect f = frameGeometry();
        f.moveRight(std::min(f.right(), room.right()));
        f.moveBottom(std::min(f.bottom(), room.bottom()));
        f.moveLeft(std::max(f.left(), room.left()));
        f.moveTop(std::max(f.top(), room.top()));
        if (f.topLeft() != frameGeometry().topLeft()) move(f.topLeft());
    }

    // The scrolling part shows at least three lines.
    int min_height() const { return 3 * fontMetrics().height(); }

    // Puts the text after its first line (all of it when it is one line, or
    // when the place below it is taken) into a part that scrolls, `over`
    // pixels less tall than that text.
    void scroll(int over) {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!label || !grid || grid->indexOf(label) < 0) return;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        // The label's place in the box as it is now sized.
        grid->activate();
        const int width = label->width();
        const QString text = label->text();
        const qsizetype first = text.indexOf(u'\n');
        QLabel* moved = label;
        if (first > 0 && !grid->itemAtPosition(row + rows, column)) {
            moved = new QLabel(text.mid(first + 1));
            moved->setTextFormat(label->textFormat());
            moved->setTextInteractionFlags(label->textInteractionFlags());
            moved->setWordWrap(true);
            label->setText(text.left(first));
            row += rows;
        } else {
            grid->removeWidget(label);
        }
        const int text_height =
            moved->hasHeightForWidth() ? moved->heightForWidth(width) : moved->sizeHint().height();
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidgetResizable(true);
        scroll_->setWidget(moved);
        grid->addWidget(scroll_, row, column, rows, columns);
        // Made after the box was shown: shown by hand.
        scroll_->show();
        scroll_->setFixedSize(width + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                              std::max(min_height(), text_height - over));
    }

    QScrollArea* scroll_ = nullptr;
};

// The focus goes back where it was when a modal window opened, once that
// window has closed and the caller has handled its answer: to the control
// that had it, in a window made active again. The desktop gives the window
// under a closed box the focus back only when it chooses to, and the window
// may have lost its focus control meanwhile; it would then start again from
// its first control, or from none.
//
// The return waits until the program next runs its events: the caller acts
// on the answer first (disables the control that asked while a transfer
// starts, moves the focus on after an import). A control that is disabled
// by then does not get the focus back (the window's own rule has placed it,
// widgets/windowkeys.h), nor does one the caller moved the focus away from:
// each move is heard once, where it ends. A control the program gave the
// window's focus while the box was up (the window's focus changes without
// a word then) is the one that gets it back. A window that another modal
// window covers by then (the box came as that one opened) gets nothing.
class FocusReturn {
  public:
    FocusReturn()
        : focus_(QApplication::focusWidget()),
          window_(focus_ ? focus_->window() : QApplication::activeWindow()) {}
    ~FocusReturn() {
        if (!window_) return;
        QMetaObject::invokeMethod(
            window_.data(),
            [focus = focus_, window = window_, at_close = QPointer<QWidget>(window_->focusWidget())] {
                if (!window || !window->isVisible()) return;
                // A modal window that opened over it meanwhile (the box came
                // as that window showed) keeps the keyboard.
                const QWidget* modal = QApplication::activeModalWidget();
                if (modal && modal != window.data()) return;
                const bool moved_on = window->focusWidget() != at_close.data();
                // Where the window's focus was as the box closed: where it
                // was before, or where the program moved it meanwhile.
                QWidget* back = at_close && at_close != focus ? at_close.data() : focus.data();
                if (!moved_on && back && back->window() == window && back->isVisible() &&
                    back->isEnabled() && window->focusWidget() != back)
                    back->setFocus(Qt::ActiveWindowFocusReason);
                if (!window->isActiveWindow()) window->activateWindow();
            },
            Qt::QueuedConnection);
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

  private:
    QPointer<QWidget> focus_;
    QPointer<QWidget> window_;
};

// Runs `work` once `box` is the active window and holds the keyboard (the
// events after its activation have run), or else as the box goes.
class WhileShown : public QObject {
  public:
    WhileShown(QWidget& box, std::function<void()> work) : work_(std::move(work)) {
        if (work_) box.installEventFilter(this);
    }
    ~WhileShown() override { run(); }
    WhileShown(const WhileShown&) = delete;
    WhileShown& operator=(const WhileShown&) = delete;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
        return false;
    }

  private:
    void run() {
        if (!work_) return;
        const std::function<void()> work = std::move(work_);
        work_ = nullptr;
        work();
    }
    std::function<void()> work_;
};
}  // namespace

int modal_depth() { return g_modal_depth; }

bool modal_window_open() {
    return g_modal_depth > 0 || QApplication::activeModalWidget() != nullptr;
}

ModalScope::ModalScope() { ++g_modal_depth; }
ModalScope::~ModalScope() { --g_modal_depth; }

UiService& ui() { return g_ui ? *g_ui : real_ui(); }
void set_ui(UiService* service) { g_ui = service; }

Answer msgbox(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    return ui().message(Message{text, title, buttons, icon});
}

Answer ask_before_change(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    return ui().message(Message{text, title, buttons, icon, true});
}

int message_box_button(Answer a) {
    switch (a) {
        case Answer::Yes: return QMessageBox::Yes;
        case Answer::No: return QMessageBox::No;
        case Answer::Cancel: return QMessageBox::Cancel;
        case Answer::Ok: return QMessageBox::Ok;
    }
    return QMessageBox::Ok;
}

Answer harmless_answer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

Answer opening_answer(const Message& m) {
    if (m.yes_changes_data) return harmless_answer(m.buttons);
    switch (m.buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel: return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::Yes;
    }
    return Answer::Ok;
}

QString message_title(const QString& title) {
    return title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
}

QString name_with_extension(const QString& name, const QString& extension) {
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    // A dot that starts the name (".hidden") or ends it ("ids.") gives no
    // extension.
    if (dot > 0 && dot < file.size() - 1) return name;
    if (name.endsWith(u'.')) return name + extension.mid(extension.startsWith(u'.') ? 1 : 0);
    return name + extension;
}

QString qt_filter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return out.join(QStringLiteral(";;"));
}

Answer QtUi::message(const Message& m) {
    const FocusReturn focus_back;
    const ModalScope modal;
    ScreenMessageBox box;
    box.setWindowTitle(message_title(m.title));
    // A box titled with a blank (the editing commands' confirmations) is
    // still named for assistive technology, by the application.
    if (box.windowTitle().trimmed().isEmpty())
        box.setAccessibleName(QString::fromLatin1(kAppTitle));
    box.setText(display_text(m.text));
    if (!m.details.isEmpty()) box.setDetailedText(display_text(m.details));
    switch (m.icon) {
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::None: break;
    }
    switch (m.buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // Enter presses the default, Space the button with the focus: both are
    // the answer the box opens on; Escape gives the harmless one.
    const auto button = [&box](Answer a) {
        return box.button(static_cast<QMessageBox::StandardButton>(message_box_button(a)));
    };
    if (auto* opening = qobject_cast<QPushButton*>(button(opening_answer(m)))) {
        box.setDefaultButton(opening);
        opening->setFocus(Qt::OtherFocusReason);
    }
    box.setEscapeButton(button(harmless_answer(m.buttons)));
    // What the caller does to its window while the box is up is heard of
    // only when the box closes.
    WhileShown while_shown(box, m.while_shown);
    const bool was_busy = busy_;
    if (was_busy) set_busy(false);
    const int r = box.exec();
    if (was_busy) set_busy(true);
    switch (r) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Ok: return Answer::Ok;
        default:
            // Closing the box with Escape or the title bar.
            return harmless_answer(m.buttons);
    }
}

std::optional<QString> QtUi::input(const QString& prompt, const QString& title,
                                   const QString& default_text) {
    const FocusReturn focus_back;
    const ModalScope modal;
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, message_title(title), display_text(prompt),
                                               QLineEdit::Normal, default_text, &ok);
    if (!ok) return std::nullopt;
    return text;
}

FileDialogResult QtUi::file_dialog(const FileDialogRequest& request) {
    const FocusReturn focus_back;
    const ModalScope modal;
    AdjustingFileDialog dlg(request, qt_filter(request.filter));
    const QStringList filters = dlg.nameFilters();
    if (request.filter_index >= 1 && request.filter_index <= filters.size())
        dlg.selectNameFilter(filters[request.filter_index - 1]);
    if (!request.file_name.isEmpty()) dlg.selectFile(request.file_name);
    if (request.kind == FileDialogRequest::Kind::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        if (!(request.flags & dlgflag::kOverwritePrompt))
            dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode((request.flags & dlgflag::kFileMustExist) ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
    }
    FileDialogResult result;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return result;
    result.cancelled = false;
    result.file_name = dlg.adjusted().isEmpty() ? dlg.selectedFiles().first() : dlg.adjusted();
    result.filter_index = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return result;
}

std::optional<QString> QtUi::pick_folder(const QString& title, const QString& start) {
    const FocusReturn focus_back;
    const ModalScope modal;
    FittingFileDialog dlg(nullptr, title, start);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    const QString dir = dlg.selectedFiles().first();
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

int QtUi::show_modal(QDialog& dialog) {
    const FocusReturn focus_back;
    const ModalScope modal;
    return dialog.exec();
}

bool QtUi::print_dialog(QPrinter& printer) {
    const FocusReturn focus_back;
    const ModalScope modal;
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    return dialog.exec() == QDialog::Accepted;
}

void QtUi::beep() { QApplication::beep(); }

void QtUi::set_busy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace kyv
