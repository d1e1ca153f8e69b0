#pragma once

#include "ui/editors/LookupEdit.h"

class QFrame;
class QTableView;

namespace tavun::ui {

// The lookup combo: drops down a multi-column list of the lookup dataset under the edit. Typing
// drops the list down (unless switched off) and moves the list to the first row whose display
// text begins with what was typed; with completion on, the edit also completes the typed text
// with that row's text. Enter or a click picks the row; Esc closes the list without a choice.
class DBLookupCombo : public LookupEdit
{
    Q_OBJECT

public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    ~DBLookupCombo() override;

    // Completes the typed text with the first matching row's text.
    void setCompletion(bool on) { m_completion = on; }

    bool isListShown() const;
    QTableView* listView() const { return m_view; }
    // Closes the list; with pick, the list's current row is taken.
    void closeList(bool pick);

protected:
    void dropDown(const QString& typed) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const QString& typed);
    // The list's own handling of a hide or a key; true when the event is used up.
    bool filterListEvent(QObject* watched, QEvent* event);

    QFrame* m_popup;
    QTableView* m_view;
    bool m_completion = false;
    bool m_closing = false;
};

} // namespace tavun::ui
