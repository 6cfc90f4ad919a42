#include "desk/stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "costing/number_text.h"

namespace loomvane {

double steppedValue(double value, double step, double minimum, double maximum, bool up) {
    return std::clamp(up ? value + step : value - step, minimum, maximum);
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
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRaise(true);
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(20, 13);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    up_->setAccessibleName(tr("Increase"));
    down_->setAccessibleName(tr("Decrease"));
    connect(up_, &QToolButton::clicked, this, &Stepper::stepUp);
    connect(down_, &QToolButton::clicked, this, &Stepper::stepDown);

    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_, 1);
    row->addLayout(arrows);
    refresh();
}

void Stepper::setValue(double value) {
    value_ = value;
    refresh();
}

QString Stepper::text() const { return label_->text(); }

void Stepper::stepUp() { press(true); }
void Stepper::stepDown() { press(false); }

void Stepper::press(bool up) {
    const double next = steppedValue(value_, step_, minimum_, maximum_, up);
    if (next == value_) {
        return;
    }
    value_ = next;
    refresh();
    emit valueChanged(value_);
}

void Stepper::refresh() {
    const auto shown = static_cast<std::int64_t>(std::trunc(value_));
    label_->setText(caption_ + QString::fromStdString(text::integer(shown)) + unit_);
    label_->setAccessibleName(label_->text());
    up_->setEnabled(value_ < maximum_);
    down_->setEnabled(value_ > minimum_);
}

}  // namespace loomvane
