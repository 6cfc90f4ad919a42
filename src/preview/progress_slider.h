// The preview's progress slider. Assistive technology reads it as progress in
// per cent, 0 to 100, rather than the slider's own fine positions.
#pragma once

#include <QSlider>

namespace loomvane {

class ProgressSlider : public QSlider {
public:
    explicit ProgressSlider(QWidget* parent = nullptr);
};

}  // namespace loomvane
