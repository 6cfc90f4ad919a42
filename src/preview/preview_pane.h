// The preview pane: the stitch drawing, the replay button, the progress slider,
// the pass picker and a one-line size summary. It holds no desk state: the
// desk calls showDesign() whenever the design, band, progress or play changes,
// and the pane forwards the operator's actions as signals.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "design/queued_design.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace loomvane {

class PassList;
class StitchCanvas;

// "84.6 × 51.0 mm   ·   2 long jumps > 3.5 mm"
QString sizeLine(const Design& design);
QString sizeLine(const DesignFigures& figures);

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSliderSteps = 10000;  // slider positions for progress 0 to 1

    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows the desk's state; `design` is null for none. The size line comes
    // from the figures gathered with the design. Cheap: the picture is
    // painted on a worker, which holds the design while it paints.
    void showDesign(const SharedDesign& design, qint64 band, double progress, bool play);

    StitchCanvas* canvas() const { return canvas_; }
    // "Replay" or "Pause"; the window gives it its tooltip.
    QPushButton* replayButton() const;

signals:
    void replayPressed();
    void progressMoved(double progress);  // the operator moved the slider
    void bandChosen(qint64 band);         // the operator chose a pass (-1: all)

private:
    void showPasses(qint64 passes);

    StitchCanvas* canvas_;
    QPushButton* replay_;
    QSlider* slider_;
    QComboBox* passes_;
    PassList* passList_;
    QLabel* size_;
    std::optional<DesignId> shownDesign_;
    std::optional<bool> shownPlay_;
};

}  // namespace loomvane
