/*
 * Lists the books in dmS->dsCoder by name and opens the one on the current row. VybbtnClick reads
 * that row's name and number from dmS->taCoder and hands them to OpenReferenceBook. If
 * ownWindowOfBook gives a window for the number, OpenReferenceBook opens that window. Otherwise,
 * for a coded book, it opens dmS->taSpr on that number for exactly as long as the TfmSpr window is
 * shown. Enter, a double click and the view button all reach VybbtnClick, and F9 clicks PrnBtn.
 */
#include "refbooks/TfmSprav.h"

#include "datamodule/TdmS.h"
#include "forms/GridLook.h"
#include "forms/WindowRegistry.h"
#include "refbooks/BookNumbers.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/grid/GroupingGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavun::refbooks {

using app::dmS;

// The open instance, cleared by the destructor only while it still points here.
TfmSprav* fmSprav = nullptr;

namespace {

const bool tfmSpravRegistered = [] {
    app::registerModalWindow(app::windows::TfmSprav, fmSprav);
    return true;
}();

// The coded-book editor is opened for a book and closed after it, whatever state the user
// left the book's entries in.
struct CodedBookOpen
{
    // The dataset is closed before the parameter changes so that open rereads it for the new book.
    // For example, number 5 opens taSpr with SCOD set to 5.
    explicit CodedBookOpen(int number)
    {
        dmS->taSpr.close();
        dmS->taSpr.param(QStringLiteral("SCOD")).setInteger(number);
        dmS->taSpr.open();
    }
    // The destructor closes the book on every way out of the enclosing scope, including an
    // exception thrown from openWindow.
    ~CodedBookOpen() { dmS->taSpr.close(); }
};

} // namespace

TfmSprav::TfmSprav(QWidget* parent)
    : ModalForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , DBGrid1(new ui::GroupingGrid(this))
    , Vybbtn(new QPushButton(QStringLiteral("Просмотр - (Enter)"), this))
    , PrnBtn(new QPushButton(QStringLiteral("Печать - (F9)"), this))
    , BitBtn1(new QPushButton(QStringLiteral("Выход - (Esc)"), this))
{
    setObjectName(QStringLiteral("fmSprav"));
    // One caption for both levels.
    setWindowTitle(QStringLiteral("Общие справочники"));
    setKeyPreview(true);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    app::applyListGridLook(*DBGrid1);
    DBGrid1->setDataSource(&dmS->dsCoder);
    ui::GridColumn name = ui::GridColumn::text(QStringLiteral("NAME_COD"),
                                               QStringLiteral("Название справочника"));
    name.width = 50;
    DBGrid1->setColumns({name});
    DBGrid1->setEditable(false);
    // A plain list of the books: nothing to group by.
    DBGrid1->setGroupPanelVisible(false);
    // A double click on a row acts like the view button.
    ui::connectGuarded(DBGrid1, &ui::GroupingGrid::rowDoubleClicked, this,
                       [this] { VybbtnClick(); });

    Vybbtn->setObjectName(QStringLiteral("Vybbtn"));
    PrnBtn->setObjectName(QStringLiteral("PrnBtn"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Vybbtn->setDefault(true);
    ui::connectGuarded(Vybbtn, &QPushButton::clicked, this, [this] { VybbtnClick(); });
    // The exit button ends the dialog as Rejected.
    bindModalButton(BitBtn1, QDialog::Rejected);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {Vybbtn, PrnBtn, BitBtn1})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    // The window is 80 grid characters wide.
    resize(ui::charPixels(DBGrid1) * 80, 420);
}

TfmSprav::~TfmSprav()
{
    if (fmSprav == this)
        fmSprav = nullptr;
}

void TfmSprav::VybbtnClick()
{
    data::Dataset& books = dmS->taCoder;
    // On a closed or empty list the name is empty and the number is 0. Number 0 is still handed
    // on, and what opens then depends on how the two book-number checks treat it.
    const bool onRow = books.isOpen() && !books.isEmpty();
    const QString name = onRow ? books.field(QStringLiteral("NAME_COD")).asString() : QString();
    const int number = onRow ? books.field(QStringLiteral("SCOD_COD")).asInteger() : 0;
    OpenReferenceBook(number, name);
}

void TfmSprav::OpenReferenceBook(int number, const QString& name)
{
    // The book's own window is checked first, so a book that has one never reaches the coded-book
    // editor.
    if (const std::optional<app::WindowName> window = ownWindowOfBook(number)) {
        app::openWindow(*window, this);
        return;
    }
    // A number with neither kind of window opens nothing and gives no message.
    if (!isCodedBook(number))
        return;
    // The guard keeps taSpr open on this book until openWindow returns, then closes it.
    CodedBookOpen open(number);
    // The name travels as the request key, which the TfmSpr registration reads as the caption.
    app::openWindow(app::windows::TfmSpr, this,
                    {app::WindowRequest::Mode::Browse, QVariant(name)});
}

bool TfmSprav::FormKeyDown(QKeyEvent* key)
{
    // Both the main Return key and the keypad Enter open the book.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Vybbtn->click();
        return true;
    case Qt::Key_F9:
        PrnBtn->click();
        return true;
    default:
        return false;
    }
}

} // namespace tavun::refbooks
