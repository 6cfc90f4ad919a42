/*
 * Presents a ProgressSlider to assistive technology in per cent. The slider's constructor
 * registers a factory with Qt, which calls it when an object's accessible interface is wanted. The
 * adapter it returns stores no value: reads and writes convert to and from the slider's current
 * position and range.
 */
#include "preview/progress_slider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>
#include <cmath>

namespace loomvane {
namespace {

class ProgressSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressSliderAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    double percent() const {
        const int span = slider()->maximum() - slider()->minimum();
        // An empty range reads as 0 instead of dividing by zero; position 2500 of 0 to 10000 gives
        // 25.
        return span > 0 ? 100.0 * (slider()->value() - slider()->minimum()) / span : 0.0;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return QString::number(std::lround(percent())) + QStringLiteral("%");
        }
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt reaches the numeric methods below only through this cast.
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override {
        // Out-of-range requests stop at the ends: 150 becomes share 1.0, the maximum.
        const double share = std::clamp(value.toDouble(), 0.0, 100.0) / 100.0;
        slider()->setValue(slider()->minimum() +
                           static_cast<int>(std::lround(share * (slider()->maximum() - slider()->minimum()))));
    }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }
};

QAccessibleInterface* progressSliderAccessible(const QString&, QObject* object) {
    // ProgressSlider has no Q_OBJECT, so qobject_cast cannot identify it. Null lets Qt try its
    // other factories.
    if (auto* slider = dynamic_cast<ProgressSlider*>(object)) {
        return new ProgressSliderAccessible(slider);
    }
    return nullptr;
}

}  // namespace

ProgressSlider::ProgressSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // Installed before any slider of this kind can be asked for its interface.
    static const bool installed = [] {
        QAccessible::installFactory(progressSliderAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace loomvane
