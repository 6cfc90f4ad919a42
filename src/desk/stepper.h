// A labelled value with increase and decrease arrows, kept within a range.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace loomvane {

// The value after one press: one step up or down, never past either end of the range.
double steppedValue(double value, double step, double minimum, double maximum, bool up);

class Stepper : public QWidget {
    Q_OBJECT
public:
    // The label reads caption, the value truncated toward zero, then unit ("Speed   650 spm").
    Stepper(QString caption, QString unit, double minimum, double maximum, double step, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);  // shows the value; does not emit
    QString text() const;         // the label as shown

    void stepUp();
    void stepDown();

signals:
    void valueChanged(double value);  // after a press changed the value

private:
    void press(bool up);
    void refresh();

    QString caption_;
    QString unit_;
    double minimum_;
    double maximum_;
    double step_;
    double value_;
    QLabel* label_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace loomvane
