#include "desk/status_line.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "desk/text_styles.h"

namespace loomvane {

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
        line.setLineWidth(width);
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
    setFont(style::caption());
    QPalette quiet = palette();
    quiet.setColor(QPalette::WindowText, style::secondaryText(palette()));
    setPalette(quiet);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StatusLine::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    updateGeometry();
    update();
}

QStringList StatusLine::shownLines() const { return wrapAndElide(text_, font(), width(), kMaxLines); }

QSize StatusLine::sizeHint() const {
    const QFontMetrics metrics(font());
    const int singleLineWidth = metrics.horizontalAdvance(text_) + 1;
    return {singleLineWidth, heightForWidth(singleLineWidth)};
}

QSize StatusLine::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

int StatusLine::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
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
