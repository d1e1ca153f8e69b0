#pragma once

#include "reporting/ReportForm.h"

#include <QObject>

#include <functional>
#include <vector>

namespace tavun::reporting::designer {

// An object of the form by its place: the band and its index there.
struct ObjectRef
{
    int band = -1;
    int index = -1;
    auto operator<=>(const ObjectRef&) const = default;
};

// The form being designed, what is selected in it, and the undo history. Every change goes
// through change() (or a live change for a drag), so each one can be undone as one step.
class DesignerDocument : public QObject
{
    Q_OBJECT

public:
    explicit DesignerDocument(ReportForm form = {}, QObject* parent = nullptr);

    const ReportForm& form() const { return m_form; }
    const ReportObject& object(ObjectRef ref) const;

    // One undoable step: `edit` changes the form; nothing is recorded when the form stays as it
    // was. The selection after the step is what `edit` leaves in `selection` (unchanged unless
    // it assigns one).
    void change(const std::function<void(ReportForm&, std::vector<ObjectRef>& selection)>& edit);
    void change(const std::function<void(ReportForm&)>& edit);

    // A change made over many events (a drag): the form is edited in place, each edit announced
    // by liveFormChanged(), and recorded as one step at its end (formChanged()); cancelled, the
    // form is as it was at its start.
    void beginLive();
    ReportForm& liveForm() { return m_form; }
    void liveChanged();
    void endLive();
    void cancelLive();
    bool isLive() const { return m_live; }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();

    // Selection: objects, or one band.
    const std::vector<ObjectRef>& selectedObjects() const { return m_selection; }
    int selectedBand() const { return m_selectedBand; }
    void selectObjects(std::vector<ObjectRef> refs);
    void selectBand(int band);
    void clearSelection();
    bool isSelected(ObjectRef ref) const;
    // The band a new object or a paste goes to: the selected band, the band of the first
    // selected object, else the first data band, else the first band; -1 without bands.
    int targetBand() const;

Q_SIGNALS:
    void formChanged();
    void liveFormChanged();
    void selectionChanged();
    void historyChanged();

private:
    struct Snapshot
    {
        ReportForm form;
        std::vector<ObjectRef> selection;
        int band = -1;
    };
    Snapshot snapshot() const;
    void restore(Snapshot s);
    void dropStaleSelection();

    ReportForm m_form;
    std::vector<ObjectRef> m_selection;
    int m_selectedBand = -1;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    Snapshot m_liveStart;
    bool m_live = false;
};

} // namespace tavun::reporting::designer
