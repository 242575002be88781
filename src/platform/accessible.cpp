/*
 * Builds Qt accessibility interfaces for three of the program's controls and hands them out
 * through a factory that Qt asks for each object. The option button, the tab strip and the
 * drop-down list are wrapped by QAccessibleWidget subclasses. Tabs and list entries have no
 * QObject, so their parent interface creates each one only when it is first asked for by index. It
 * registers that interface with QAccessible, keeps its Id per index, and deletes every registered
 * child when the parent interface is destroyed. Each child holds its control through a QPointer
 * and reports itself invalid once the control is gone or its index is no longer below the
 * control's count.
 */
#include "platform/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <map>

#include "platform/controls.h"
#include "platform/tabstrip.h"

namespace kyv {

namespace {

// A caption without its mnemonic marks: "&Send Data" reads "Send Data", and
// "&&" stands for one "&".
QString plain_caption(const QString& caption) {
    // Copies every character except '&'. A lone '&' is dropped, and a doubled one is kept once
    // with its second half skipped. For example "&&A&b" gives "&", then "&A"; the '&' before 'b'
    // is dropped, giving "&Ab". A trailing '&' fails the bounds test and is dropped too.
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

// ---------------------------------------------------------------- option button

class OptionButtonAccessible : public QAccessibleWidget {
  public:
    // The role is fixed as RadioButton whatever Qt would infer for the widget.
    explicit OptionButtonAccessible(OptionButton* b)
        : QAccessibleWidget(b, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = button()->accessibleName();
            // An accessible name set on the widget takes precedence; otherwise the caption is read
            // without its mnemonic marks.
            return name.isEmpty() ? plain_caption(button()->text()) : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Checkable is always set so that readers announce the checked state, which mirrors
        // isChecked at each query.
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        // A disabled button offers none of its own actions, only the base class's.
        if (button()->isEnabled()) names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    // Both select the button as a click does: the click runs its handler.
    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) {
            // For a disabled button the action is consumed and does nothing; it is not passed on
            // to the base class.
            if (button()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() || action == toggleAction()) return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    // The static_cast holds only because the factory builds this interface after qobject_cast
    // confirmed an OptionButton.
    OptionButton* button() const { return static_cast<OptionButton*>(widget()); }
};

// ---------------------------------------------------------------- tab strip

// One tab of a strip; it lives as long as the strip's interface.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // The index is fixed for the interface's life; which tab it names follows the strip's current
    // tab list.
    TabAccessible(TabStrip* strip, int index) : strip_(strip), index_(index) {}

    // Goes invalid when the strip is destroyed or its tab count drops to the index or below. It
    // comes back valid if tabs are added again, since the parent keeps reusing this object for the
    // index.
    bool isValid() const override { return strip_ && index_ < strip_->tab_count(); }
    // With no QObject, a tab is reached only through its strip's child().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        // The parent is whatever interface Qt holds for the strip, which is the TabStripAccessible
        // made by the factory.
        return strip_ ? QAccessible::queryAccessibleInterface(strip_.data()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
            case QAccessible::Name:
                return plain_caption(strip_->tab_caption(index_));
            case QAccessible::Description: {
                // A caption shortened to fit its tab is read out whole; the
                // shown form is told besides.
                const QString shown = strip_->shown_caption(index_);
                // The description is empty when the shown caption equals the full one, so it only
                // speaks up for shortened tabs.
                return shown == strip_->tab_caption(index_) ? QString() : shown;
            }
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
        s.selectable = true;
        // Every tab is focusable when the strip can take focus.
        s.focusable = strip_->focusPolicy() != Qt::NoFocus;
        const bool current = strip_->tab() == index_;
        s.selected = current;
        // Only the current tab counts as focused, and only while the strip itself has keyboard
        // focus.
        s.focused = current && strip_->hasFocus();
        s.disabled = !strip_->isEnabled();
        s.invisible = !strip_->isVisible();
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = strip_->tab_rect(index_);
        // tab_rect is in strip coordinates, while accessibility rects are on screen, so the corner
        // is mapped to global coordinates.
        return QRect(strip_->mapToGlobal(r.topLeft()), r.size());
    }

    // Only the action interface is offered; any other interface type yields null.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid() || !strip_->isEnabled()) return {};
        return {pressAction()};
    }
    // As a click on the tab: it becomes current and the strip's click
    // handler runs (not again for the tab that is current already).
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid() && strip_->isEnabled()) strip_->set_tab(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<TabStrip> strip_;
    int index_;
};

class TabStripAccessible : public QAccessibleWidget {
  public:
    explicit TabStripAccessible(TabStrip* strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList) {}

    ~TabStripAccessible() override {
        // Each Id here was registered in child(), so each tab interface is deleted exactly once,
        // with the strip's interface.
        for (const auto& [index, id] : tabs_) QAccessible::deleteAccessibleInterface(id);
    }

    // The tabs are the strip's only children: its body frame is drawing.
    int childCount() const override { return strip()->tab_count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // A cached Id is reused so each index maps to one interface object, and readers see the
        // same tab across queries.
        if (const auto it = tabs_.find(index); it != tabs_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* tab = new TabAccessible(strip(), index);
        // The new interface is registered so that Qt can hand it out by Id and delete it through
        // deleteAccessibleInterface.
        tabs_[index] = QAccessible::registerAccessibleInterface(tab);
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : tabs_) {
            // Searches only tabs already created; a child never built here yields -1.
            if (QAccessible::accessibleInterface(id) == child) return index;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The screen point is mapped into strip coordinates; a negative result from tab_at means
        // no tab is there.
        const int i = strip()->tab_at(strip()->mapFromGlobal(QPoint(x, y)));
        return i >= 0 ? child(i) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // Reports the current tab as the focus child only while the strip has focus; otherwise
        // there is none.
        return strip()->hasFocus() ? child(strip()->tab()) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        // The strip's value is the current tab's caption without mnemonic marks.
        if (t == QAccessible::Value) return plain_caption(strip()->tab_caption(strip()->tab()));
        return QAccessibleWidget::text(t);
    }

  private:
    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    mutable std::map<int, QAccessible::Id> tabs_;
};

// ---------------------------------------------------------------- list combo

// The entries of a drop-down list: its one child is the list of entries,
// each a list item named by its text and selected while it is the shown
// entry. An item's action picks the entry as the user's pick does.
class ComboEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    ComboEntryAccessible(ListCombo* combo, int index) : combo_(combo), index_(index) {}

    // Goes invalid once the combo is destroyed or its entry count drops to the index or below.
    bool isValid() const override { return combo_ && index_ < combo_->list_count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    // Defined below, after ComboListAccessible, because it goes through the combo interface's
    // child.
    QAccessibleInterface* parent() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        // Only the name carries text, the entry's string; every other text, and any text of an
        // invalid entry, is empty.
        return t == QAccessible::Name && isValid() ? combo_->list_item(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        // Selected means this index is the combo's current list index.
        s.selected = combo_->list_index() == index_;
        s.disabled = !combo_->isEnabled();
        // The entries stand in the drop-down part, out of sight while it
        // is closed.
        s.invisible = true;
        return s;
    }
    // An entry has no geometry, matching its permanent invisible state.
    QRect rect() const override { return {}; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid() || !combo_->isEnabled()) return {};
        return {pressAction()};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid() && combo_->isEnabled())
            combo_->set_list_index(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<ListCombo> combo_;
    int index_;
};

class ComboListAccessible : public QAccessibleInterface {
  public:
    explicit ComboListAccessible(ListCombo* combo) : combo_(combo) {}
    ~ComboListAccessible() override {
        for (const auto& [index, id] : entries_) QAccessible::deleteAccessibleInterface(id);
    }

    // The list stays valid as long as the combo exists, whatever its entry count.
    bool isValid() const override { return !combo_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return combo_ ? QAccessible::queryAccessibleInterface(combo_.data()) : nullptr;
    }
    // A destroyed combo has no entries.
    int childCount() const override { return combo_ ? combo_->list_count() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (const auto it = entries_.find(index); it != entries_.end())
            return QAccessible::accessibleInterface(it->second);
        // Entries are created and registered once per index, as tabs are, and deleted with the
        // list interface.
        auto* entry = new ComboEntryAccessible(combo_.data(), index);
        entries_[index] = QAccessible::registerAccessibleInterface(entry);
        return entry;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : entries_) {
            if (QAccessible::accessibleInterface(id) == child) return index;
        }
        return -1;
    }
    // There is no hit-testing, since the entries have no rects.
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::List; }
    QString text(QAccessible::Text) const override { return {}; }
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
    mutable std::map<int, QAccessible::Id> entries_;
};

QAccessibleInterface* ComboEntryAccessible::parent() const {
    // An entry's parent is the list, fetched as child 0 of the combo's interface. If the list has
    // not been created yet, this call creates it.
    QAccessibleInterface* combo =
        combo_ ? QAccessible::queryAccessibleInterface(combo_.data()) : nullptr;
    return combo ? combo->child(0) : nullptr;
}

class ListComboAccessible : public QAccessibleWidget {
  public:
    explicit ListComboAccessible(ListCombo* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    ~ListComboAccessible() override {
        if (list_) QAccessible::deleteAccessibleInterface(list_);
    }

    // The combo always reports its one child, the entry list, even with no entries.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        if (index != 0) return nullptr;
        // An Id of 0 stands for "not yet created"; the list is built and registered on first
        // request, then reused.
        if (!list_)
            list_ = QAccessible::registerAccessibleInterface(new ComboListAccessible(combo()));
        return QAccessible::accessibleInterface(list_);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only the list this combo created counts as its child.
        return list_ && QAccessible::accessibleInterface(list_) == child ? 0 : -1;
    }

    // The name: what the window names the list, its label, or else the shown
    // entry (as this desktop names combo boxes); never a frame's caption.
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                if (!combo()->accessibleName().isEmpty()) return combo()->accessibleName();
                if (const QString label = buddy_caption(); !label.isEmpty()) return label;
                // With no accessible name and no label, the name falls back to the shown entry; an
                // empty combo therefore has an empty name.
                return combo()->currentText();
            }
            case QAccessible::Value:
                return combo()->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        QStringList names;
        if (combo()->isEnabled()) names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            // Both actions open the drop-down part; on a disabled combo they are consumed and do
            // nothing.
            if (combo()->isEnabled()) combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    ListCombo* combo() const { return static_cast<ListCombo*>(widget()); }
    QString buddy_caption() const {
        const QWidget* top = combo()->window();
        // Walks every QLabel under the combo's top-level window on each call, and takes the first
        // whose buddy is this combo.
        for (const QLabel* l : top->findChildren<QLabel*>()) {
            if (l->buddy() == combo()) return plain_caption(l->text());
        }
        return {};
    }
    // Mutable because child() is const but creates the list lazily.
    mutable QAccessible::Id list_ = 0;
};

// ---------------------------------------------------------------- factory

QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    // Matches on the class name first, then confirms the type with qobject_cast. Null means Qt
    // falls back to its own interface for the object.
    if (class_name == QLatin1String("kyv::OptionButton")) {
        if (auto* b = qobject_cast<OptionButton*>(object)) return new OptionButtonAccessible(b);
    }
    if (class_name == QLatin1String("kyv::ListCombo")) {
        // An editable box keeps Qt's interface, which holds its text field.
        auto* c = qobject_cast<ListCombo*>(object);
        // An editable combo also gets null here, so Qt's default interface is used for it.
        if (c && !c->isEditable()) return new ListComboAccessible(c);
    }
    if (class_name == QLatin1String("kyv::TabStrip")) {
        if (auto* s = qobject_cast<TabStrip*>(object)) return new TabStripAccessible(s);
    }
    return nullptr;
}

}  // namespace

void install_accessible_controls() {
    // Installation runs in a function-local static's initializer, so the factory is installed on
    // the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    (void)installed;
}

void accessible_tab_changed(TabStrip* strip, int index) {
    // A Selection event names the new current tab by child index. A Focus event follows only while
    // the strip has focus, so readers move to the tab only when the user is on the strip.
    QAccessibleEvent selection(strip, QAccessible::Selection);
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
    if (strip->hasFocus()) {
        QAccessibleEvent focus(strip, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

}  // namespace kyv
