#include "widgets/controls.h"

#include <QAccessible>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyleOptionProgressBar>
#include <algorithm>

#include "platform/clock.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "widgets/accessible.h"
#include "widgets/flexgrid.h"

namespace kyv {

// ---------------------------------------------------------------- ListCombo

ListCombo::ListCombo(QWidget* parent, bool sorted) : QComboBox(parent), sorted_(sorted) {
    install_accessible_controls();
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // An entry the keys or the wheel pass to is not taken yet.
        if (passing_ && acts_on_commit_) return;
        committed_ = index;
        if (on_click) on_click();
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!passing_ || !acts_on_commit_) committed_ = index;
        show_mark();
    });
}

void ListCombo::commit() {
    if (!commit_pending()) return;
    committed_ = currentIndex();
    if (on_click) on_click();
}

bool ListCombo::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            commit();
    }
    return QComboBox::event(e);
}

void ListCombo::keyPressEvent(QKeyEvent* e) {
    // The drop-down part takes its own keys; these are the closed list's.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (commit_pending()) {
            e->accept();
            commit();
            return;
        }
        // A box that takes typing takes the text typed at Enter.
        QComboBox::keyPressEvent(e);
        return;
    }
    // The keys that move through the entries: the arrow and page keys, and
    // in a list without a text field also Home, End and letters. In a box
    // that takes typing the other keys edit its text.
    const int k = e->key();
    passing_ = !lineEdit() || k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp ||
               k == Qt::Key_PageDown;
    QComboBox::keyPressEvent(e);
    passing_ = false;
}

void ListCombo::wheelEvent(QWheelEvent* e) {
    passing_ = true;
    QComboBox::wheelEvent(e);
    passing_ = false;
}

void ListCombo::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // Another control of the window takes the focus: the entry is taken.
    // The drop-down part opening, a menu or another window does not leave
    // the list.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) commit();
}

void ListCombo::show_marked_entry(const QString& text, const QString& note,
                                  const QString& value) {
    remove_marked_entry();
    addItem(text, value);
    marked_ = count() - 1;
    setItemData(marked_, FlexGrid::note_color(), Qt::ForegroundRole);
    setItemData(marked_, note, Qt::ToolTipRole);
    setItemData(marked_, note, Qt::AccessibleDescriptionRole);
    setCurrentIndex(marked_);
    show_mark();
}

void ListCombo::remove_marked_entry() {
    if (marked_ < 0) return;
    const int at = marked_;
    marked_ = -1;
    if (currentIndex() == at) setCurrentIndex(-1);
    removeItem(at);
    show_mark();
}

QString ListCombo::marked_value() const {
    return marked_ < 0 ? QString() : itemData(marked_).toString();
}

// The box shows the marked entry as its list does: in the note colour,
// with the note as tool tip and description. What the box had comes back
// when another entry is chosen.
void ListCombo::show_mark() {
    const bool marked = marked_ >= 0 && currentIndex() == marked_;
    if (marked) {
        if (!mark_drawn_) {
            unmarked_palette_ = palette();
            unmarked_tip_ = toolTip();
            unmarked_description_ = accessibleDescription();
            mark_drawn_ = true;
        }
        QPalette p = unmarked_palette_;
        p.setColor(QPalette::Text, FlexGrid::note_color());
        p.setColor(QPalette::ButtonText, FlexGrid::note_color());
        setPalette(p);
        const QString note = itemData(marked_, Qt::ToolTipRole).toString();
        setToolTip(note);
        setAccessibleDescription(note);
    } else if (mark_drawn_) {
        setPalette(unmarked_palette_);
        setToolTip(unmarked_tip_);
        setAccessibleDescription(unmarked_description_);
        mark_drawn_ = false;
    }
}

void ListCombo::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    // A box that takes typing: its text field has the focus for assistive
    // technology.
    if (lineEdit()) accessible_child_focused(this, 1);
}

void ListCombo::set_list_index(int index) {
    if (index < -1 || index >= count()) return;
    setCurrentIndex(index);
    committed_ = currentIndex();
    if (on_click) on_click();
}

void ListCombo::add_item(const QString& text) {
    if (!sorted_) {
        addItem(text);
        return;
    }
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(itemText(mid), text, Qt::CaseInsensitive) <= 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    insertItem(lo, text);
}

void ListCombo::add_items(const QStringList& texts) {
    if (!sorted_) {
        addItems(texts);
        return;
    }
    QStringList all;
    all.reserve(count() + texts.size());
    for (int i = 0; i < count(); ++i) all << itemText(i);
    all << texts;
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    const int index = currentIndex();
    clear();
    addItems(all);
    if (index < count()) setCurrentIndex(index);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    install_accessible_controls();
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        deselect_siblings();
        if (on_click) on_click();
    });
}

void OptionButton::nextCheckState() {
    setChecked(true);
}

void OptionButton::deselect_siblings() {
    if (!parentWidget()) return;
    for (auto* b : parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly)) {
        if (b != this) b->setChecked(false);
    }
}

void OptionButton::set_value(bool selected) {
    if (!selected) {
        setChecked(false);
        return;
    }
    setChecked(true);
    deselect_siblings();
    if (on_click) on_click();
}

// ---------------------------------------------------------------- Label

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void Label::set_caption(const QString& caption) {
    if (caption == text()) return;
    setText(caption);
    if (on_change) on_change();
}

// ---------------------------------------------------------------- StatusLine

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // The line keeps its height whatever it names, so the window does not
    // change its size under the user's hands.
    setFixedHeight(3 * fontMetrics().lineSpacing());
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusLine::tell(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\n', u' ');
    setText(line);
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&e);
}

// ---------------------------------------------------------------- ProgressBar

namespace {
qint64 now_ms() {
    return static_cast<qint64>(clock().now() * 1000);
}
}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    install_accessible_controls();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ProgressBar::set_value(int value) {
    value = std::clamp(value, 0, 100);
    if (value == value_) return;
    value_ = value;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent e(this, value_);
        QAccessible::updateAccessibility(&e);
    }
    if (!isVisible()) return;
    const qint64 now = now_ms();
    if (!drawn_by_events_ && (last_repaint_ms_ < 0 || now - last_repaint_ms_ >= 50)) {
        last_repaint_ms_ = now;
        repaint();
    } else {
        update();
    }
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionProgressBar o;
    o.initFrom(this);
    o.minimum = 0;
    o.maximum = 100;
    o.progress = value_;
    o.textVisible = false;
    o.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_ProgressBar, &o, &p, this);
}

// ---------------------------------------------------------------- StatusBar

namespace {
// A panel takes its design width while there is room and gives way when the
// window gets narrower.
class Panel : public QLabel {
  public:
    Panel(int width_px, QWidget* parent) : QLabel(parent), width_px_(width_px) {}
    QSize sizeHint() const override { return {width_px_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

  private:
    int width_px_;
};
}  // namespace

StatusBar::StatusBar(const std::vector<int>& widths_twips, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
    for (int w : widths_twips) {
        auto* l = new Panel(twips_to_px(w > 0 ? w : 1000), this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setTextFormat(Qt::PlainText);
        addPermanentWidget(l, w > 0 ? 0 : 1);
        panels_.push_back(l);
    }
}

QLabel* StatusBar::panel(int panel) const {
    if (panel < 1 || panel > panel_count()) return nullptr;
    return panels_[static_cast<std::size_t>(panel - 1)];
}

QString StatusBar::panel_text(int panel) const {
    const QLabel* l = this->panel(panel);
    return l ? l->text() : QString();
}

void StatusBar::set_panel_text(int panel, const QString& text) {
    if (QLabel* l = this->panel(panel)) l->setText(text);
}

QRect StatusBar::panel_rect(int panel) const {
    const QLabel* l = this->panel(panel);
    return l ? l->geometry() : QRect();
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    // The box's own text, not the signal's: a change signal that was under
    // way while the filter replaced the text tells of the older text.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (text() != current_text_) {
            previous_text_ = current_text_;
            current_text_ = text();
        }
        if (on_change) on_change();
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { filter_edit(text); });
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    if (!paste_keys_ && (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))) {
        e->accept();
        return;
    }
    const QString typed = e->text();
    const bool shortcut =
        (e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z;
    // Escape belongs to the window (its cancel button or close box), not to
    // the key filter: the box lets it on.
    if (typed.isEmpty() || shortcut || typed.at(0).unicode() == 127 || e->key() == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    int code = typed.at(0).unicode();
    if (on_key_press) on_key_press(code);
    if (code == 0) {
        e->accept();
        return;
    }
    if ((char_filter && !char_filter(code)) ||
        (typing_limit_ > 0 && code >= 32 && text().size() - selectedText().size() >= typing_limit_)) {
        e->accept();
        if (on_refused) on_refused();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// A user edit: what came in between the unchanged start and end of the text
// passes the character filter (typed keys have passed it already).
void TextBox::filter_edit(const QString& text) {
    if (filtering_) return;
    // Whichever of the two change signals came first, `old` is the text
    // before this edit.
    const QString old = current_text_ == text ? previous_text_ : current_text_;
    qsizetype start = 0;
    while (start < old.size() && start < text.size() && old[start] == text[start]) ++start;
    qsizetype end_old = old.size(), end_new = text.size();
    while (end_old > start && end_new > start && old[end_old - 1] == text[end_new - 1]) {
        --end_old;
        --end_new;
    }
    const QString inserted = text.mid(start, end_new - start);
    QString kept;
    for (QChar c : inserted) {
        const int code = c.unicode();
        if (code < 32 || code == 127) continue;
        if (char_filter && !char_filter(code)) continue;
        kept += c;
    }
    if (typing_limit_ > 0) {
        const qsizetype room = typing_limit_ - (text.size() - inserted.size());
        kept = kept.left(std::max<qsizetype>(room, 0));
    }
    if (kept == inserted) return;
    if (on_refused) on_refused();
    const QString result = text.left(start) + kept + text.mid(end_new);
    filtering_ = true;
    setText(result);
    filtering_ = false;
    // The edit that is still under way puts the cursor after it has told of
    // the change; the cursor goes behind the kept text afterwards.
    const int cursor = static_cast<int>(start + kept.size());
    QMetaObject::invokeMethod(
        this, [this, cursor] { setCursorPosition(cursor); }, Qt::QueuedConnection);
}

QString indexed(const char* base, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

QPushButton* command_button(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    // The kept entry follows entries put in, taken out or moved by itself
    // (a persistent index does); only its own going needs a successor.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (kept_.row() < first || kept_.row() > last) return;
                const int next = last + 1 < count() ? last + 1 : first - 1;
                kept_ = next >= 0 ? QPersistentModelIndex(model()->index(next, 0))
                                  : QPersistentModelIndex();
            });
}

// The list's model outlives this part of the object (it is deleted with the
// widget's children): it must not call back into it.
ListBox::~ListBox() {
    disconnect(model(), nullptr, this, nullptr);
}

int ListBox::current_row() const {
    return currentIndex().isValid() ? currentRow() : kept_.row();
}

void ListBox::focusInEvent(QFocusEvent* e) {
    // Back before the view makes its first entry current.
    if (!currentIndex().isValid() && kept_.isValid())
        selectionModel()->setCurrentIndex(kept_, QItemSelectionModel::NoUpdate);
    kept_ = QPersistentModelIndex();
    QListWidget::focusInEvent(e);
}

void ListBox::focusOutEvent(QFocusEvent* e) {
    QListWidget::focusOutEvent(e);
    if (hasFocus() || !currentIndex().isValid()) return;
    kept_ = currentIndex();
    selectionModel()->clearCurrentIndex();
}

QGroupBox* option_row(QWidget* parent, const QString& caption, const QStringList& captions,
                      const char* base, std::span<OptionButton*> buttons) {
    auto* frame = new QGroupBox(caption, parent);
    auto* row = new QHBoxLayout(frame);
    for (qsizetype i = 0; i < captions.size() && i < std::ssize(buttons); ++i) {
        buttons[i] = named(new OptionButton(captions[i], frame), indexed(base, int(i)));
        row->addWidget(buttons[i]);
    }
    return frame;
}

bool own_visible(const QWidget* w) {
    return w && !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                  w->testAttribute(Qt::WA_WState_Hidden));
}

// ---------------------------------------------------------------- FormDialog

FormDialog::FormDialog(QWidget* parent) : QDialog(parent) {
    set_window_keys(this);
}

void FormDialog::activate() {
    activated_once_ = true;
    if (on_activate) on_activate();
}

void FormDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!activated_once_ && !e->spontaneous()) activate();
}

int FormDialog::show_child(QDialog& child) {
    const int result = ui().show_modal(child);
    if (!unloaded_) activate();
    return result;
}

void FormDialog::unload(int result) {
    done(result);
}

void FormDialog::done(int result) {
    if (unloaded_) return;
    if (result != QDialog::Accepted && !closing_anyway_ && has_unstored && has_unstored() &&
        ask_before_change(QLatin1String(kDropQuestion), Buttons::YesNo, Icon::Critical,
                          windowTitle()) != Answer::Yes)
        return;
    if (on_query_unload && !on_query_unload()) return;
    unloaded_ = true;
    QDialog::done(result);
    if (on_unload) on_unload();
}

int FormDialog::show_modal() {
    const int result = ui().show_modal(*this);
    if (!unloaded_) {
        closing_anyway_ = true;
        done(QDialog::Rejected);
    }
    return result;
}

void FormDialog::watch_unstored(std::vector<QWidget*> controls) {
    has_unstored = [values = ControlValues(std::move(controls))] { return values.changed(); };
}

ControlValues::ControlValues(std::vector<QWidget*> controls) {
    for (QWidget* c : controls) {
        controls_.emplace_back(c);
        values_ << value_of(c);
    }
}

bool ControlValues::changed() const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] && value_of(controls_[i]) != values_[static_cast<qsizetype>(i)])
            return true;
    }
    return false;
}

QString ControlValues::value_of(const QWidget* control) {
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) return box->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* list = qobject_cast<const QComboBox*>(control))
        return list->isEditable() ? list->currentText() : QString::number(list->currentIndex());
    return {};
}

}  // namespace kyv
