#include "desk/stepper.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "costing/number_text.h"
#include "desk/text_styles.h"

namespace loomvane {
namespace {

// A held arrow: single steps at the keyboard's and the buttons' repeat rate
// (25 a second) for half a second, then a stride that grows by a factor e
// every 280 ms. From there 10,000 steps take a little over two seconds.
constexpr double kSingleStepMs = 40;
constexpr double kAccelerateAfterMs = 500;
constexpr double kGrowthMs = 280;
constexpr int kButtonRepeatDelayMs = 400;
// A release and a press of the same key this close together are one held key.
constexpr quint64 kRepeatGapMs = 5;

// What assistive technology sees of a stepper: a spin box named after its
// field, with its value, range and step.
class StepperAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit StepperAccessible(Stepper* stepper) : QAccessibleWidget(stepper, QAccessible::SpinBox) {}

    Stepper* stepper() const { return static_cast<Stepper*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return stepper()->fieldName();
        case QAccessible::Value:
            return stepper()->valueText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return stepper()->value(); }
    void setCurrentValue(const QVariant& value) override { stepper()->enterValue(value.toDouble()); }
    QVariant maximumValue() const override { return stepper()->maximum(); }
    QVariant minimumValue() const override { return stepper()->minimum(); }
    QVariant minimumStepSize() const override { return stepper()->step(); }
};

QAccessibleInterface* stepperAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("loomvane::Stepper") && object && object->isWidgetType()) {
        return new StepperAccessible(static_cast<Stepper*>(object));
    }
    return nullptr;
}

}  // namespace

double steppedValue(double value, double step, double minimum, double maximum, bool up) {
    return std::clamp(up ? value + step : value - step, minimum, maximum);
}

double enteredValue(double typed, double step, double minimum, double maximum) {
    const double clamped = std::clamp(typed, minimum, maximum);
    double rounded = minimum + std::round((clamped - minimum) / step) * step;
    if (rounded > maximum) {
        rounded -= step;
    }
    return std::clamp(rounded, minimum, maximum);
}

double heldSteps(double elapsedMs) {
    if (elapsedMs <= kAccelerateAfterMs) {
        return std::max(0.0, elapsedMs) / kSingleStepMs;
    }
    // The rate keeps going where the single steps left off, then grows.
    const double rate = kGrowthMs / kSingleStepMs;
    return kAccelerateAfterMs / kSingleStepMs + rate * std::expm1((elapsedMs - kAccelerateAfterMs) / kGrowthMs);
}

Stepper::Stepper(QString caption, QString unit, double minimum, double maximum, double step, QWidget* parent)
    : QWidget(parent),
      caption_(std::move(caption)),
      unit_(std::move(unit)),
      minimum_(minimum),
      maximum_(maximum),
      step_(step),
      value_(minimum),
      label_(new QLabel(this)),
      editor_(new QLineEdit(this)),
      unitLabel_(new QLabel(unit_, this)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      repeat_(new QTimer(this)) {
    static const bool installed = [] {
        QAccessible::installFactory(stepperAccessible);
        return true;
    }();
    Q_UNUSED(installed);

    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRaise(true);
        arrow->setFixedSize(20, 13);
        arrow->setFocusPolicy(Qt::NoFocus);
        const bool up = arrow == up_;
        // The stepper repeats a held button itself, so the stride can grow.
        connect(arrow, &QToolButton::pressed, this, [this, up] {
            repeatUp_ = up;
            heldPress(up, true);
            repeat_->start(kButtonRepeatDelayMs);
        });
        connect(arrow, &QToolButton::released, repeat_, &QTimer::stop);
    }
    const QString field = fieldName().toLower();
    up_->setAccessibleName(tr("Increase %1").arg(field));
    down_->setAccessibleName(tr("Decrease %1").arg(field));
    connect(repeat_, &QTimer::timeout, this, [this] {
        if (!(repeatUp_ ? up_ : down_)->isDown()) {
            repeat_->stop();
            return;
        }
        repeat_->start(static_cast<int>(kSingleStepMs));
        heldPress(repeatUp_, false);
    });

    // The entry field: the number alone, between the caption and the unit.
    editor_->hide();
    unitLabel_->hide();
    editor_->setFocusPolicy(Qt::ClickFocus);
    editor_->setAlignment(Qt::AlignRight);
    editor_->setAccessibleName(fieldName());
    editor_->setFixedWidth(editor_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
    editor_->installEventFilter(this);

    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);

    auto* row = new QHBoxLayout(this);
    // Room for the focus ring around the label.
    row->setContentsMargins(3, 1, 0, 1);
    row->setSpacing(0);
    row->addWidget(label_);
    row->addWidget(editor_);
    row->addWidget(unitLabel_);
    row->addStretch(1);
    row->addLayout(arrows);
    refresh();
}

void Stepper::setValue(double value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    refresh();
    announce();
}

QString Stepper::text() const {
    return caption_ + QString::fromStdString(text::integer(static_cast<std::int64_t>(std::trunc(value_)))) + unit_;
}

QString Stepper::fieldName() const { return caption_.trimmed(); }

QString Stepper::valueText() const {
    return QString::fromStdString(text::integer(static_cast<std::int64_t>(std::trunc(value_)))) + unit_;
}

void Stepper::stepUp() { stepBy(1); }
void Stepper::stepDown() { stepBy(-1); }

void Stepper::stepBy(int steps) {
    double next = value_;
    // One step at a time, so each lands where a single press would.
    if (std::abs(steps) == 1) {
        next = steppedValue(value_, step_, minimum_, maximum_, steps > 0);
    } else if (steps != 0) {
        next = std::clamp(value_ + steps * step_, minimum_, maximum_);
    }
    set(next);
}

void Stepper::enterValue(double value) {
    if (std::isfinite(value)) {
        set(enteredValue(value, step_, minimum_, maximum_));
    }
}

void Stepper::set(double next) {
    if (next == value_) {
        return;
    }
    value_ = next;
    refresh();
    announce();
    emit valueChanged(value_);
}

void Stepper::heldPress(bool up, bool firstOfHold) {
    int steps = 1;
    if (firstOfHold) {
        hold_.start();
        lastPressMs_ = 0;
        carry_ = 0;
    } else {
        const qint64 now = hold_.elapsed();
        if (now > kAccelerateAfterMs) {
            const double owed = heldSteps(static_cast<double>(now)) -
                                heldSteps(static_cast<double>(std::max<qint64>(lastPressMs_, kAccelerateAfterMs))) +
                                carry_;
            const double whole = std::max(1.0, std::floor(owed));
            carry_ = std::max(0.0, owed - whole);
            steps = static_cast<int>(std::min(whole, 1e6));
        }
        lastPressMs_ = now;
    }
    stepBy(up ? steps : -steps);
}

bool Stepper::editing() const { return !editor_->isHidden(); }

void Stepper::beginEditing(const QString& text) {
    if (!editing()) {
        label_->setText(caption_);
        editor_->setText(QString::fromStdString(text::integer(static_cast<std::int64_t>(std::trunc(value_)))));
        editor_->show();
        unitLabel_->setVisible(!unit_.isEmpty());
    }
    if (text.isEmpty()) {
        editor_->selectAll();
    } else {
        editor_->setText(text);
    }
    editor_->setFocus(Qt::OtherFocusReason);
    update();
}

void Stepper::finishEditing(bool commit) {
    if (!editing() || closingEditor_) {
        return;
    }
    closingEditor_ = true;
    QString typed = editor_->text().trimmed();
    if (!unit_.isEmpty() && typed.endsWith(unit_.trimmed())) {
        typed.chop(unit_.trimmed().size());
    }
    bool number = false;
    const double parsed = QLocale::c().toDouble(typed.trimmed(), &number);
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    unitLabel_->hide();
    if (hadFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    closingEditor_ = false;
    refresh();
    if (commit && number) {
        enterValue(parsed);
    }
}

void Stepper::keyPressEvent(QKeyEvent* event) {
    if (editing()) {
        // Text typed while the entry is open belongs to it.
        if (!event->text().isEmpty() && event->text().front().isPrint()) {
            QApplication::sendEvent(editor_, event);
            return;
        }
        finishEditing(true);
    }
    // A held key comes as presses marked as repeats, or, where the system
    // cannot tell, as a release and a press at the same moment.
    const bool first = !event->isAutoRepeat() &&
                       !(event->key() == releasedKey_ && event->timestamp() - releasedAt_ <= kRepeatGapMs);
    switch (event->key()) {
    case Qt::Key_Up:
        heldPress(true, first);
        return;
    case Qt::Key_Down:
        heldPress(false, first);
        return;
    case Qt::Key_PageUp:
        stepBy(kPageSteps);
        return;
    case Qt::Key_PageDown:
        stepBy(-kPageSteps);
        return;
    case Qt::Key_Home:
        set(minimum_);
        return;
    case Qt::Key_End:
        set(maximum_);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        beginEditing();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && (typed.front().isDigit() || typed.front() == u'.' || typed.front() == u'-') &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        beginEditing(typed);
        return;
    }
    QWidget::keyPressEvent(event);
}

void Stepper::keyReleaseEvent(QKeyEvent* event) {
    releasedKey_ = event->key();
    releasedAt_ = event->timestamp();
    QWidget::keyReleaseEvent(event);
}

void Stepper::wheelEvent(QWheelEvent* event) {
    // One step a notch (120); a touchpad's smaller deltas add up to one.
    wheelDelta_ += event->angleDelta().y();
    const int notches = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
    wheelDelta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0) {
        stepBy(event->inverted() ? -notches : notches);
    }
    event->accept();
}

void Stepper::mousePressEvent(QMouseEvent* event) {
    // A click on the label opens the entry field.
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        beginEditing();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Stepper::paintEvent(QPaintEvent*) {
    if (!hasFocus()) {
        return;
    }
    // The focus ring: the highlight colour around the label's row, up to the arrows.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(style::accent(palette()), 2));
    const QRectF ring(1, 1, std::max(0, up_->x() - 6), height() - 2);
    painter.drawRoundedRect(ring, 4, 4);
}

void Stepper::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void Stepper::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool Stepper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Escape:
                finishEditing(false);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                finishEditing(true);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                finishEditing(true);
                keyPressEvent(const_cast<QKeyEvent*>(key));
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            finishEditing(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Stepper::refresh() {
    if (!editing()) {
        label_->setText(text());
    }
    label_->setAccessibleName(text());
    up_->setEnabled(value_ < maximum_);
    down_->setEnabled(value_ > minimum_);
}

void Stepper::announce() {
    QAccessibleValueChangeEvent change(this, value_);
    QAccessible::updateAccessibility(&change);
}

}  // namespace loomvane
