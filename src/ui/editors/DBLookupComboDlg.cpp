#include "ui/editors/DBLookupComboDlg.h"

#include "data/Dataset.h"
#include "ui/ActionGuard.h"
#include "ui/dialogs/LookupDialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>

namespace tavun::ui {

DBLookupComboDlg::DBLookupComboDlg(QWidget* parent)
    : LookupEdit(parent)
{
    m_button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
}

void DBLookupComboDlg::addUserButton(const QString& caption, std::function<void()> handler)
{
    m_userButtons.append({caption, std::move(handler)});
}

void DBLookupComboDlg::showDialog(const QString& typed)
{
    data::Dataset* lookup = lookupDataset();
    if (m_open || isReadOnly() || !lookup || !lookup->isOpen())
        return;
    // False again also when the dialog or what the window does on the change throws.
    const QScopedValueRollback<bool> open(m_open, true);
    LookupDialog dialog(lookup, columns(), m_caption, this);
    dialog.setSearchField(displayField());
    dialog.setUpperCaseSearch(m_upperCase);
    for (const auto& [caption, handler] : std::as_const(m_userButtons)) {
        QPushButton* button = dialog.addUserButton(caption);
        connectGuarded(button, &QPushButton::clicked, &dialog, handler);
    }
    // The typed text goes on in the dialog's search: the edit losing the focus to the dialog
    // must not take it as a choice of its own.
    m_typed = false;
    dialog.startSearch(typed);
    QPointer<LookupDialog> shown(&dialog);
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            if (shown)
                Q_EMIT dialogShown(shown);
        },
        Qt::QueuedConnection);
    const int before = lookup->recNo();
    const bool chosen = dialog.choose();
    m_open = false;
    bool modified = false;
    if (chosen)
        modified = pickRow(lookup->recNo());
    else if (lookup->isOpen() && before >= 0 && before < lookup->recordCount())
        showValue();
    m_typed = false;
    Q_EMIT closeUp(modified);
}

} // namespace tavun::ui
