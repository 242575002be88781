#include "widgets/accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <map>

#include "widgets/actingaccessible.h"
#include "widgets/controls.h"
#include "widgets/labelnames.h"
#include "widgets/tabstrip.h"
#include "widgets/titlekeeper.h"
#include "widgets/valueaccessible.h"

namespace kyv {

namespace {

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

void install_accessible_controls() {
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        if (QCoreApplication* app = QCoreApplication::instance()) install_title_keeper(*app);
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
    // The new tab has the focus once the tab's click handler has run: a tab
    // the handler refused (its window put the old one back, with a message
    // over it that takes the focus) is not heard as focused.
    QMetaObject::invokeMethod(
        strip,
        [s = QPointer<TabStrip>(strip), index] {
            if (!s || !s->hasFocus() || s->tab() != index) return;
            const QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != s->window()) return;
            QAccessibleEvent focus(s.data(), QAccessible::Focus);
            focus.setChild(index);
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

}  // namespace kyv
