// The accessible interfaces of controls that show a number in a fixed range.
//
// - `ValueAccessible`: a control the user turns (a dial): assistive
//   technology reads the value; it changes only through the control itself
//   or its own actions, which it takes as every control of the program does
//   (`ActingAccessible`: none under a modal window). (The desktop's bridge
//   offers Increase and Decrease on every control with a value interface.)
// - `ReadingAccessible`: a control that only shows a reading (a progress
//   bar, a meter): read-only to assistive technology. It has no value
//   interface, since the bridge would offer Increase and Decrease actions
//   for one, which could only do nothing; its reading is its value text,
//   also read through the text interface, the way the desktop's bus
//   carries the text of what cannot be edited.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <utility>

#include "widgets/actingaccessible.h"

namespace kyv {

class ValueAccessible : public ActingAccessible, public QAccessibleValueInterface {
  public:
    struct Range {
        int minimum;
        int maximum;
        int step;
    };

    // `default_name` names the control while the program gives it no name
    // of its own (empty: Qt's naming).
    ValueAccessible(QWidget* w, QAccessible::Role role, Range range, QString default_name = {})
        : ActingAccessible(w, role), range_(range), default_name_(std::move(default_name)) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return value_text();
        if (t == QAccessible::Name && !default_name_.isEmpty() &&
            widget()->accessibleName().isEmpty())
            return default_name_;
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return value(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return range_.maximum; }
    QVariant minimumValue() const override { return range_.minimum; }
    QVariant minimumStepSize() const override { return range_.step; }

  protected:
    virtual int value() const = 0;
    virtual QString value_text() const { return QString::number(value()); }

  private:
    Range range_;
    QString default_name_;
};

class ReadingAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // `default_name` names the control while the program gives it no name
    // of its own (empty: Qt's naming).
    ReadingAccessible(QWidget* w, QAccessible::Role role, QString default_name = {})
        : QAccessibleWidget(w, role), default_name_(std::move(default_name)) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::ValueInterface) return nullptr;
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return reading();
        if (t == QAccessible::Name && !default_name_.isEmpty() &&
            widget()->accessibleName().isEmpty())
            return default_name_;
        return QAccessibleWidget::text(t);
    }

    // Nothing to do with a reading but read it.
    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}

    QString text(int start, int end) const override { return reading().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(reading().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  protected:
    // What the control shows, as it is read out.
    virtual QString reading() const = 0;

  private:
    QString default_name_;
};

}  // namespace kyv
