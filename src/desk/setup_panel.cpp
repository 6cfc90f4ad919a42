#include "desk/setup_panel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "costing/number_text.h"
#include "desk/stepper.h"

namespace loomvane {
namespace {

QString fixed(double value, int decimals) { return QString::fromStdString(text::fixed(value, decimals)); }

QLabel* styledLabel(QWidget* parent, qreal pointSizeFactor, QFont::Weight weight) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * pointSizeFactor);
    font.setWeight(weight);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

QStringList quoteLines(const Quote& quote) {
    return {
        fixed(quote.minutes, 1) + QStringLiteral(" min"),
        QString::fromStdString(text::integer(quote.cycles)) + QStringLiteral(" cycles \u00B7 ") +
            fixed(quote.backing, 3) + QStringLiteral(" m\u00B2 backing"),
        QStringLiteral("$") + fixed(quote.unit, 2) + QStringLiteral(" / piece"),
    };
}

SetupPanel::SetupPanel(QWidget* parent)
    : QWidget(parent),
      heads_(new Stepper(QStringLiteral("Heads   "), QString(), 1, 32, 1, this)),
      speed_(new Stepper(QStringLiteral("Speed   "), QStringLiteral(" spm"), 100, 1800, 25, this)),
      order_(new Stepper(QStringLiteral("Order   "), QStringLiteral(" pcs"), 1, 10000, 1, this)),
      waste_(new Stepper(QStringLiteral("Backing waste   "), QStringLiteral("%"), 0.0, 60.0, 1.0, this)) {
    setFixedWidth(210);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* heading = styledLabel(this, 1.45, QFont::Bold);
    heading->setText(tr("Machine setup"));
    column->addWidget(heading);

    for (Stepper* stepper : {heads_, speed_, order_, waste_}) {
        column->addWidget(stepper);
        connect(stepper, &Stepper::valueChanged, this, &SetupPanel::edit);
    }

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    minutes_ = styledLabel(this, 1.0, QFont::DemiBold);
    QFont large = minutes_->font();
    large.setPixelSize(31);
    minutes_->setFont(large);
    cyclesAndBacking_ = styledLabel(this, 0.85, QFont::Normal);
    unitPrice_ = styledLabel(this, 1.45, QFont::Bold);
    column->addWidget(minutes_);
    column->addWidget(cyclesAndBacking_);
    column->addWidget(unitPrice_);

    auto* note = styledLabel(this, 0.85, QFont::Normal);
    note->setText(tr("Wholesale tiers at 24 and 100 pieces. Includes $15 setup and $36 per machine hour."));
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    // The column's width is fixed, so the wrapped note's height is known; the
    // layout would otherwise let the buttons slide over it in a short window.
    note->setMinimumHeight(note->heightForWidth(210));
    column->addWidget(note);
    column->addStretch(1);

    auto* pdf = new QPushButton(tr("Work order PDF\u2026"), this);
    auto* csv = new QPushButton(tr("Schedule CSV\u2026"), this);
    connect(pdf, &QPushButton::clicked, this, [this] { emit exportRequested(true); });
    connect(csv, &QPushButton::clicked, this, [this] { emit exportRequested(false); });
    column->addWidget(pdf);
    column->addWidget(csv);
}

void SetupPanel::showQuote(const Design& current, const RunPlan& plan) { showQuote(current.figures(), plan); }

void SetupPanel::showQuote(const DesignFigures& current, const RunPlan& plan) {
    plan_ = plan;
    heads_->setValue(static_cast<double>(plan.heads));
    speed_->setValue(static_cast<double>(plan.spm));
    order_->setValue(static_cast<double>(plan.pieces));
    waste_->setValue(plan.wastePercent);
    const QStringList lines = quoteLines(plan.quote(current));
    minutes_->setText(lines[0]);
    cyclesAndBacking_->setText(lines[1]);
    unitPrice_->setText(lines[2]);
}

QStringList SetupPanel::stepperTexts() const {
    return {heads_->text(), speed_->text(), order_->text(), waste_->text()};
}

QStringList SetupPanel::quoteTexts() const {
    return {minutes_->text(), cyclesAndBacking_->text(), unitPrice_->text()};
}

void SetupPanel::edit() {
    RunPlan plan = plan_;
    plan.heads = static_cast<std::int64_t>(heads_->value());
    plan.spm = static_cast<std::int64_t>(speed_->value());
    plan.pieces = static_cast<std::int64_t>(order_->value());
    plan.wastePercent = waste_->value();
    emit planEdited(plan);
}

}  // namespace loomvane
