/*
 * Shows one status text, right-aligned and wrapped to a limited number of lines, and reports it to
 * assistive technology. Both the height asked of the layout and the lines painted come from
 * wrapAndElide() with the same font and line limit, so the room reserved matches what is drawn.
 * setText() drives the rest: it stores the text, asks for a new layout and repaint, then announces
 * the change.
 */
#include "desk/status_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "desk/text_styles.h"

namespace loomvane {
namespace {

// The status line as assistive technology sees it: a status bar whose name is
// the text shown.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    // The text is read from the widget at each query, so no second copy has to be kept up to date.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value) {
            return static_cast<StatusLine*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

// Qt offers objects of other classes here too; nullptr leaves them to other factories. The name
// compared is the meta-object's, namespace included, so renaming the class or its namespace means
// changing this string.
QAccessibleInterface* statusLineAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("loomvane::StatusLine") && object && object->isWidgetType()) {
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    }
    return nullptr;
}

}  // namespace

int singleLineWidth(const QString& text, const QFont& font) {
    if (text.isEmpty()) {
        return 0;
    }
    // Measured the way the lines are laid out: the layout's natural width can
    // exceed the font metrics' integer advance by a fraction of a pixel.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Sizing the line by character count instead of pixels lets the whole text stay on it, so the
    // natural width is not cut by a limit.
    line.setNumColumns(static_cast<int>(text.size()));
    const qreal natural = line.naturalTextWidth();
    layout.endLayout();
    // Rounded up so that the text still fits on one line at this width: a natural width of 120.3
    // with an advance of 120 gives 121.
    return std::max(static_cast<int>(std::ceil(natural)), QFontMetrics(font).horizontalAdvance(text));
}

QStringList wrapAndElide(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0) {
        return lines;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what breaks the line, so it has to come before the line's start and
        // length are used.
        line.setLineWidth(width);
        // With maxLines 2, the first line is added whole and the second takes all that remains;
        // with 1, the entire text is shortened onto one line.
        if (lines.size() + 1 == maxLines) {
            // The last line that fits takes the rest of the text, shortened.
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    // A static initializer runs once, so the factory is installed with the first status line and
    // not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(statusLineAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFont(style::caption());
    QPalette quiet = palette();
    quiet.setColor(QPalette::WindowText, style::secondaryText(palette()));
    setPalette(quiet);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth(), so the line grows taller when a narrow window wraps its
    // text.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Setting the same text again does nothing, so a repeated message is not announced a second time.
void StatusLine::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    updateGeometry();
    update();
    // Read out by screen readers: every new text is announced.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    // Has to follow the assignment to text_, because a screen reader answering the event reads the
    // name from there.
    QAccessible::updateAccessibility(&event);
}

QStringList StatusLine::shownLines() const { return wrapAndElide(text_, font(), width(), kMaxLines); }

QSize StatusLine::sizeHint() const {
    const int width = singleLineWidth(text_, font());
    return {width, heightForWidth(width)};
}

// A minimum width of zero lets the layout narrow the line freely; the text then wraps or is elided
// instead of holding the window wide.
QSize StatusLine::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

int StatusLine::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    // An empty text has no lines but still takes the height of one, so the layout does not jump
    // when a message appears.
    const auto lines = std::max<qsizetype>(1, wrapAndElide(text_, font(), width, kMaxLines).size());
    return static_cast<int>(lines) * metrics.lineSpacing();
}

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    int y = 0;
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignRight | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

}  // namespace loomvane
