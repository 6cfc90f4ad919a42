// A labelled value with increase and decrease arrows, kept within a range.
//
// The stepper takes keyboard focus (Tab): Up/Down move one step, PageUp/PageDown
// ten, Home/End go to the ends of the range, the wheel moves one step. Holding
// an arrow (key or button) repeats with growing strides, so that any value of
// the range is reached within about three seconds. Typing a number, Return or
// F2, or a click on the label opens an entry field in place of the number.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace loomvane {

// The value after one press: one step up or down, never past either end of the range.
double steppedValue(double value, double step, double minimum, double maximum, bool up);

// A typed value: clamped to the range, then rounded to the nearest step from
// the minimum (a step past the maximum is not taken).
double enteredValue(double typed, double step, double minimum, double maximum);

// How many steps a held arrow has covered `elapsedMs` after the hold began:
// single steps at first, then strides that grow with time. Reaches any of the
// desk's ranges (10,000 steps at most) within three seconds.
double heldSteps(double elapsedMs);

class Stepper : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSteps = 10;

    // The label reads caption, the value truncated toward zero, then unit ("Speed   650 spm").
    Stepper(QString caption, QString unit, double minimum, double maximum, double step, QWidget* parent = nullptr);

    double value() const { return value_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double step() const { return step_; }
    void setValue(double value);  // shows the value; does not emit
    QString text() const;         // the label as shown
    // The field's name without the label's spacing: "Heads", "Backing waste".
    QString fieldName() const;
    // The value as the label shows it, with its unit: "650 spm", "8%".
    QString valueText() const;

    void stepUp();
    void stepDown();
    // Moves by `steps` steps (negative: down), stopping at the ends; emits on a change.
    void stepBy(int steps);
    // A value chosen outright (typed, or set by assistive technology): clamped
    // and rounded to a step; emits on a change.
    void enterValue(double value);

    // The entry field: open while a value is being typed.
    QLineEdit* editor() const { return editor_; }
    bool editing() const;
    // Opens the entry field holding `text`, or the value selected when empty.
    void beginEditing(const QString& text = {});

    QToolButton* increaseArrow() const { return up_; }
    QToolButton* decreaseArrow() const { return down_; }

signals:
    void valueChanged(double value);  // after a press or an entry changed the value

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(double next);
    void refresh();
    void announce();  // tells assistive technology the value changed
    // One press of a held arrow, `up` or down; the first press of a hold moves one step.
    void heldPress(bool up, bool firstOfHold);
    void finishEditing(bool commit);

    QString caption_;
    QString unit_;
    double minimum_;
    double maximum_;
    double step_;
    double value_;
    QLabel* label_;
    QLineEdit* editor_;
    QLabel* unitLabel_;
    QToolButton* up_;
    QToolButton* down_;
    QTimer* repeat_;          // repeats the press of an arrow button held down
    bool repeatUp_ = true;    // which arrow is held
    QElapsedTimer hold_;      // since the held arrow went down
    qint64 lastPressMs_ = 0;  // when the hold last moved, from the start of the hold
    double carry_ = 0;        // a fraction of a step owed to the next press of the hold
    int wheelDelta_ = 0;      // wheel turn not yet worth a step
    int releasedKey_ = 0;     // the last key released, and when (event time, ms)
    quint64 releasedAt_ = 0;
    bool closingEditor_ = false;
};

}  // namespace loomvane
