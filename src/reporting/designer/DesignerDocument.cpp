/*
 * Holds the form being designed, the selection, and undo and redo stacks of whole snapshots of
 * form, selection and selected band. The selected objects are kept sorted and unique, with a
 * selected band of -1 meaning none. Edits take one of two paths. change() runs an edit on a copy
 * and records an undo step only when the form differs. Between beginLive and endLive, the canvas
 * edits the form in place, and endLive records the starting snapshot once, or cancelLive restores
 * it. Every path ends in dropStaleSelection, so the selection never refers to objects that do not
 * exist.
 */
#include "reporting/designer/DesignerDocument.h"

#include <algorithm>

namespace tavun::reporting::designer {

DesignerDocument::DesignerDocument(ReportForm form, QObject* parent)
    : QObject(parent)
    , m_form(std::move(form))
{
}

const ReportObject& DesignerDocument::object(ObjectRef ref) const
{
    return m_form.bands.at(size_t(ref.band)).objects.at(size_t(ref.index));
}

DesignerDocument::Snapshot DesignerDocument::snapshot() const
{
    return {m_form, m_selection, m_selectedBand};
}

void DesignerDocument::change(
    const std::function<void(ReportForm&, std::vector<ObjectRef>&)>& edit)
{
    Snapshot before = snapshot();
    std::vector<ObjectRef> selection = m_selection;
    ReportForm form = m_form;
    edit(form, selection); // may throw: nothing has changed then
    // An edit that leaves the form equal records no undo step; only a changed selection is
    // applied.
    if (form == m_form) {
        if (selection != m_selection)
            selectObjects(std::move(selection));
        return;
    }
    m_form = std::move(form);
    m_undo.push_back(std::move(before));
    m_redo.clear();
    // Sorting and removing duplicates keep the order that isSelected's binary search relies on.
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    const bool selectionMoved = selection != m_selection;
    m_selection = std::move(selection);
    // A new, non-empty object selection replaces the band selection; an emptied one keeps it.
    if (selectionMoved && !m_selection.empty())
        m_selectedBand = -1;
    dropStaleSelection();
    Q_EMIT formChanged();
    if (selectionMoved)
        Q_EMIT selectionChanged();
    Q_EMIT historyChanged();
}

void DesignerDocument::change(const std::function<void(ReportForm&)>& edit)
{
    change([&](ReportForm& form, std::vector<ObjectRef>&) { edit(form); });
}

void DesignerDocument::beginLive()
{
    m_liveStart = snapshot();
    m_live = true;
}

void DesignerDocument::liveChanged()
{
    Q_EMIT liveFormChanged();
}

void DesignerDocument::endLive()
{
    if (!m_live)
        return;
    m_live = false;
    // An unchanged live edit leaves the history alone, but still reports the selection, which the
    // press may have changed.
    if (m_form == m_liveStart.form) {
        Q_EMIT selectionChanged();
        return;
    }
    m_undo.push_back(std::move(m_liveStart));
    m_redo.clear();
    dropStaleSelection();
    Q_EMIT formChanged();
    Q_EMIT selectionChanged();
    Q_EMIT historyChanged();
}

void DesignerDocument::cancelLive()
{
    if (!m_live)
        return;
    m_live = false;
    // The snapshot taken by beginLive becomes the form again, undoing every live edit.
    restore(std::move(m_liveStart));
}

void DesignerDocument::undo()
{
    if (m_undo.empty())
        return;
    // The current state goes onto the redo stack before the undo snapshot replaces it.
    m_redo.push_back(snapshot());
    Snapshot s = std::move(m_undo.back());
    m_undo.pop_back();
    restore(std::move(s));
    Q_EMIT historyChanged();
}

void DesignerDocument::redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(snapshot());
    Snapshot s = std::move(m_redo.back());
    m_redo.pop_back();
    restore(std::move(s));
    Q_EMIT historyChanged();
}

void DesignerDocument::restore(Snapshot s)
{
    m_form = std::move(s.form);
    m_selection = std::move(s.selection);
    m_selectedBand = s.band;
    dropStaleSelection();
    Q_EMIT formChanged();
    Q_EMIT selectionChanged();
}

void DesignerDocument::dropStaleSelection()
{
    std::erase_if(m_selection, [this](ObjectRef r) {
        // Refs to bands or objects that no longer exist are dropped, for example after undo
        // removes an added object.
        return r.band < 0 || r.band >= int(m_form.bands.size()) || r.index < 0
               || r.index >= int(m_form.bands[size_t(r.band)].objects.size());
    });
    if (m_selectedBand >= int(m_form.bands.size()))
        m_selectedBand = -1;
}

void DesignerDocument::selectObjects(std::vector<ObjectRef> refs)
{
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    m_selection = std::move(refs);
    m_selectedBand = -1;
    dropStaleSelection();
    Q_EMIT selectionChanged();
}

void DesignerDocument::selectBand(int band)
{
    m_selection.clear();
    m_selectedBand = band;
    dropStaleSelection();
    Q_EMIT selectionChanged();
}

void DesignerDocument::clearSelection()
{
    if (m_selection.empty() && m_selectedBand < 0)
        return;
    m_selection.clear();
    m_selectedBand = -1;
    Q_EMIT selectionChanged();
}

bool DesignerDocument::isSelected(ObjectRef ref) const
{
    return std::binary_search(m_selection.begin(), m_selection.end(), ref);
}

int DesignerDocument::targetBand() const
{
    // The fallbacks run in turn: the selected band, the first selected object's band, the first
    // master data band, the first band, or -1 for a form without bands.
    if (m_selectedBand >= 0)
        return m_selectedBand;
    if (!m_selection.empty())
        return m_selection.front().band;
    for (size_t i = 0; i < m_form.bands.size(); ++i) {
        if (m_form.bands[i].kind == BandKind::MasterData)
            return int(i);
    }
    return m_form.bands.empty() ? -1 : 0;
}

} // namespace tavun::reporting::designer
