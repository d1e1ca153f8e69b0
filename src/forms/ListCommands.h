#pragma once

// The commands the two list-window bases share, written once over either base: the record view
// for insert, edit and browse, confirmed deletion, locate, filter, opening and closing the grid's
// dataset, and the key handler (Esc, Enter, Ctrl+Enter, Ins). The window supplies its grid's
// dataset, which rows count as data rows, its printout and its step-by-step search.

#include "forms/ListActions.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/LocateDialog.h"
#include "ui/dialogs/RecordViewDialog.h"

#include <QKeyEvent>

#include <type_traits>
#include <utility>

namespace tavun::app {

template<typename Base> class ListCommands : public Base
{
public:
    // Takes the base window's constructor arguments.
    template<typename First, typename... Rest>
        requires(!std::is_base_of_v<ListCommands, std::remove_cvref_t<First>>)
    explicit ListCommands(First&& first, Rest&&... rest)
        : Base(std::forward<First>(first), std::forward<Rest>(rest)...)
        , wwLocateDialog1(new ui::LocateDialog(this))
        , wwFilterDialog1(new ui::FilterDialog(this))
        , wwRecordViewDialog1(new ui::RecordViewDialog(this))
    {
        this->setKeyPreview(true);
        wwLocateDialog1->setObjectName(QStringLiteral("wwLocateDialog1"));
        wwFilterDialog1->setObjectName(QStringLiteral("wwFilterDialog1"));
        wwRecordViewDialog1->setObjectName(QStringLiteral("wwRecordViewDialog1"));

        this->InsBtn->setHandler([this] { InsBtnClick(); });
        this->dxBarBDBNavDelete->setHandler([this] { dxBarBDBNavDeleteClick(); });
        this->EditBtn->setHandler([this] { EditBtnClick(); });
        this->BrowseBtn->setHandler([this] { BrowseBtnClick(); });
        this->dxBarButton6->setHandler([this] { dxBarButton6Click(); });
        this->dxBarButton7->setHandler([this] { dxBarButton7Click(); });
        this->dxBarButton9->setHandler([this] { dxBarButton9Click(); });
        this->dxBarButton1->setHandler([this] { dxBarButton1Click(); });
        this->dxBarButton2->setHandler([this] { dxBarButton2Click(); });
        this->dxBarButton4->setHandler([this] { dxBarButton4Click(); });
    }

    ListCommands(const ListCommands&) = delete;
    ListCommands& operator=(const ListCommands&) = delete;

    ui::LocateDialog* wwLocateDialog1;
    ui::FilterDialog* wwFilterDialog1;
    ui::RecordViewDialog* wwRecordViewDialog1;

    // "Просмотр записи": the record view, read as it stands.
    virtual void BrowseBtnClick()
    {
        if (onDataRow())
            wwRecordViewDialog1->execute();
    }
    virtual void InsBtnClick()
    {
        if (data::Dataset* dataset = gridDataset())
            insertInRecordView(*dataset, *wwRecordViewDialog1);
    }
    virtual void EditBtnClick()
    {
        data::Dataset* dataset = gridDataset();
        if (dataset && onDataRow())
            editInRecordView(*dataset, *wwRecordViewDialog1);
    }
    virtual void dxBarBDBNavDeleteClick()
    {
        if (data::Dataset* dataset = gridDataset())
            deleteAfterConfirmation(*dataset, this);
    }
    // "&1 - Поиск" and "Фильтр".
    virtual void dxBarButton6Click() { wwLocateDialog1->execute(); }
    virtual void dxBarButton9Click() { wwFilterDialog1->execute(); }
    // "&1 - Открыть" and "&2 - Закрыть" the grid's dataset.
    virtual void dxBarButton1Click()
    {
        if (data::Dataset* dataset = gridDataset())
            dataset->open();
    }
    virtual void dxBarButton2Click()
    {
        if (data::Dataset* dataset = gridDataset())
            dataset->close();
    }
    // "Пошаговый поиск" and "&1 - Печать списка" differ by grid.
    virtual void dxBarButton7Click() = 0;
    virtual void dxBarButton4Click() = 0;

protected:
    bool FormKeyDown(QKeyEvent* key) override
    {
        listWindowKeyDown(*key, *this->ExitBtn, *this->EditBtn, *this->BrowseBtn, *this->InsBtn);
        return false;
    }

    // The grid's dataset, or nullptr.
    virtual data::Dataset* gridDataset() const = 0;
    // True when the grid's focused row is a data row (a grouping grid also has group rows).
    virtual bool onDataRow() const { return true; }
};

} // namespace tavun::app
