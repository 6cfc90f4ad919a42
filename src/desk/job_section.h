// The Job section: the current job's order, edited in place. Quantity, due
// date, customer, order number, note and the hoop it sews in; each field
// commits when the operator presses Return or leaves it (the due date also
// when a date is picked from the calendar, the hoop when one is chosen), and
// each commit that changes the order is one step the window can undo. Inside
// a field, Ctrl+Z undoes the field's own typing. Under the fields: the hoop in
// use, how the design sits in it, and its short and long stitches.
#pragma once

#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <optional>
#include <vector>

#include <array>
#include <functional>

#include "costing/job.h"

class QComboBox;
class QGridLayout;
class QLabel;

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

class JobSection : public QWidget {
    Q_OBJECT
public:
    explicit JobSection(QWidget* parent = nullptr);

    // Shows `job`'s order (none: the fields are cleared and disabled), with
    // the setup's order size for a job that follows it and "overdue" for a
    // due date before `today`. A field the operator is typing in keeps its
    // text while the job stays the same.
    void showJob(const Job* job, const RunPlan& setup, CalendarDate today);

    QuantityField* quantity() const { return quantity_; }
    OneLineField* customer() const { return customer_; }
    OneLineField* orderNumber() const { return orderNumber_; }
    DueDateField* dueDate() const { return dueDate_; }
    OneLineField* note() const { return note_; }
    QLabel* overdue() const { return overdue_; }
    // "Smallest that fits", the listed hoops, the operator's own sizes, "Custom…".
    QComboBox* hoop() const { return hoop_; }
    // "Ø 160 mm (6.3 in): fits", "5 × 7 in: does not fit: 12 mm too wide", "does not fit any hoop"
    QLabel* fit() const { return fit_; }
    // "7 stitches shorter than 0.3 mm · 1 longer than 12.1 mm"
    QLabel* stitchChecks() const { return checks_; }
    // The dialog behind "Custom…": a width and a height in millimetres; none on cancel.
    using CustomHoopDialog = std::function<std::optional<Hoop>(QWidget* parent, const DesignFigures& design)>;
    void setCustomHoopDialog(CustomHoopDialog dialog) { customDialog_ = std::move(dialog); }
    // The five fields, in their tab order.
    QList<QWidget*> fields() const;

    // From this width on the fields stand three to a row instead of two.
    static constexpr int kThreeColumnsWidthPx = 540;

    static constexpr int kCustomerChars = 80;
    static constexpr int kOrderNumberChars = 40;
    static constexpr int kNoteChars = 200;

signals:
    // A field committed: the job's order with that field's new value.
    void orderEdited(const loomvane::JobOrder& order);
    // Text typed in the due date field that is no date; the field shows the
    // job's date again.
    void dateRefused(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);
    QList<QLineEdit*> lineFields() const;
    void showHoop(const Job* job);
    void hoopChosen(int index);
    int hoopIndex(const std::optional<Hoop>& hoop);
    // Shows the order in the fields; with `keepTyping`, a field the operator
    // is typing in keeps its text.
    void showOrder(bool keepTyping);
    void commit();

    std::optional<JobId> shownJob_;
    JobOrder shownOrder_;
    CalendarDate today_;
    QuantityField* quantity_;
    OneLineField* customer_;
    OneLineField* orderNumber_;
    DueDateField* dueDate_;
    OneLineField* note_;
    QLabel* overdue_;
    QGridLayout* grid_;
    std::array<QLayout*, 6> cells_{};  // each field under its label
    int columns_ = 0;
    QComboBox* hoop_;
    QLabel* fit_;
    QLabel* checks_;
    std::vector<Hoop> customHoops_;  // kept until the window closes
    std::optional<DesignFigures> shownFigures_;
    CustomHoopDialog customDialog_;
};

}  // namespace loomvane
