#pragma once

#include "ui/editors/LookupEdit.h"

#include <functional>

class QPushButton;

namespace tavun::ui {

class LookupDialog;

// The lookup-dialog combo: its button (and typing, unless switched off) opens a modal pick
// dialog over the lookup dataset with the given caption and columns. The dialog may carry user
// buttons. Closing the dialog, with a choice or without, raises closeUp.
class DBLookupComboDlg : public LookupEdit
{
    Q_OBJECT

public:
    explicit DBLookupComboDlg(QWidget* parent = nullptr);

    void setDialogCaption(const QString& caption) { m_caption = caption; }
    const QString& dialogCaption() const { return m_caption; }
    void setUpperCaseSearch(bool on) { m_upperCase = on; }
    // A button of the pick dialog; the handler runs while the dialog stays open.
    void addUserButton(const QString& caption, std::function<void()> handler);

    // Opens the pick dialog (also the button's and typing's action).
    void showDialog(const QString& typed = QString());

Q_SIGNALS:
    // The pick dialog is open: tests and windows may act on it.
    void dialogShown(tavun::ui::LookupDialog* dialog);

protected:
    void dropDown(const QString& typed) override { showDialog(typed); }

private:
    QString m_caption;
    bool m_upperCase = false;
    QList<QPair<QString, std::function<void()>>> m_userButtons;
    bool m_open = false;
};

} // namespace tavun::ui
