#pragma once

#include "ui/forms/ModalForm.h"

class QFrame;
class QPushButton;

namespace tavun::ui {

// The OK/Отмена dialog: a client panel for the derived window's editors above a button strip.
// BitBtn1 (OK, default, Enter) closes with Accepted after BitBtn1Click; BitBtn2 (Отмена,
// Esc) closes with Rejected. What the result means is the derived window's or the caller's
// business.
class TfmSingle : public ModalForm
{
    Q_OBJECT

public:
    explicit TfmSingle(QWidget* parent = nullptr);

    QFrame* Panel1;
    QFrame* Panel2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    virtual void BitBtn1Click() { }
    virtual void BitBtn2Click() { }

    void showEvent(QShowEvent* event) override;

    // Builds the two panels and buttons; bevel gives the panels their lowered inner edge.
    void buildPanels(bool bevel);
    bool m_focusPanel1 = true;
};

// The document dialog: the same shape under the caption "Ввод/корректировка документа", without
// the help button, panel bevels or an initial focus.
class TfmRec : public TfmSingle
{
    Q_OBJECT

public:
    explicit TfmRec(QWidget* parent = nullptr);
};

} // namespace tavun::ui
