// The fields of a job's order: the quantity that follows the machine setup
// until it has one of its own, a one-line text field, and a due date typed or
// picked from a calendar.
#pragma once

#include <QLineEdit>
#include <QSpinBox>
#include <optional>
#include <string>

#include "costing/job.h"

namespace loomvane {

// The job's quantity: 1 to 10,000 pieces, or empty. Empty, the job follows
// the machine setup's order size, which the field shows as "48 from machine
// setup"; clearing the field and pressing Return gives the job back to the
// setup. Up and Down start from the setup's number while the job follows it.
class QuantityField : public QSpinBox {
    Q_OBJECT
public:
    explicit QuantityField(QWidget* parent = nullptr);

    // The setup's order size, shown while the job has no quantity of its own.
    void setSetupPieces(std::int64_t pieces);
    // The job's own quantity, or none.
    std::optional<std::int64_t> quantity() const;
    void setQuantity(std::optional<std::int64_t> quantity);

    QValidator::State validate(QString& text, int& position) const override;
    int valueFromText(const QString& text) const override;
    void stepBy(int steps) override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    std::int64_t setupPieces_ = 48;
};

// A one-line text field of at most `maxChars` characters: a line break (CR,
// LF or CR LF) or a tab typed or pasted becomes one space; text past the limit
// is refused as it is typed or pasted.
class OneLineField : public QLineEdit {
    Q_OBJECT
public:
    OneLineField(const QString& name, int maxChars, QWidget* parent = nullptr);
    // The text as it is committed: without leading and trailing spaces, UTF-8.
    std::string committed() const;
};

// A due date: typed as 2026-12-18 (or as shown), shown as "Fri 18 Dec 2026",
// or picked from a calendar (the field's button, or Alt+Down / F4 in it).
// Empty is no date.
class DueDateField : public OneLineField {
    Q_OBJECT
public:
    explicit DueDateField(QWidget* parent = nullptr);

    void setDate(std::optional<CalendarDate> date);
    // The date typed: none for an empty field; nullopt in `valid` for text
    // that is no date.
    struct Typed {
        bool valid;
        std::optional<CalendarDate> date;
    };
    Typed typed() const;
    // Opens the calendar on the field's date (today when it has none).
    void pickDate();

signals:
    // A date chosen in the calendar.
    void picked(const loomvane::CalendarDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace loomvane
