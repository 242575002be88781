// The accessible interface of a control that shows a number in a fixed range
// (a progress bar, a meter, a dial): assistive technology reads the value;
// it changes only through the control itself or its own actions.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace kyv {

class ValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    struct Range {
        int minimum;
        int maximum;
        int step;
    };

    // `default_name` names the control while the program gives it no name
    // of its own (empty: Qt's naming).
    ValueAccessible(QWidget* w, QAccessible::Role role, Range range, QString default_name = {})
        : QAccessibleWidget(w, role), range_(range), default_name_(std::move(default_name)) {}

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

}  // namespace kyv
