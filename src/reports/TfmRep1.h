#pragma once

// The report generator's window "Создание и изменение отчетов": the program's stored reports as a
// tree of groups and reports (table Reports, rows of this program's code), edited in place, in a
// record dialog and by drag and drop, and the report actions on the row under the cursor:
// preview and print (F5), export (F9), the form in the designer (F1), the query text (F2), and the
// description files (F3, F4).

#include "datamodule/TreeKeys.h"
#include "forms/TreeCommands.h"
#include "reporting/Report.h"
#include "reports/ReportQuery.h"
#include "ui/forms/ModalForm.h"

#include <QVariant>

#include <memory>

namespace tavun::data {
class DataSource;
}

namespace tavun::reporting {
class DatasetReportData;
}

namespace tavun::ui {
class BarDBNavigator;
class BarItem;
class BarManager;
class DbTreeList;
class MemoDialog;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::reports {

struct ReportDescription;

class TfmRep1 : public ui::ModalForm
{
    Q_OBJECT

public:
    explicit TfmRep1(QWidget* parent = nullptr);
    ~TfmRep1() override;

    app::TreeBookQuery taRep;
    data::DataSource* dsRep;
    data::Query quId;
    ReportQuery quRep;
    reporting::Report frRep;

    ui::BarManager* dxBarManager1;
    ui::BarDBNavigator* dxBarDBNavigator1;
    ui::DbTreeList* TL;
    ui::RecordViewDialog* RD;
    ui::MemoDialog* MD1;

    ui::BarItem* dxBarButton4; // "&1 - Печать отчета", F5
    ui::BarItem* dxBarButton6; // "&2 - Экспорт", F9
    ui::BarItem* dxBarButton7; // "&3 - Загрузить описание отчета", F3
    ui::BarItem* dxBarButton8; // "&4 - Сохранить описание отчета", F4
    ui::BarItem* dxBarBDBNavFirst;
    ui::BarItem* dxBarBDBNavPrev;
    ui::BarItem* dxBarBDBNavNext;
    ui::BarItem* dxBarBDBNavLast;
    ui::BarItem* Insgrbtn; // Ins
    ui::BarItem* Insrepbtn; // F6
    ui::BarItem* dxBarBDBNavEdit; // Enter
    ui::BarItem* dxBarBDBNavDelete; // Ctrl+Del
    ui::BarItem* dxBarBDBNavPost;
    ui::BarItem* dxBarBDBNavCancel;
    ui::BarItem* dxBarBDBNavRefresh;
    ui::BarItem* FEBtn; // F7
    ui::BarItem* FCBtn; // F8
    ui::BarItem* dxBarButton1; // "Выход"
    // In no bar: reached by customizing the bars.
    ui::BarItem* dxBarButton2; // "&1 - Форма отчета", F1
    ui::BarItem* dxBarButton3; // "&2 - Текст запроса", F2
    ui::BarItem* dxBarButton5; // "&3 - Построитель запроса"
    ui::BarItem* dxBarBDBNavInsert; // "Вставить запись"

    // The parent of the next inserted row; no value until an insert action chose one.
    QVariant FNewParent;

    virtual void InsgrbtnClick();
    virtual void InsrepbtnClick();
    virtual void dxBarBDBNavInsertClick();
    virtual void dxBarBDBNavEditClick();
    virtual void FEBtnClick();
    virtual void FCBtnClick();
    virtual void dxBarButton1Click();
    virtual void dxBarButton2Click();
    virtual void dxBarButton3Click();
    virtual void dxBarButton4Click();
    virtual void dxBarButton6Click();
    virtual void dxBarButton7Click();
    virtual void dxBarButton8Click();

    // Builds quRep from the current row's text: open when a statement returned rows.
    void BuildReportQuery();
    // Moves to the row of the key and previews its report; nothing without such a row.
    void ShowReportById(const QVariant& id);
    // The report's variables: "Дата", "Начало", "Конец", "Дата0".
    static std::optional<QVariant> frRepGetValue(const QString& name);

    // Adds a loaded description as a new row, as the loading dialog asks.
    void storeLoadedReport(const ReportDescription& description);

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;

    virtual void taRepNewRecord(data::Dataset& D);
    virtual void taRepAfterInsert(data::Dataset& D);
    virtual void taRepAfterPost(data::Dataset& D);
    virtual void taRepBeforeDelete(data::Dataset& D);

private:
    void declareDatasets();
    void buildItems();
    void buildBars();
    void buildTree();
    void insertRow();
    // The current row's form: the stored one, or the empty form when the row has none. Throws
    // ReportError saying that the row's stored form is damaged when the engine cannot read it.
    reporting::ReportForm rowForm() const;
    // Reads the rows again and moves to the row of the key.
    void rereadAt(const QVariant& key);
    // Writes a designed form into the current row and posts it.
    void storeDesignedForm(const reporting::ReportForm& form);
    void dropStarting();
    void dropFinished();

    std::unique_ptr<reporting::DatasetReportData> m_frDS;
    app::TreeCommands m_commands;
    bool m_dropping = false;
    bool m_dropFailed = false;
};

// The window while it is open.
extern TfmRep1* fmRep1;

} // namespace tavun::reports
