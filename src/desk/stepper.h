// A labelled value with increase and decrease arrows, kept within a range:
// "Speed   650 spm". Qt's spin box, with the caption as prefix and the unit as
// suffix, drawn without a frame so that it reads as a line of the column.
//
// Up/Down and the wheel move one step, PageUp/PageDown ten, Home/End go to the
// ends of the range. Holding an arrow (key or button) repeats with strides that
// grow, so that any value of the range is reached within about three seconds.
// A typed number is clamped to the range and rounded to a step; Escape puts
// back the value, and text that is not a number leaves it as it was. Numbers
// are read and written without localisation.
#pragma once

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <optional>

namespace loomvane {

class Stepper : public QDoubleSpinBox {
    Q_OBJECT
    // A value set from outside, by assistive technology, is a typed value.
    Q_PROPERTY(double value READ value WRITE enterValue USER true)
public:
    // The value is shown truncated toward zero; a double, so that a fractional
    // percentage in the plan survives.
    Stepper(const QString& caption, const QString& unit, double minimum, double maximum, double step,
            QWidget* parent = nullptr);

    // Clamped to the range and rounded to the nearest step from the minimum.
    void enterValue(double value);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The number in the field's text without caption and unit, if it is one.
    std::optional<double> typedNumber(const QString& text) const;
    double snapped(double value) const;  // clamped, then rounded to a step

    bool repeating_ = false;  // stepping from the spin box's repeat timer
    QElapsedTimer hold_;      // since the first repeat of the current hold
    double heldSoFar_ = 0;    // steps the hold has owed so far
};

}  // namespace loomvane
