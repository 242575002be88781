/*
 * Gives the panel's own widgets (keys, tuning knob, bank and list labels, display and signal
 * meter) accessibility interfaces, and tells screen readers when their names, values, checked
 * states or display text change. A factory, installed once, maps each widget's class name to its
 * interface class and returns null for any other class, so Qt falls back to its usual interfaces.
 * The key, knob and label interfaces act through the same click or callback paths the mouse uses,
 * and only on controls that are enabled and shown. The notify functions do nothing while no
 * accessibility client is active.
 */
#include "panel/panelaccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "panel/keypad.h"
#include "panel/panelwidgets.h"
#include "panel/values.h"
#include "widgets/actingaccessible.h"
#include "widgets/valueaccessible.h"

namespace kyv::panel {

namespace {

// The action of the right button on PRI and Lock Out.
const QString& hold_action() {
    // Built on the first call. The action list and `act` both compare against this one string, so
    // the action offered and the action matched cannot drift apart.
    static const QString name = QStringLiteral("Hold");
    return name;
}

// A control the user can work now: shown in its window and enabled, as
// the mouse needs it. (Under a modal window none acts: `ActingAccessible`.)
bool usable(const QWidget* w) {
    // Visibility is judged against the control's own window, so a key on a hidden tab page is
    // unusable even while the window itself is minimised.
    return w->isEnabled() && w->isVisibleTo(w->window());
}

// ---------------------------------------------------------------- keys

class KeyAccessible : public ActingAccessible {
  public:
    explicit KeyAccessible(PanelKey* k) : ActingAccessible(k, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                // Falls back to the caption when no accessible name was set.
                return key()->accessibleName().isEmpty() ? key()->caption()
                                                         : key()->accessibleName();
            case QAccessible::Value:
                // Only the upper keys carry a lamp; other keys report no value.
                if (key()->kind() != PanelKey::Kind::Upper) return {};
                return key()->lit() ? QStringLiteral("lit") : QStringLiteral("unlit");
            case QAccessible::Description:
                // The desktop's bus carries no value for a button; readers
                // speak the description after the name.
                if (key()->kind() != PanelKey::Kind::Upper) return {};
                return key()->lit() ? QStringLiteral("lamp lit") : QStringLiteral("lamp unlit");
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Mirrors the key's drawn pressed state, so readers hear a held key as pressed.
        s.pressed = key()->pressed();
        return s;
    }

  protected:
    QStringList own_actions() const override {
        // Hold is offered only on the two keys picked out by `has_hold`; every other key has just
        // the press.
        if (has_hold()) return {pressAction(), hold_action()};
        return {pressAction()};
    }
    bool can_act() const override { return usable(key()); }
    // Hold passes true, as the right button does; any other action, press included, is the plain
    // click.
    void act(const QString& action) override { key()->click(action == hold_action()); }
    QStringList own_keys(const QString& action) const override {
        // Shift+F10 is listed for Hold.
        if (action == hold_action()) return {QStringLiteral("Shift+F10")};
        return {QStringLiteral("Space"), QStringLiteral("Return")};
    }

  private:
    PanelKey* key() const { return static_cast<PanelKey*>(widget()); }
    // The right button sends a command of its own only on these two keys.
    bool has_hold() const {
        return (key()->kind() == PanelKey::Kind::Upper && key()->index() == upper::kLockOut) ||
               (key()->kind() == PanelKey::Kind::Lower && key()->index() == lower::kPri);
    }
};

// ---------------------------------------------------------------- knob

class KnobAccessible : public ValueAccessible {
  public:
    // The angle in degrees; the knob turns only by its steps.
    explicit KnobAccessible(Knob* k)
        : ValueAccessible(k, QAccessible::Dial, {0, 360, 25}, QStringLiteral("Tuning knob")) {}

  protected:
    // The reported value is the knob's angle, within the 0 to 360 range given to the base.
    int value() const override { return knob()->angle(); }
    QStringList own_actions() const override {
        return {increaseAction(), decreaseAction(), pressAction()};
    }
    bool can_act() const override { return usable(knob()); }
    // Press runs the double-click callback. Increase steps with true and decrease with false. When
    // a callback is unset, its action does nothing.
    void act(const QString& action) override {
        if (action == pressAction()) {
            if (knob()->on_double_click) knob()->on_double_click();
        } else if (knob()->on_step) {
            knob()->on_step(action == increaseAction());
        }
    }
    QStringList own_keys(const QString& action) const override {
        // Right and Up are listed for increase, Left and Down for decrease.
        if (action == increaseAction()) return {QStringLiteral("Right"), QStringLiteral("Up")};
        if (action == decreaseAction()) return {QStringLiteral("Left"), QStringLiteral("Down")};
        return {QStringLiteral("Space")};
    }

  private:
    Knob* knob() const { return static_cast<Knob*>(widget()); }
};

// ---------------------------------------------------------------- bank and list labels

class ToggleAccessible : public ActingAccessible {
  public:
    explicit ToggleAccessible(ToggleLabel* l) : ActingAccessible(l, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return label()->accessibleName().isEmpty() ? label()->text()
                                                           : label()->accessibleName();
            case QAccessible::Value:
                // Active or inactive is decided by `active`, the colour the label is drawn in.
                return active() ? QStringLiteral("active") : QStringLiteral("inactive");
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Always marked checkable so readers announce a box; checked follows the same colour test
        // as the value.
        s.checkable = true;
        s.checked = active();
        return s;
    }

  protected:
    // Both as the double-click.
    QStringList own_actions() const override { return {toggleAction(), pressAction()}; }
    bool can_act() const override { return usable(label()); }
    // Toggle and press both run the double-click callback, the label's only action.
    void act(const QString&) override {
        if (label()->on_dbl_click) label()->on_dbl_click();
    }
    QStringList own_keys(const QString&) const override { return {QStringLiteral("Space")}; }

  private:
    ToggleLabel* label() const { return static_cast<ToggleLabel*>(widget()); }
    // Judged by the drawn colour, so the state read out is the state shown.
    bool active() const { return label()->colour() == kActiveColour; }
};

// ---------------------------------------------------------------- display

// The text is also read through the text interface, the way the desktop's
// bus carries the text of static text; it cannot be selected or edited.
class DisplayAccessible : public ReadingAccessible {
  public:
    explicit DisplayAccessible(LcdDisplay* d)
        : ReadingAccessible(d, QAccessible::StaticText, QStringLiteral("Display")) {}

  protected:
    QString reading() const override {
        // Reads the cell rows as newline-joined text.
        return display_text(static_cast<LcdDisplay*>(widget())->cells());
    }
};

// ---------------------------------------------------------------- signal meter

// The signal strength as bars lit, of 8: a reading.
class MeterAccessible : public ReadingAccessible {
  public:
    explicit MeterAccessible(SignalMeter* m)
        : ReadingAccessible(m, QAccessible::ProgressBar, QStringLiteral("Signal")) {}

    QString text(QAccessible::Text t) const override {
        // The lamp drawn under the bars.
        if (t == QAccessible::Description) return QStringLiteral("Busy");
        return ReadingAccessible::text(t);
    }

  protected:
    QString reading() const override {
        // The number of lit bars, for example "5" with five of the eight bars lit.
        return QString::number(static_cast<SignalMeter*>(widget())->bars());
    }
};

// ---------------------------------------------------------------- factory

QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    // The class name is compared first and `qobject_cast` then confirms the type. A match on the
    // name with a failed cast falls through and finally yields null.
    if (class_name == QLatin1String("kyv::panel::PanelKey")) {
        if (auto* k = qobject_cast<PanelKey*>(object)) return new KeyAccessible(k);
    }
    if (class_name == QLatin1String("kyv::panel::Knob")) {
        if (auto* k = qobject_cast<Knob*>(object)) return new KnobAccessible(k);
    }
    if (class_name == QLatin1String("kyv::panel::ToggleLabel")) {
        if (auto* l = qobject_cast<ToggleLabel*>(object)) return new ToggleAccessible(l);
    }
    if (class_name == QLatin1String("kyv::panel::LcdDisplay")) {
        if (auto* d = qobject_cast<LcdDisplay*>(object)) return new DisplayAccessible(d);
    }
    if (class_name == QLatin1String("kyv::panel::SignalMeter")) {
        if (auto* m = qobject_cast<SignalMeter*>(object)) return new MeterAccessible(m);
    }
    return nullptr;
}

// Dynamic property on the display holding the text last announced.
constexpr const char* kToldText = "kyv_told_text";

}  // namespace

void install_panel_accessible() {
    // A function-local static runs its initialiser once, so repeated calls never install the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    (void)installed;
}

QString display_text(const DisplayCells& cells) {
    QStringList lines;
    // Rows are numbered from 1 through `kRows`.
    for (int row = 1; row <= kRows; ++row) {
        QString line;
        for (int i = 0; i < cells.cell_count(row); ++i) line += cells.cell(row, i).caption;
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        lines << line;
    }
    // A blank row still gives an empty line, so the line count always equals the row count.
    return lines.join(u'\n');
}

void accessible_name_changed(QWidget* control) {
    // Skips all work while no accessibility client listens.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
}

void accessible_value_changed(QWidget* control) {
    if (!QAccessible::isActive()) return;
    // The new value comes from the interface's own Value text, so a key sends "lit" or "unlit";
    // with no interface nothing is sent.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
    if (!i) return;
    QAccessibleValueChangeEvent e(control, i->text(QAccessible::Value));
    QAccessible::updateAccessibility(&e);
    // The description changes too, because readers speak a key's description after its name.
    if (qobject_cast<PanelKey*>(control)) {
        // A key's lamp is told in its description as well.
        QAccessibleEvent d(control, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&d);
    }
}

void accessible_checked_changed(QWidget* control) {
    if (!QAccessible::isActive()) return;
    // Only the checked flag is marked as changed; readers then fetch the new state from `state()`.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent e(control, changed);
    QAccessible::updateAccessibility(&e);
}

void accessible_display_changed(LcdDisplay* display) {
    if (!QAccessible::isActive()) return;
    const QString text = display_text(display->cells());
    // On the first call no text is stored yet, so any non-empty display text counts as new.
    const QString told = display->property(kToldText).toString();
    if (told == text) return;
    // Stored before the events go out, so an unchanged display is not announced again on the next
    // call.
    display->setProperty(kToldText, text);
    QAccessibleValueChangeEvent e(display, text);
    QAccessible::updateAccessibility(&e);
    // A text update from position 0, with the old and new text, serves readers that follow the
    // text interface rather than the value.
    QAccessibleTextUpdateEvent t(display, 0, told, text);
    QAccessible::updateAccessibility(&t);
}

}  // namespace kyv::panel
