/*
 * Lays out the OK/Отмена dialog: Panel1 takes all extra height above a fixed 41-pixel Panel2 that
 * holds the two buttons, pushed to the right. Each button is bound to Accepted or Rejected, and
 * its lambda calls the virtual click hook when clicked, so overrides in a derived class take
 * effect. On a non-spontaneous show, showEvent focuses the first tab-focusable, enabled and
 * visible control inside Panel1. It then calls ModalForm::showEvent, so FormActivate sees that
 * focus and can move it. TfmRec keeps the layout but drops the help button, the bevels and the
 * initial focus.
 */
#include "ui/forms/TfmSingle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::ui {

namespace {

constexpr int ButtonPanelHeight = 41;

QFrame* makePanel(const QString& name, bool bevel, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(bevel ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    return panel;
}

} // namespace

TfmSingle::TfmSingle(QWidget* parent)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmSingle"));
    setWindowTitle(QStringLiteral("fmSingle"));
    // Built in the constructor; the click hooks are virtual calls made at click time, so derived
    // overrides still apply.
    buildPanels(true);
}

void TfmSingle::buildPanels(bool bevel)
{
    Panel1 = makePanel(QStringLiteral("Panel1"), bevel, this);
    Panel2 = makePanel(QStringLiteral("Panel2"), bevel, this);
    // A fixed height keeps the button strip the same size when the dialog is resized.
    Panel2->setFixedHeight(ButtonPanelHeight);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK is clicked by Enter.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Отмена"), Panel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(8, 4, 8, 4);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A stretch of 1 gives Panel1 all height beyond Panel2's fixed 41 pixels.
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2);

    bindModalButton(BitBtn1, QDialog::Accepted, [this] { BitBtn1Click(); });
    bindModalButton(BitBtn2, QDialog::Rejected, [this] { BitBtn2Click(); });
}

void TfmSingle::showEvent(QShowEvent* event)
{
    if (m_focusPanel1 && !event->spontaneous()) {
        // The focus starts on the client panel: its first control that takes the focus.
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (Panel1->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
                && w->isVisibleTo(this)) {
                w->setFocus();
                break;
            }
        }
    }
    // The base is called after the focus is set, so FormActivate runs with the focus already on
    // Panel1.
    ModalForm::showEvent(event);
}

TfmRec::TfmRec(QWidget* parent)
    : TfmSingle(parent)
{
    setObjectName(QStringLiteral("fmRec"));
    setWindowTitle(QStringLiteral("Ввод/корректировка документа"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Panel1->setFrameStyle(QFrame::NoFrame);
    Panel2->setFrameStyle(QFrame::NoFrame);
    // Set after the base constructor, this takes effect at the first show, so TfmRec leaves the
    // focus where Qt puts it.
    m_focusPanel1 = false;
}

} // namespace tavun::ui
