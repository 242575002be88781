#include "widgets/accessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "widgets/actingaccessible.h"
#include "widgets/controls.h"
#include "widgets/tabstrip.h"
#include "widgets/valueaccessible.h"

namespace kyv {

namespace {

// A caption without its mnemonic marks: "&Send Data" reads "Send Data", and
// "&&" stands for one "&".
QString plain_caption(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}

// A click of the mouse gives the focus to the control clicked, or else to
// the nearest control around it that takes the focus by a click; an action
// that stands for a click does the same.
void focus_as_a_click(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow()) return;
    }
}

// A control acts through its accessible actions as it does for the mouse:
// while it is enabled and its window is not under a modal window.
bool acts_by_action(const QWidget* w) {
    return w && w->isEnabled() && !under_modal_window(w);
}

// An item of a control (a tab of a strip, an entry of a drop-down list): an
// interface of no object and no children, whose one action, "Press", works
// through its control as a click on the item does, while the control acts.
template <class Control>
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    ItemAccessible(Control* control, int index) : control_(control), index_(index) {}

    bool isValid() const override { return control_ && index_ < item_count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const final {
        if (!isValid() || !acts_by_action(control_.data())) return {};
        return {pressAction()};
    }
    void doAction(const QString& action) final {
        if (action == pressAction() && isValid() && acts_by_action(control_.data())) press();
    }
    QStringList keyBindingsForAction(const QString&) const final { return {}; }

  protected:
    // How many items the control has now.
    virtual int item_count() const = 0;
    // The click on the item.
    virtual void press() = 0;

    Control* control() const { return control_.data(); }
    int index() const { return index_; }

  private:
    QPointer<Control> control_;
    int index_;
};

// The interfaces of a control's items, each made when first asked for and
// registered with Qt (which hands out the same one again by its id); they
// go with their keeper, the control's interface.
template <class Item>
class ItemInterfaces {
  public:
    ItemInterfaces() = default;
    ItemInterfaces(const ItemInterfaces&) = delete;
    ItemInterfaces& operator=(const ItemInterfaces&) = delete;
    ~ItemInterfaces() {
        for (const auto& [index, id] : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    template <class Control>
    QAccessibleInterface* at(Control* control, int index) {
        if (const auto it = ids_.find(index); it != ids_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* item = new Item(control, index);
        ids_[index] = QAccessible::registerAccessibleInterface(item);
        return item;
    }
    // The index of `item` among those made (-1: none of them).
    int index_of(const QAccessibleInterface* item) const {
        for (const auto& [index, id] : ids_) {
            if (QAccessible::accessibleInterface(id) == item) return index;
        }
        return -1;
    }

  private:
    std::map<int, QAccessible::Id> ids_;
};

// ---------------------------------------------------------------- option button

class OptionButtonAccessible : public ActingAccessible {
  public:
    explicit OptionButtonAccessible(OptionButton* b)
        : ActingAccessible(b, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = button()->accessibleName();
            return name.isEmpty() ? plain_caption(button()->text()) : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

  protected:
    QStringList own_actions() const override { return {pressAction(), toggleAction()}; }
    // Both select the button as a click does: the click runs its handler.
    void act(const QString&) override {
        focus_as_a_click(button());
        button()->click();
    }
    QStringList own_keys(const QString&) const override { return {QStringLiteral("Space")}; }

  private:
    OptionButton* button() const { return static_cast<OptionButton*>(widget()); }
};

// ---------------------------------------------------------------- tab strip

// One tab of a strip; it lives as long as the strip's interface.
class TabAccessible : public ItemAccessible<TabStrip> {
  public:
    using ItemAccessible::ItemAccessible;

    QAccessibleInterface* parent() const override {
        return strip() ? QAccessible::queryAccessibleInterface(strip()) : nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
            case QAccessible::Name:
                return plain_caption(strip()->tab_caption(index()));
            case QAccessible::Description: {
                // A caption shortened to fit its tab is read out whole; the
                // shown form is told besides.
                const QString shown = strip()->shown_caption(index());
                return shown == strip()->tab_caption(index()) ? QString() : shown;
            }
            default:
                return {};
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = strip()->focusPolicy() != Qt::NoFocus;
        const bool current = strip()->tab() == index();
        s.selected = current;
        s.focused = current && strip()->hasFocus();
        s.disabled = !strip()->isEnabled();
        s.invisible = !strip()->isVisible();
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = strip()->tab_rect(index());
        return QRect(strip()->mapToGlobal(r.topLeft()), r.size());
    }

  protected:
    int item_count() const override { return strip()->tab_count(); }
    // As a click on the tab: it becomes current and the strip's click
    // handler runs (not again for the tab that is current already).
    void press() override {
        focus_as_a_click(strip());
        strip()->set_tab(index());
    }

  private:
    TabStrip* strip() const { return control(); }
};

// A tab strip's body: the pane that holds its pages (not a window frame, as
// a bare frame reads on this desktop), named after the page it shows.
class TabBodyAccessible : public QAccessibleWidget {
  public:
    TabBodyAccessible(QWidget* body, TabStrip* strip)
        : QAccessibleWidget(body, QAccessible::Pane), strip_(strip) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && strip_ && strip_->tab() >= 0 &&
            strip_->tab() < strip_->tab_count())
            return plain_caption(strip_->tab_caption(strip_->tab())) + QStringLiteral(" page");
        return QAccessibleWidget::text(t);
    }

  private:
    QPointer<TabStrip> strip_;
};

class TabStripAccessible : public QAccessibleWidget {
  public:
    explicit TabStripAccessible(TabStrip* strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList) {}

    // The tabs, then the body that holds the pages (when the strip has
    // any): the controls on a page are reached through it.
    int childCount() const override { return strip()->tab_count() + (has_pages() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (index == strip()->tab_count())
            return QAccessible::queryAccessibleInterface(strip()->body());
        return tabs_.at(strip(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child->object() == strip()->body())
            return has_pages() ? strip()->tab_count() : -1;
        return tabs_.index_of(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
        if (const int i = strip()->tab_at(at); i >= 0) return child(i);
        if (has_pages() && strip()->body()->geometry().contains(at))
            return child(strip()->tab_count());
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return strip()->hasFocus() ? child(strip()->tab()) : nullptr;
    }
    // The current tab speaks for the focus.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (strip()->tab() >= 0 && strip()->tab() < strip()->tab_count()) s.focused = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return plain_caption(strip()->tab_caption(strip()->tab()));
        return QAccessibleWidget::text(t);
    }

  private:
    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    bool has_pages() const {
        return !strip()->body()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    }
    mutable ItemInterfaces<TabAccessible> tabs_;
};

// ---------------------------------------------------------------- list combo

// The entries of a drop-down list: its one child is the list of entries,
// each a list item named by its text and selected while it is the shown
// entry. An item's action picks the entry as the user's pick does.
class ComboEntryAccessible : public ItemAccessible<ListCombo> {
  public:
    using ItemAccessible::ItemAccessible;

    QAccessibleInterface* parent() const override;

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? combo()->list_item(index()) : QString();
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = combo()->list_index() == index();
        s.disabled = !combo()->isEnabled();
        // The entries stand in the drop-down part, out of sight while it
        // is closed.
        s.invisible = true;
        return s;
    }
    QRect rect() const override { return {}; }

  protected:
    int item_count() const override { return combo()->list_count(); }
    void press() override { combo()->set_list_index(index()); }

  private:
    ListCombo* combo() const { return control(); }
};

// The name of a part of a drop-down list: the list's name and what the part
// is ("Step in kHz text"); none while the list has none.
QString part_name(ListCombo* combo, const QString& part) {
    QAccessibleInterface* box = combo ? QAccessible::queryAccessibleInterface(combo) : nullptr;
    const QString name = box ? box->text(QAccessible::Name).trimmed() : QString();
    return name.isEmpty() ? QString() : name + u' ' + part;
}

class ComboListAccessible : public QAccessibleInterface {
  public:
    explicit ComboListAccessible(ListCombo* combo) : combo_(combo) {}

    bool isValid() const override { return !combo_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return combo_ ? QAccessible::queryAccessibleInterface(combo_.data()) : nullptr;
    }
    int childCount() const override { return combo_ ? combo_->list_count() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return entries_.at(combo_.data(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return entries_.index_of(child);
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::List; }
    // Named after its box: a part of the box, told apart from it.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? part_name(combo_, QStringLiteral("list")) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = !isValid();
        s.invisible = true;
        return s;
    }
    QRect rect() const override { return {}; }

  private:
    QPointer<ListCombo> combo_;
    mutable ItemInterfaces<ComboEntryAccessible> entries_;
};

QAccessibleInterface* ComboEntryAccessible::parent() const {
    QAccessibleInterface* box = combo() ? QAccessible::queryAccessibleInterface(combo()) : nullptr;
    return box ? box->child(0) : nullptr;
}

class ListComboAccessible : public ActingAccessible {
  public:
    explicit ListComboAccessible(ListCombo* combo)
        : ActingAccessible(combo, QAccessible::ComboBox) {}
    ~ListComboAccessible() override {
        if (list_) QAccessible::deleteAccessibleInterface(list_);
    }

    // The list of entries; a box that takes typing has its text field
    // besides, named as the box is.
    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 1) return field();
        if (index != 0) return nullptr;
        if (!list_)
            list_ = QAccessible::registerAccessibleInterface(new ComboListAccessible(combo()));
        return QAccessible::accessibleInterface(list_);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (list_ && QAccessible::accessibleInterface(list_) == child) return 0;
        if (child && combo()->lineEdit() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }

    // The name: what the window names the list or its label; never the shown
    // entry (that is the value) nor a frame's caption.
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                if (!combo()->accessibleName().isEmpty()) return combo()->accessibleName();
                return buddy_caption();
            }
            case QAccessible::Value:
                return combo()->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    // A box that takes typing leaves the focus to its text field.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (combo()->lineEdit()) s.focused = false;
        return s;
    }
    QAccessibleInterface* focusChild() const override {
        return combo()->lineEdit() && combo()->hasFocus() ? field() : nullptr;
    }

  protected:
    QStringList own_actions() const override { return {showMenuAction(), pressAction()}; }
    void act(const QString&) override { combo()->showPopup(); }

  private:
    ListCombo* combo() const { return static_cast<ListCombo*>(widget()); }
    QString buddy_caption() const {
        const QWidget* top = combo()->window();
        for (const QLabel* l : top->findChildren<QLabel*>()) {
            if (l->buddy() == combo()) return plain_caption(l->text());
        }
        return {};
    }
    // The text field of a box that takes typing. It has no label of its own:
    // it carries the box's name and "text" (a name of its own, the box's
    // being the box's), brought up to date whenever assistive technology
    // comes to it through the box.
    QAccessibleInterface* field() const {
        QLineEdit* edit = combo()->lineEdit();
        if (!edit) return nullptr;
        if (const QString name = part_name(combo(), QStringLiteral("text"));
            edit->accessibleName() != name)
            edit->setAccessibleName(name);
        return QAccessible::queryAccessibleInterface(edit);
    }
    mutable QAccessible::Id list_ = 0;
};

// ---------------------------------------------------------------- progress bar

// The program's progress bar: a reading, its percentage.
class ProgressBarAccessible : public ReadingAccessible {
  public:
    explicit ProgressBarAccessible(ProgressBar* b)
        : ReadingAccessible(b, QAccessible::ProgressBar) {}

  protected:
    QString reading() const override {
        return QStringLiteral("%1%").arg(static_cast<ProgressBar*>(widget())->value());
    }
};

// ---------------------------------------------------------------- clickable label

constexpr const char* kClickable = "kyv_clickable_label";

class ClickableLabelAccessible : public ActingAccessible {
  public:
    explicit ClickableLabelAccessible(QLabel* l) : ActingAccessible(l, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (!label()->accessibleName().isEmpty()) return label()->accessibleName();
            return plain_caption(label()->text());
        }
        return QAccessibleWidget::text(t);
    }

  protected:
    QStringList own_actions() const override { return {pressAction()}; }
    // The mouse clicks only what shows.
    bool can_act() const override { return label()->isEnabled() && label()->isVisible(); }
    // The click of the mouse, on the label's middle.
    void act(const QString&) override {
        const QPointer<QLabel> target(label());
        const QPointF at = QRectF(label()->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            if (!target) return;
            QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(target.data(), &e);
        }
    }

  private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

// ---------------------------------------------------------------- button row

// A row of buttons (Qt's button box, as in the message boxes): a grouping
// that tells it has the focus only when it has it itself, not when a button
// of it has it on its behalf.
class ButtonRowAccessible : public QAccessibleWidget {
  public:
    explicit ButtonRowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Grouping) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = QApplication::focusWidget() == widget();
        return s;
    }
};

// ---------------------------------------------------------------- Qt's controls

// Qt's buttons, menu items and scroll bars, as Qt presents them, except that
// under a modal window they act on nothing (Qt's own interfaces would click,
// trigger and move them whatever window is open over theirs).

// The key that reaches a caption's mnemonic: "&Send Data" gives Alt+S.
QString mnemonic_key(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + caption[i + 1];
    }
    return {};
}

// A push button, a check box, a radio button of Qt's own, or a tool button
// without a menu.
class ButtonAccessible : public ActingAccessible {
  public:
    explicit ButtonAccessible(QAbstractButton* b) : ActingAccessible(b) {
        addControllingSignal(b->isCheckable() ? QStringLiteral("toggled(bool)")
                                              : QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override {
        if (const auto* pb = qobject_cast<QPushButton*>(button()); pb && pb->menu())
            return QAccessible::ButtonMenu;
        if (button()->isCheckable())
            return button()->autoExclusive() && !tool_button() ? QAccessible::RadioButton
                                                               : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        switch (t) {
            case QAccessible::Name:
                str = widget()->accessibleName();
                if (str.isEmpty())
                    str = tool_button() ? button()->text() : plain_caption(button()->text());
                if (str.isEmpty() && tool_button()) str = plain_caption(button()->text());
                break;
            case QAccessible::Accelerator: {
                const auto* pb = qobject_cast<QPushButton*>(button());
                if (pb && pb->isDefault())
                    str = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
                if (str.isEmpty()) str = mnemonic_key(button()->text());
                break;
            }
            default:
                break;
        }
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        if (b->isCheckable()) s.checkable = true;
        if (b->isChecked()) {
            s.checked = true;
        } else if (const auto* cb = qobject_cast<const QCheckBox*>(b);
                   cb && cb->checkState() == Qt::PartiallyChecked) {
            s.checkStateMixed = true;
        }
        if (b->isDown()) s.pressed = true;
        if (const auto* pb = qobject_cast<const QPushButton*>(b)) {
            if (pb->isDefault()) s.defaultButton = true;
            if (pb->menu()) s.hasPopup = true;
        }
        if (const QToolButton* tb = tool_button(); tb && tb->autoRaise()) s.hotTracked = true;
        return s;
    }

  protected:
    // The one action the button's kind offers.
    QStringList own_actions() const override {
        switch (role()) {
            case QAccessible::ButtonMenu:
                return {showMenuAction()};
            case QAccessible::RadioButton:
                return {toggleAction()};
            default:
                return {button()->isCheckable() ? toggleAction() : pressAction()};
        }
    }
    // Any of the three, whichever the kind offers.
    bool does(const QString& action) const override {
        return action == pressAction() || action == showMenuAction() || action == toggleAction();
    }
    void act(const QString& action) override {
        if (action == toggleAction()) {
            button()->toggle();
        } else if (auto* pb = qobject_cast<QPushButton*>(button()); pb && pb->menu()) {
            pb->showMenu();
        } else if (tool_button()) {
            button()->click();
        } else {
            button()->animateClick();
        }
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    const QToolButton* tool_button() const { return qobject_cast<const QToolButton*>(widget()); }
};

// An item of a menu or of the menu bar.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit MenuItemAccessible(QAction* action) : action_(action) {}

    bool isValid() const override { return action_ && owner(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QWidget* o = owner();
        return o ? o->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner());
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index != 0 || !action_ || !action_->menu()) return nullptr;
        return QAccessible::queryAccessibleInterface(action_->menu());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && action_ && action_->menu() && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* c = child(0);
        return c && c->rect().contains(x, y) ? c : nullptr;
    }

    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator
                                                 : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        switch (t) {
            case QAccessible::Name:
                return plain_caption(action_->text());
            case QAccessible::Accelerator:
                return action_->shortcut().isEmpty() ? mnemonic_key(action_->text())
                                                     : action_->shortcut().toString();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        QWidget* own = owner();
        if (!own->isVisible() || !action_->isVisible()) s.invisible = true;
        if (auto* menu = qobject_cast<QMenu*>(own)) {
            if (menu->activeAction() == action_) s.focused = true;
        } else if (auto* bar = qobject_cast<QMenuBar*>(own)) {
            if (bar->activeAction() == action_) s.focused = true;
        }
        if (own->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
        if (action_->isSeparator() || !action_->isEnabled()) s.disabled = true;
        if (action_->isChecked()) s.checked = true;
        if (action_->isCheckable()) s.checkable = true;
        return s;
    }
    QRect rect() const override {
        QWidget* own = owner();
        if (!action_ || !own) return {};
        QRect r;
        if (auto* menu = qobject_cast<QMenu*>(own)) {
            r = menu->actionGeometry(action_);
        } else if (auto* bar = qobject_cast<QMenuBar*>(own)) {
            r = bar->actionGeometry(action_);
        }
        return QRect(own->mapToGlobal(r.topLeft()), r.size());
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!action_ || action_->isSeparator() || under_modal_window(owner())) return {};
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& action) override {
        if (!isValid() || !action_->isEnabled() || under_modal_window(owner())) return;
        if (action == pressAction()) {
            action_->trigger();
        } else if (action == showMenuAction()) {
            QWidget* own = owner();
            const bool open = action_->menu() && action_->menu()->isVisible();
            if (auto* bar = qobject_cast<QMenuBar*>(own)) {
                open ? action_->menu()->hide() : bar->setActiveAction(action_);
            } else if (auto* menu = qobject_cast<QMenu*>(own)) {
                open ? action_->menu()->hide() : menu->setActiveAction(action_);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override {
        if (!action_ || action_->shortcut().isEmpty()) return {};
        return {action_->shortcut().toString()};
    }

  private:
    // The menu or menu bar the item stands in.
    QWidget* owner() const {
        if (!action_) return nullptr;
        for (QObject* o : action_->associatedObjects()) {
            if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o))
                return static_cast<QWidget*>(o);
        }
        return nullptr;
    }
    QPointer<QAction> action_;
};

// Qt's scroll bar: its value, which the bridge steps with Increase and
// Decrease.
class ScrollBarAccessible : public ActingAccessible, public QAccessibleValueInterface {
  public:
    explicit ScrollBarAccessible(QScrollBar* b) : ActingAccessible(b, QAccessible::ScrollBar) {
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(bar()->value());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant& value) override {
        if (acts_by_action(widget())) bar()->setValue(value.toInt());
    }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

  private:
    QScrollBar* bar() const { return static_cast<QScrollBar*>(widget()); }
};

// ---------------------------------------------------------------- factory

QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("kyv::OptionButton")) {
        if (auto* b = qobject_cast<OptionButton*>(object)) return new OptionButtonAccessible(b);
    }
    if (class_name == QLatin1String("kyv::ListCombo")) {
        if (auto* c = qobject_cast<ListCombo*>(object)) return new ListComboAccessible(c);
    }
    if (class_name == QLatin1String("kyv::TabStrip")) {
        if (auto* s = qobject_cast<TabStrip*>(object)) return new TabStripAccessible(s);
    }
    if (class_name == QLatin1String("QFrame")) {
        auto* body = static_cast<QWidget*>(object);
        if (auto* s = qobject_cast<TabStrip*>(body->parentWidget()); s && s->body() == body)
            return new TabBodyAccessible(body, s);
    }
    if (class_name == QLatin1String("kyv::ProgressBar")) {
        if (auto* b = qobject_cast<ProgressBar*>(object)) return new ProgressBarAccessible(b);
    }
    if (class_name == QLatin1String("QPushButton") || class_name == QLatin1String("QCheckBox") ||
        class_name == QLatin1String("QRadioButton")) {
        if (auto* b = qobject_cast<QAbstractButton*>(object)) return new ButtonAccessible(b);
    }
    if (class_name == QLatin1String("QToolButton")) {
        // One with a menu keeps Qt's interface, which opens it.
        auto* b = qobject_cast<QToolButton*>(object);
        if (b && !b->menu() && !(b->defaultAction() && b->defaultAction()->menu()))
            return new ButtonAccessible(b);
    }
    if (class_name == QLatin1String("QAction")) {
        if (auto* a = qobject_cast<QAction*>(object)) return new MenuItemAccessible(a);
    }
    if (class_name == QLatin1String("QScrollBar")) {
        if (auto* b = qobject_cast<QScrollBar*>(object)) return new ScrollBarAccessible(b);
    }
    if (class_name == QLatin1String("QDialogButtonBox") && object->isWidgetType())
        return new ButtonRowAccessible(static_cast<QWidget*>(object));
    if (class_name == QLatin1String("kyv::Label") && object->property(kClickable).toBool())
        return new ClickableLabelAccessible(static_cast<Label*>(object));
    return nullptr;
}

// Keeps every window's icon text equal to its title: Qt names a minimised
// window by its icon text, which the program's windows never set apart, and
// a window must keep its name while it is minimised (the main window while
// the panel stands in for it).
class TitleKeeper : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::WindowTitleChange && e->type() != QEvent::WindowStateChange)
            return false;
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() && w->windowIconText() != w->windowTitle())
            w->setWindowIconText(w->windowTitle());
        return false;
    }
};

}  // namespace

void install_accessible_controls() {
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(new TitleKeeper(app));
        return true;
    }();
    (void)installed;
}

void mark_clickable_label(Label* label) {
    install_accessible_controls();
    label->setProperty(kClickable, true);
}

void accessible_child_focused(QWidget* control, int child) {
    if (child < 0) return;
    // Queued: Qt tells of the control itself after its focus-in handler.
    QMetaObject::invokeMethod(
        control,
        [c = QPointer<QWidget>(control), child] {
            if (!c || !c->hasFocus()) return;
            QAccessibleEvent focus(c.data(), QAccessible::Focus);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

void accessible_tab_changed(TabStrip* strip, int index) {
    QAccessibleEvent selection(strip, QAccessible::Selection);
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
    // The body is named after the page it shows.
    QAccessibleEvent renamed(strip->body(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    if (strip->hasFocus()) {
        QAccessibleEvent focus(strip, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

// ---------------------------------------------------------------- names from labels

namespace {

// Controls whose inner widgets are their own business.
bool is_compound(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w);
}

bool inside_compound(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (is_compound(p)) return true;
    return false;
}

// Controls that show no caption of their own: the label beside them names
// them. (A slider is named by its frame: the label beside one shows its
// value.)
bool takes_label(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

bool has_buddy_label(const QWidget* w) {
    for (const QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w) return true;
    return false;
}

// The name a neighbour lends: a label's text (unless it names another
// control already); from the left also a check box's or option button's
// caption.
QString lent_name(const QWidget* w, const QWidget* control, bool from_left, bool shared = false) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (!shared && l->buddy() && l->buddy() != control) return {};
        if (l->textFormat() == Qt::RichText) return {};
        // A label without a buddy shows "&" as it stands.
        return (l->buddy() ? plain_caption(l->text()) : l->text()).simplified();
    }
    if (from_left && (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)))
        return plain_caption(static_cast<const QAbstractButton*>(w)->text()).simplified();
    return {};
}

enum class Side { Left, Above, Below };

// Places on one parent that meet within this many pixels count as
// touching.
constexpr int kTouch = 2;

// The nearest shown sibling on `side` of `w`: in its row for the left, in
// its column above and below.
QWidget* neighbour(const QWidget* w, Side side) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return nullptr;
    const QRect r = w->geometry();
    QWidget* best = nullptr;
    int best_edge = 0, best_off = 0;
    for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow() || !own_visible(s)) continue;
        const QRect q = s->geometry();
        if (q.width() <= 0 || q.height() <= 0) continue;
        int edge = 0, off = 0;
        if (side == Side::Left) {
            if (q.right() > r.left() + kTouch || q.left() >= r.left()) continue;
            const bool same_row = (q.top() <= r.center().y() && r.center().y() <= q.bottom()) ||
                                  (r.top() <= q.center().y() && q.center().y() <= r.bottom());
            if (!same_row) continue;
            edge = q.right();
            off = -std::abs(q.center().y() - r.center().y());
        } else {
            const bool above = side == Side::Above;
            if (above ? (q.bottom() > r.top() + kTouch || q.top() >= r.top())
                      : (q.top() < r.bottom() - kTouch || q.bottom() <= r.bottom()))
                continue;
            if (std::min(q.right(), r.right()) <= std::max(q.left(), r.left())) continue;
            edge = above ? q.bottom() : -q.top();
            off = -std::abs(q.left() - r.left());
        }
        if (!best || edge > best_edge || (edge == best_edge && off > best_off)) {
            best = s;
            best_edge = edge;
            best_off = off;
        }
    }
    return best;
}

// The neighbour on `side`, passing over controls that take a label: the
// label at the start of a row of boxes, the heading of a column.
QWidget* beyond_controls(const QWidget* w, Side side) {
    QWidget* n = neighbour(w, side);
    for (int steps = 0; n && takes_label(n) && steps < 100; ++steps) n = neighbour(n, side);
    return n;
}

// Lends `name` to `w`: a label becomes its buddy (it keeps naming the
// control when its text changes), unless it shows an "&", which a buddy
// would turn into a mnemonic; Qt's lists and grids read only their own
// accessible name, which they get as well.
void lend(QWidget* w, QWidget* from, const QString& name) {
    auto* label = qobject_cast<QLabel*>(from);
    if (label && !label->buddy() && !label->text().contains(u'&')) label->setBuddy(w);
    if (!label || label->buddy() != w || qobject_cast<QAbstractItemView*>(w))
        w->setAccessibleName(name);
}

void name_one(QWidget* w) {
    if (!w->accessibleName().isEmpty()) return;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty() && !b->toolTip().isEmpty()) b->setAccessibleName(b->toolTip());
        return;
    }
    if (has_buddy_label(w)) return;
    QWidget* left = neighbour(w, Side::Left);
    QWidget* above = neighbour(w, Side::Above);
    const QWidget* below = neighbour(w, Side::Below);
    if ((above && takes_label(above)) || (below && takes_label(below))) {
        // In a column of boxes: its heading and its row's label.
        const QWidget* heading = beyond_controls(w, Side::Above);
        const QWidget* row = beyond_controls(w, Side::Left);
        const QString h = heading ? lent_name(heading, w, false, true) : QString();
        const QString r = row ? lent_name(row, w, true, true) : QString();
        if (!h.isEmpty() && !r.isEmpty()) {
            w->setAccessibleName(h + u' ' + r);
            return;
        }
    }
    if (left) {
        if (const QString name = lent_name(left, w, true); !name.isEmpty()) {
            if (qobject_cast<const QLabel*>(left)) {
                lend(w, left, name);
            } else {
                // The value of the setting the button beside it switches:
                // named apart from the button.
                QString setting = name;
                while (setting.endsWith(u':')) setting.chop(1);
                w->setAccessibleName(setting.trimmed() + QStringLiteral(" value"));
            }
            return;
        }
    }
    if (above) {
        if (const QString name = lent_name(above, w, false); !name.isEmpty()) {
            lend(w, above, name);
            return;
        }
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(w->parentWidget());
        frame && qobject_cast<QAbstractItemView*>(w) && !frame->title().isEmpty()) {
        // A list or grid alone in a frame: Qt's lists and grids do not take
        // the frame's caption by themselves, as other controls do.
        w->setAccessibleName(plain_caption(frame->title()).simplified());
        return;
    }
    if (left && takes_label(left)) {
        // In a row of boxes after one label.
        QWidget* start = beyond_controls(w, Side::Left);
        if (const QString name = start ? lent_name(start, w, true, true) : QString();
            !name.isEmpty())
            w->setAccessibleName(name);
    }
}

bool wants_name(const QWidget* w) {
    if (!w->accessibleName().isEmpty()) return false;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().isEmpty() && !b->toolTip().isEmpty();
    return takes_label(w);
}

// Names a control when it first shows, its place known then.
class NameOnShow : public QObject {
  public:
    static NameOnShow& instance() {
        static auto* filter = new NameOnShow;
        return *filter;
    }
    void watch(QWidget* w) {
        if (w->property(kWatched).toBool()) return;
        w->setProperty(kWatched, true);
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            w->removeEventFilter(this);
            w->setProperty(kWatched, false);
            name_one(w);
        }
        return false;
    }

  private:
    static constexpr const char* kWatched = "kyv_name_on_show";
};

}  // namespace

void name_by_labels(QWidget& window) {
    // A frame directly inside another frame: Qt names a control by the
    // caption of the frame it sits in, and a frame is no exception, so
    // "Data:" within "Options:" would read as "Options:".
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        const auto* around = qobject_cast<const QGroupBox*>(frame->parentWidget());
        if (frame->window() != &window || !around || around->title().isEmpty() ||
            frame->title().isEmpty() || !frame->accessibleName().isEmpty())
            continue;
        frame->setAccessibleName(plain_caption(frame->title()).simplified());
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || inside_compound(w, &window) || !wants_name(w)) continue;
        if (w->isVisible()) {
            name_one(w);
        } else {
            NameOnShow::instance().watch(w);
        }
    }
}

// ---------------------------------------------------------------- the check

namespace {

bool is_interactive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ButtonDropGrid:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::ScrollBar:
        case QAccessible::Dial:
        case QAccessible::Table:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::PageTabList:
        case QAccessible::HotkeyField:
            return true;
        default:
            return false;
    }
}

QString name_of(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return text.isEmpty() ? cls : cls + QStringLiteral(" \"") + text + u'"';
}

QString path_of(const QWidget* w, const QWidget* window) {
    QString path = name_of(w);
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty()) path = p->objectName() + u'/' + path;
    return name_of(window) + u'/' + path;
}

constexpr const char* kRouteAction = "kyv_route_action";
constexpr const char* kRouteKeys = "kyv_route_keys";

bool has_route(const QObject* o) {
    if (!o) return false;
    if (!o->property(kRouteKeys).toString().isEmpty()) return true;
    const auto* a = qobject_cast<QAction*>(o->property(kRouteAction).value<QObject*>());
    if (!a) return false;
    if (!a->shortcut().isEmpty()) return true;
    for (const QObject* m : a->associatedObjects())
        if (qobject_cast<const QMenu*>(m)) return true;
    return false;
}

// A radio button of an exclusive group that Tab enters at another of its
// buttons.
bool in_tab_group(const QWidget* w) {
    const auto* r = qobject_cast<const QRadioButton*>(w);
    if (!r || !r->autoExclusive() || !r->parentWidget()) return false;
    for (const QRadioButton* other :
         r->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != r && other->autoExclusive() && other->isEnabled() &&
            (other->focusPolicy() & Qt::TabFocus))
            return true;
    }
    return false;
}

// A keyboard shortcut or a menu command does what the control does.
bool reached_otherwise(const QWidget* w) {
    if (has_route(w) || in_tab_group(w)) return true;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (!b->shortcut().isEmpty()) return true;
        if (const auto* t = qobject_cast<const QToolButton*>(w); t && has_route(t->defaultAction()))
            return true;
    }
    return false;
}

bool bare_own_control(const QWidget* w, const QAccessibleInterface* i) {
    if (i->role() != QAccessible::Client && i->role() != QAccessible::NoRole) return false;
    if (!QLatin1String(w->metaObject()->className()).startsWith(QLatin1String("kyv::")))
        return false;
    // A container of other controls is no control itself.
    for (const QObject* o : w->children())
        if (o->isWidgetType()) return false;
    return true;
}

bool has_controls(const QWidget* w) {
    for (const QObject* o : w->children())
        if (o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow()) return true;
    return false;
}

// The controls assistive technology meets walking down from `i`, the way
// a screen reader or a driver on the accessibility bus finds them. The
// items of lists, grids and drop-down lists are no controls of their own
// and are not walked.
void collect_reachable(QAccessibleInterface* i, std::set<const QObject*>& seen, int depth = 0) {
    if (!i || depth > 64) return;
    if (const QObject* o = i->object(); o && !seen.insert(o).second) return;
    switch (i->role()) {
        case QAccessible::Table:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::ComboBox:
            return;
        default:
            break;
    }
    for (int c = 0; c < i->childCount(); ++c) collect_reachable(i->child(c), seen, depth + 1);
}

// Controls whose value is what the user picks or types: their name must say
// what they hold, not repeat it. (Qt's lists give their name as their value.)
bool named_by_value(QAccessible::Role role) {
    return role == QAccessible::ComboBox || role == QAccessible::EditableText ||
           role == QAccessible::SpinBox;
}

bool is_list(QAccessible::Role role) {
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// The nearest widget an interface stands for or lies in.
const QWidget* widget_of(QAccessibleInterface* i) {
    for (int depth = 0; i && depth < 64; ++depth, i = i->parent()) {
        if (const auto* w = qobject_cast<const QWidget*>(i->object())) return w;
    }
    return nullptr;
}

QString place_of(QAccessibleInterface* i) {
    const QWidget* w = widget_of(i);
    QString where = w ? path_of(w, w->window()) : QStringLiteral("?");
    if (!i->object()) where += QStringLiteral(" item \"%1\"").arg(i->text(QAccessible::Name));
    return where;
}

// A list that is out of sight, with all its items: assistive technology
// must not count them among what shows (a screen reader's review would read
// them out). Lists in sight tell of their items themselves.
void check_hidden_lists(QAccessibleInterface* i, QStringList& faults, int depth = 0) {
    if (!i || depth > 64) return;
    if (is_list(i->role())) {
        const auto* w = qobject_cast<const QWidget*>(i->object());
        const bool hidden = w ? !w->isVisible() : i->state().invisible;
        if (!hidden) return;
        if (!i->state().invisible)
            faults << place_of(i) + QStringLiteral(" is hidden but tells it shows");
        int showing = 0;
        QString first;
        for (int c = 0; c < i->childCount(); ++c) {
            QAccessibleInterface* item = i->child(c);
            // (Qt's stand-in for a grid's corner is a bare pane, no item.)
            if (!item || item->role() == QAccessible::Pane || item->state().invisible) continue;
            if (showing++ == 0) first = item->text(QAccessible::Name);
        }
        if (showing > 0)
            faults << place_of(i) + QStringLiteral(
                                        " is hidden but %1 of its %2 items tell they show (\"%3\")")
                                        .arg(showing)
                                        .arg(i->childCount())
                                        .arg(first);
        return;
    }
    for (int c = 0; c < i->childCount(); ++c) check_hidden_lists(i->child(c), faults, depth + 1);
}

// The objects under `i` that tell assistive technology they have the
// keyboard focus while they do not: a widget has it when Qt says so (a focus
// proxy shares it), an item of a list or grid when it is the current item of
// a list that has it.
// Every object that says it has the focus goes to `claims` (the items of a
// list or grid aside: the list manages them, and its current item speaks
// with it).
void check_focus_claims(QAccessibleInterface* i, const QString& holder, QStringList& faults,
                        QStringList& claims, int depth = 0) {
    if (!i || depth > 64) return;
    const auto* w = qobject_cast<const QWidget*>(i->object());
    const QWidget* owner = widget_of(i);
    if (i->state().focused) {
        claims << place_of(i);
        if (!(owner && owner->hasFocus()))
            faults << place_of(i) +
                          QStringLiteral(" tells it has the focus, which %1 has").arg(holder);
    }
    if (is_list(i->role())) {
        // Only the current item of a list speaks of the focus.
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        QAccessibleTableInterface* table = i->tableInterface();
        if (!view || !table || !view->currentIndex().isValid()) return;
        const QModelIndex current = view->currentIndex();
        QAccessibleInterface* item = table->cellAt(current.row(), current.column());
        if (item && item->state().focused && !view->hasFocus())
            faults << place_of(item) +
                          QStringLiteral(" tells it has the focus, which %1 has").arg(holder);
        return;
    }
    for (int c = 0; c < i->childCount(); ++c)
        check_focus_claims(i->child(c), holder, faults, claims, depth + 1);
}

}  // namespace

bool under_modal_window(const QWidget* w) {
    if (!w) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    // The modal window itself, and the windows opened from it (a drop-down
    // list's popup), are not under it.
    for (const QWidget* top = w->window(); top;) {
        if (top == modal) return false;
        const QWidget* p = top->parentWidget();
        top = p ? p->window() : nullptr;
    }
    return true;
}

void set_keyboard_route(QObject* control, QAction* route) {
    control->setProperty(kRouteAction, QVariant::fromValue<QObject*>(route));
}

void set_keyboard_route(QObject* control, const QString& keys) {
    control->setProperty(kRouteKeys, keys);
}

QStringList accessibility_faults(const QWidget& window) {
    QStringList faults;
    QAccessibleInterface* top =
        QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&window));
    if (top && top->text(QAccessible::Name).trimmed().isEmpty())
        faults << name_of(&window) + QStringLiteral(" has no accessible name");
    std::set<const QObject*> reachable;
    collect_reachable(top, reachable);
    // Names of the controls that a user tells apart by them.
    std::map<QString, QStringList> named;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible()) continue;
        if (inside_compound(w, &window)) continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
        if (!i) continue;
        const QString where = path_of(w, &window);
        if (!reachable.count(w) && (is_interactive(i->role()) ||
                                    i->role() == QAccessible::StaticText || has_controls(w))) {
            faults << where + QStringLiteral(" cannot be reached from its window");
            continue;
        }
        if (bare_own_control(w, i)) {
            faults << where + QStringLiteral(" speaks no role");
            continue;
        }
        const QString name = i->text(QAccessible::Name).trimmed();
        if (i->role() == QAccessible::ProgressBar && name.isEmpty())
            faults << where + QStringLiteral(" has no accessible name");
        if (!is_interactive(i->role())) continue;
        if (!is_list(i->role())) {
            // The parts assistive technology meets below a control (a
            // drop-down list's list and text field, a tab strip's body; not
            // the items it manages, a strip's tabs): each named, and told
            // apart from every other control by its name.
            for (int c = 0; c < i->childCount(); ++c) {
                QAccessibleInterface* part = i->child(c);
                if (!part || part->role() == QAccessible::PageTab) continue;
                const QString called = part->text(QAccessible::Name).trimmed();
                if (!called.isEmpty()) {
                    named[called] << where + QStringLiteral(" part %1").arg(c);
                } else if (part->role() == QAccessible::EditableText) {
                    faults << where + QStringLiteral(" has a text field without a name");
                } else {
                    faults << where + QStringLiteral(" has a part without a name (%1)").arg(c);
                }
            }
        }
        if (name.isEmpty()) {
            faults << where + QStringLiteral(" has no accessible name");
        } else {
            named[name] << where;
            if (named_by_value(i->role()) && name == i->text(QAccessible::Value).trimmed())
                faults << where + QStringLiteral(" is named by its value \"%1\"").arg(name);
        }
        if (i->role() == QAccessible::PageTabList) {
            for (int t = 0; t < i->childCount(); ++t) {
                QAccessibleInterface* tab = i->child(t);
                if (tab->role() == QAccessible::PageTab &&
                    tab->text(QAccessible::Name).trimmed().isEmpty())
                    faults << where + QStringLiteral(" has a tab without a name (%1)").arg(t);
            }
        }
        if (w->isEnabled() && !(w->focusPolicy() & Qt::TabFocus) && !reached_otherwise(w))
            faults << where + QStringLiteral(" cannot take the focus by Tab");
    }
    for (const auto& [name, controls] : named) {
        if (controls.size() > 1)
            faults << controls.join(QStringLiteral(", ")) +
                          QStringLiteral(" share the name \"%1\"").arg(name);
    }
    check_hidden_lists(top, faults);
    return faults;
}

QStringList focus_faults() {
    QStringList faults;
    const QWidget* focus = QApplication::focusWidget();
    const QString holder = focus ? path_of(focus, focus->window()) : QStringLiteral("nothing");
    QStringList claims;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        check_focus_claims(QAccessible::queryAccessibleInterface(top), holder, faults, claims);
    }
    if (claims.size() > 1)
        faults << claims.join(QStringLiteral(", ")) +
                      QStringLiteral(" each tell they have the focus, which %1 has").arg(holder);
    return faults;
}

}  // namespace kyv
