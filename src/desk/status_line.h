// The footer's status line: the desk's status text in the caption style, at
// most two lines, the second cut short with "…" when the text is longer.
#pragma once

#include <QStringList>
#include <QWidget>

namespace loomvane {

class StatusLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLines = 2;

    explicit StatusLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // The lines as shown at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// `text` broken into lines no wider than `width` (at word boundaries where it
// can), at most `maxLines`; the last line ends in "…" when text was left out.
QStringList wrapAndElide(const QString& text, const QFont& font, int width, int maxLines);

// The narrowest whole-pixel width at which wrapAndElide() keeps `text` on one line.
int singleLineWidth(const QString& text, const QFont& font);

}  // namespace loomvane
