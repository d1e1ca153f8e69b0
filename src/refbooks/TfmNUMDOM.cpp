/*
 * Builds the house-number dialog and registers it with the window registry. Each request creates
 * the dialog on the stack, and fmNUMDOM points at it only while exec runs. The dialog's text comes
 * back as the choice, or no choice when the dialog is cancelled.
 */
#include "refbooks/TfmNUMDOM.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavun::refbooks {

using app::dmS;

TfmNUMDOM* fmNUMDOM = nullptr;

namespace {

// Answers the text as it stands when the dialog ends with OK.
const bool tfmNUMDOMRegistered = [] {
    app::registerWindow(app::windows::TfmNUMDOM,
                        [](QWidget* parent, const app::WindowRequest&) -> app::WindowChoice {
                            TfmNUMDOM dialog(parent);
                            fmNUMDOM = &dialog;
                            const bool accepted = dialog.exec() == QDialog::Accepted;
                            fmNUMDOM = nullptr;
                            if (!accepted)
                                return std::nullopt;
                            // Memo1 is read after exec but before the dialog goes out of scope.
                            return QVariant(dialog.Memo1->toPlainText());
                        });
    return true;
}();

} // namespace

TfmNUMDOM::TfmNUMDOM(QWidget* parent)
    : TfmSingle(parent)
    , Memo1(new QPlainTextEdit(Panel1))
{
    setObjectName(QStringLiteral("fmNUMDOM"));
    setWindowTitle(QStringLiteral("Изменение номеров домов"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(Memo1);
    const int charWidth = Memo1->fontMetrics().averageCharWidth();
    // About 60 average characters wide and 12 lines high.
    resize(charWidth * 60, Memo1->fontMetrics().height() * 12);
}

TfmNUMDOM::~TfmNUMDOM() = default;

void TfmNUMDOM::FormActivate()
{
    // The text is reloaded from the current quUchstreet row at each activation, replacing any
    // earlier edits.
    Memo1->setPlainText(dmS->quUchstreet.field(QStringLiteral("HOUSES")).asString());
    Memo1->setFocus();
}

} // namespace tavun::refbooks
