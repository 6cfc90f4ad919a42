// The operator's edits of the job queue as undoable commands: designs added
// at the end, one design removed, one design moved. Each command keeps the
// designs it put in or took out and the current design before and after, so
// undoing and redoing restore the queue and the selection it had.
//
// A command changes the queue only through DeskState's edits, row by row,
// so the queue's view follows without starting over. When a command is
// dropped (history full, an import, the window gone) its designs go to
// `release`, which lets go of them where freeing costs the window nothing.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <functional>
#include <optional>
#include <vector>

#include "desk/desk_state.h"

namespace loomvane {

using Release = std::function<void(std::vector<SharedDesign>)>;

class QueueEdit : public QUndoCommand {
public:
    ~QueueEdit() override;

    void undo() override;
    void redo() override;

protected:
    // `text` names the edit ("Remove cake.dst"); `status` is shown when it is done.
    QueueEdit(DeskState& state, const QString& text, QString status, std::optional<DesignId> after, Release release);

    virtual void apply() = 0;
    virtual void revert() = 0;

    DeskState& state_;
    std::vector<SharedDesign> entries_;  // the designs the edit adds or removes

private:
    QString status_;
    std::optional<DesignId> before_;
    std::optional<DesignId> after_;
    Release release_;
    bool done_ = false;  // redo() has run once: the next ones are redos
};

// `entries` appended to the queue; the current design stays current.
class AddDesigns : public QueueEdit {
public:
    AddDesigns(DeskState& state, std::vector<SharedDesign> entries, const QString& status, Release release);

private:
    void apply() override;
    void revert() override;
    int row_;
};

// The design at `row` leaves the queue; the next row becomes current, or the
// previous one at the end. "Removed cake.dst · Ctrl+Z puts it back"
class RemoveDesign : public QueueEdit {
public:
    RemoveDesign(DeskState& state, int row, const QString& undoKeys, Release release);

private:
    void apply() override;
    void revert() override;
    int row_;
};

// The design at `from` moves to row `to`, and stays current.
class MoveDesign : public QueueEdit {
public:
    MoveDesign(DeskState& state, int from, int to);

private:
    void apply() override;
    void revert() override;
    int from_;
    int to_;
};

}  // namespace loomvane
