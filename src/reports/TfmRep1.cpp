/*
 * Provides the report generator window: at construction it declares taRep (the Reports rows) and
 * its helper queries, builds the bar items, bars and tree, and binds the tree, navigator, record
 * dialog and memo dialog to the one data source dsRep. FormActivate then sets the engine-specific
 * SQL and opens taRep for this program's code. taRep keeps cached updates, which taRepAfterPost
 * applies and commits after each post or delete, rereading the rows after a failure or an insert.
 * A drag and drop in the tree wraps its writes in one transaction through dropStarting and
 * dropFinished, which share m_dropping and m_dropFailed with taRepAfterPost. Each report action
 * builds quRep from the current row's SQL, reaches it through m_frDS as the data set "frDS", and
 * reads the row's stored form with rowForm.
 */
#include "reports/TfmRep1.h"

#include "data/Connection.h"
#include "data/DataSource.h"
#include "datamodule/DatasetDecl.h"
#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "forms/GridLook.h"
#include "forms/TreeCommands.h"
#include "forms/WindowRegistry.h"
#include "reporting/DatasetReportData.h"
#include "reporting/FormFile.h"
#include "reporting/ReportError.h"
#include "reporting/designer/ReportDesigner.h"
#include "reporting/export/ExportWizard.h"
#include "reports/DescriptionFiles.h"
#include "reports/TfmLoadrep.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/MemoDialog.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/DbTreeList.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QStyle>
#include <QVBoxLayout>

namespace tavun::reports {

// Set at the end of the constructor and cleared by the destructor only while it still points to
// that window.
TfmRep1* fmRep1 = nullptr;

using Button = ui::BarDBNavigator::Button;
using namespace app::decl;

namespace {

const QString kMenu = QStringLiteral("Меню");
const QString kReport = QStringLiteral("Отчет");
const QString kNavigator = QStringLiteral("Навигатор");
const QString kView = QStringLiteral("Вид");

// The top level of the tree.
constexpr int kRootParent = -1;

// Runs once while the program's statics are initialized, handing the window id and the fmRep1
// variable to registerModalWindow; the bool only holds the lambda's result.
const bool tfmRep1Registered = [] {
    app::registerModalWindow(app::windows::TfmRep1, fmRep1);
    return true;
}();

// The form column as text: the engine keeps it as bytes, the forms are UTF-8 text.
QString formColumnRead(data::Engine engine)
{
    // Postgres turns the stored bytes into text with convert_from in UTF8; any other engine gets a
    // plain CAST to TEXT, so the SELECT in FormActivate reads, for example, "convert_from(Report,
    // 'UTF8') AS Report".
    return engine == data::Engine::Postgres ? QStringLiteral("convert_from(Report, 'UTF8')")
                                            : QStringLiteral("CAST(Report AS TEXT)");
}

QString formColumnWrite(data::Engine engine)
{
    // The write side mirrors formColumnRead: on Postgres the bound text :Report is turned back
    // into bytes, elsewhere it is bound as it is; FormActivate puts it in both INSERT and UPDATE.
    return engine == data::Engine::Postgres ? QStringLiteral("convert_to(:Report, 'UTF8')")
                                            : QStringLiteral(":Report");
}

} // namespace

// Members are initialized in the header's order, so taRep exists before dsRep wraps it, quRep
// before m_frDS reads from it, and the bar manager and navigator before m_commands takes
// references to them.
TfmRep1::TfmRep1(QWidget* parent)
    : ModalForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , taRep(&app::dmS->dbS)
    , dsRep(new data::DataSource(&taRep, this))
    , quId(&app::dmS->dbS)
    , quRep(&app::dmS->dbS)
    , dxBarManager1(new ui::BarManager(this))
    , dxBarDBNavigator1(new ui::BarDBNavigator(dxBarManager1, kNavigator))
    , TL(new ui::DbTreeList(this))
    , RD(new ui::RecordViewDialog(this))
    , MD1(new ui::MemoDialog(this))
    , m_frDS(std::make_unique<reporting::DatasetReportData>(quRep))
    , m_commands(*dxBarDBNavigator1, *dxBarManager1, kNavigator,
                 QStringLiteral("Новая подгруппа или отчет"))
{
    setObjectName(QStringLiteral("fmRep1"));
    setWindowTitle(QStringLiteral("Создание и изменение отчетов"));
    setKeyPreview(true);
    // The order matters: buildBars links the items that buildItems created, and buildTree binds
    // the tree to dsRep, whose dataset declareDatasets has already declared.
    declareDatasets();
    buildItems();
    buildBars();
    buildTree();

    RD->setObjectName(QStringLiteral("RD"));
    // The record dialog edits the same current row as the tree and the navigator, because all of
    // them share dsRep.
    RD->setDataSource(dsRep);
    RD->setCaption(QStringLiteral("Ввод/изменение записи"));
    RD->setFields({{QStringLiteral("Name"), 50, QStringLiteral("Название отчета")},
                   {QStringLiteral("Nodel"), 5, QStringLiteral("Отчет")}});
    MD1->setObjectName(QStringLiteral("MD1"));
    MD1->setDataSource(dsRep);
    // The memo dialog edits only the SQL field of the current row; dxBarButton3Click posts what it
    // confirms.
    MD1->setDataField(QStringLiteral("SQL"));
    MD1->setCaption(QStringLiteral("Ввод/изменение текста SQL"));

    dxBarManager1->setCategoryOrder({kMenu, kReport, kNavigator, kView});
    // The report finds its rows under the name "frDS", which the designer host in
    // dxBarButton2Click also uses; m_frDS reads them from quRep.
    frRep.setDataset(QStringLiteral("frDS"), m_frDS.get());
    // Report variables come from the static frRepGetValue, which needs no window state.
    frRep.setVariableHandler(&TfmRep1::frRepGetValue);
    frRep.setRtfScale({1.3, 1.0});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dxBarManager1->topDock());
    layout->addWidget(TL, 1);
    layout->addWidget(dxBarManager1->bottomDock());
    const int charWidth = fontMetrics().averageCharWidth();
    // The width is 110 average characters unless the widest toolbar needs more, and the height is
    // 70 average character widths; with 7 px characters that is 770 by 490 px, or the toolbar's
    // width if it is over 770.
    setFixedSize(std::max(charWidth * 110, dxBarManager1->widestToolbar()), charWidth * 70);
    fmRep1 = this;
}

TfmRep1::~TfmRep1()
{
    // A newer window that has replaced the pointer is left in place.
    if (fmRep1 == this)
        fmRep1 = nullptr;
}

void TfmRep1::declareDatasets()
{
    // Report and Codepr are hidden, so the record dialog and the tree show only the name, the flag
    // and the code column that buildTree sets.
    declare(taRep, "taRep", {}, {intField("Id"),
                                 textField("Name", 50, "Название отчета"),
                                 textField("SQL", 0, "Запрос"),
                                 textField("Report", 0, "Форма отчета", FieldFlag::Hidden),
                                 checkBox(boolField("Nodel", "Удал.")),
                                 intField("Codepr", "Код", FieldFlag::Hidden),
                                 intField("PARENT")});
    // With cached updates a post only stages the change; taRepAfterPost writes it.
    taRep.setCachedUpdates(true);
    taRep.setTreeKey(QStringLiteral("Reports"), QStringLiteral("Id"));
    taRep.onNewRecord = [this](data::Dataset& D) { taRepNewRecord(D); };
    taRep.afterInsert = [this](data::Dataset& D) { taRepAfterInsert(D); };
    taRep.afterPost = [this](data::Dataset& D) { taRepAfterPost(D); };
    // A delete goes through the same apply and commit as a post, so it is written at once too.
    taRep.afterDelete = [this](data::Dataset& D) { taRepAfterPost(D); };
    taRep.beforeDelete = [this](data::Dataset& D) { taRepBeforeDelete(D); };

    // Children of a row, whatever their program code: 1 when there are any, else 2.
    declare(quId, "quId",
            {"SELECT CASE WHEN EXISTS (SELECT Id FROM Reports WHERE PARENT=&P)",
             "THEN 1 ELSE 2 END AS ID"},
            {intField("ID")}, true);
    // P starts as the raw text -100; taRepBeforeDelete sets it to the Id of the row being deleted
    // before each open.
    quId.macro(QStringLiteral("P")).setRawText(QStringLiteral("-100"));
    quRep.setObjectName(QStringLiteral("quRep"));
    // quRep is rebuilt for each report action by BuildReportQuery and closed by that action when
    // it ends.
    quRep.setReadOnly(true);
}

void TfmRep1::buildItems()
{
    ui::BarManager* m = dxBarManager1;
    // The helper adds the item under its category, sets a shortcut only when the key is not empty
    // and a handler only when one is given; dxBarButton5 gets neither.
    auto button = [m](const char* name, const char* caption, const QString& category,
                      QKeySequence key, std::function<void()> handler) {
        ui::BarItem* item
            = m->addButton(QString::fromLatin1(name), QString::fromUtf8(caption), category);
        if (!key.isEmpty())
            item->setShortcut(key);
        if (handler)
            item->setHandler(std::move(handler));
        return item;
    };
    dxBarButton4 = button("dxBarButton4", "&1 - Печать отчета", kReport, Qt::Key_F5,
                          [this] { dxBarButton4Click(); });
    dxBarButton6 = button("dxBarButton6", "&2 - Экспорт", kReport, Qt::Key_F9,
                          [this] { dxBarButton6Click(); });
    dxBarButton7 = button("dxBarButton7", "&3 - Загрузить описание отчета", kReport, Qt::Key_F3,
                          [this] { dxBarButton7Click(); });
    dxBarButton8 = button("dxBarButton8", "&4 - Сохранить описание отчета", kReport, Qt::Key_F4,
                          [this] { dxBarButton8Click(); });
    dxBarButton2 = button("dxBarButton2", "&1 - Форма отчета", kReport, Qt::Key_F1,
                          [this] { dxBarButton2Click(); });
    dxBarButton3 = button("dxBarButton3", "&2 - Текст запроса", kReport, Qt::Key_F2,
                          [this] { dxBarButton3Click(); });
    dxBarButton5 = button("dxBarButton5", "&3 - Построитель запроса", kReport, {}, {});

    // The navigator and tree commands are taken from m_commands, so the same items appear in the
    // submenus and toolbars that buildBars links.
    dxBarBDBNavFirst = m_commands.first;
    dxBarBDBNavPrev = m_commands.prior;
    dxBarBDBNavNext = m_commands.next;
    dxBarBDBNavLast = m_commands.last;
    Insgrbtn = m_commands.newSibling;
    Insrepbtn = m_commands.newChild;
    dxBarBDBNavEdit = m_commands.edit;
    dxBarBDBNavDelete = m_commands.remove;
    dxBarBDBNavPost = m_commands.post;
    dxBarBDBNavCancel = m_commands.cancel;
    dxBarBDBNavRefresh = m_commands.refresh;
    FEBtn = m_commands.expand;
    FCBtn = m_commands.collapse;
    // The Insert button is added to the navigator here and routed to InsgrbtnClick, so it adds a
    // sibling just as Insgrbtn does.
    dxBarBDBNavInsert = dxBarDBNavigator1->addButton(Button::Insert,
                                                     QStringLiteral("dxBarBDBNavInsert"));
    // Only insert, edit, expand and collapse are given handlers here; first, prior, next, last,
    // delete, post, cancel and refresh get none in this file.
    Insgrbtn->setHandler([this] { InsgrbtnClick(); });
    Insrepbtn->setHandler([this] { InsrepbtnClick(); });
    dxBarBDBNavInsert->setHandler([this] { dxBarBDBNavInsertClick(); });
    dxBarBDBNavEdit->setHandler([this] { dxBarBDBNavEditClick(); });
    dxBarBDBNavDelete->setHint(QStringLiteral("Удалить отчет"));
    FEBtn->setHandler([this] { FEBtnClick(); });
    FCBtn->setHandler([this] { FCBtnClick(); });
    dxBarDBNavigator1->setDataSource(dsRep);

    dxBarButton1 = button("dxBarButton1", "Выход", kMenu, {}, [this] { dxBarButton1Click(); });
}

void TfmRep1::buildBars()
{
    ui::BarManager* m = dxBarManager1;
    // The three submenus all go into the main menu, after which comes the exit item.
    ui::BarItem* reportMenu = m->addSubmenu(QStringLiteral("dxBarSubItem1"),
                                            QStringLiteral("&1 - Отчет"), kMenu);
    ui::BarItem* navigatorMenu = m->addSubmenu(QStringLiteral("dxBarSubItem2"),
                                               QStringLiteral("&2 - Навигатор"), kMenu);
    ui::BarItem* viewMenu
        = m->addSubmenu(QStringLiteral("dxBarSubItem3"), QStringLiteral("&3 - Вид"), kMenu);
    ui::Bar* menu = m->addBar(QStringLiteral("Меню"), ui::Bar::Kind::MainMenu);
    // The toolbar's groups are wider together than the window: the report commands, the
    // navigator and the view stand in toolbars of their own, which flow into rows.
    ui::Bar* tools = m->addBar(QStringLiteral("Инструментальная панель"), ui::Bar::Kind::Toolbar);
    ui::Bar* navigator = m->addBar(kNavigator, ui::Bar::Kind::Toolbar);
    ui::Bar* view = m->addBar(kView, ui::Bar::Kind::Toolbar);

    // The Report submenu and the tools toolbar get the same four report items in the same order;
    // the form and query text items are linked nowhere.
    for (ui::BarLinkList* list : {static_cast<ui::BarLinkList*>(reportMenu),
                                  static_cast<ui::BarLinkList*>(tools)}) {
        list->addLink(dxBarButton4);
        list->addLink(dxBarButton6, true);
        list->addLink(dxBarButton7);
        list->addLink(dxBarButton8);
    }
    // The navigator and view commands appear twice, in their submenu and in a toolbar of their
    // own.
    m_commands.linkNavigator(*navigatorMenu);
    m_commands.linkNavigator(*navigator);
    m_commands.linkView(*viewMenu);
    m_commands.linkView(*view);
    view->addLink(dxBarButton1, true);
    menu->addLink(reportMenu);
    menu->addLink(navigatorMenu);
    menu->addLink(viewMenu);
    menu->addLink(dxBarButton1);
}

void TfmRep1::buildTree()
{
    TL->setObjectName(QStringLiteral("TL"));
    TL->setHeaderColors(app::listHeaderBackground(), app::listHeaderText());
    TL->setDataSource(dsRep);
    // Rows whose PARENT is -1 are roots, the same value that taRepNewRecord and InsrepbtnClick
    // give a row with no parent.
    TL->setKeyFields(QStringLiteral("Id"), QStringLiteral("PARENT"), kRootParent);
    ui::GridColumn name = ui::GridColumn::text(QStringLiteral("Name"),
                                               QStringLiteral("Название отчета"));
    name.width = 80;
    ui::GridColumn code = ui::GridColumn::text(QStringLiteral("Codepr"), QStringLiteral("Код"));
    code.width = 8;
    TL->setColumns({name, code});
    TL->setEditable(true);
    TL->setMultiSelect(true);
    TL->setStateImages(style()->standardIcon(QStyle::SP_DirClosedIcon),
                       style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The drop's start and end run guarded, so an error from the transaction shows in an error box
    // over this window instead of leaving the slot.
    ui::connectGuarded(TL, &ui::DbTreeList::writesStarting, this, [this] { dropStarting(); });
    ui::connectGuarded(TL, &ui::DbTreeList::writesFinished, this, [this] { dropFinished(); });
}

void TfmRep1::FormActivate()
{
    // The engine is read at each activation because the column expressions differ between engines.
    const data::Engine engine = app::dmS->dbS.engine();
    taRep.sql().setLines({QStringLiteral("select Id, Name, SQL, %1 AS Report, Nodel, Codepr, "
                                         "PARENT from Reports")
                              .arg(formColumnRead(engine)),
                          QStringLiteral("where Codepr=:Codepr"),
                          QStringLiteral("ORDER BY PARENT")});
    // The three statements are insert, update and delete; update and delete find the row by
    // :Old_Id, the Id the row had before the change.
    taRep.setUpdateStatements(
        {{QStringLiteral("INSERT INTO Reports"),
          QStringLiteral("  (Id, Name, SQL, Report, Nodel, Codepr, PARENT)"),
          QStringLiteral("VALUES"),
          QStringLiteral("  (:Id, :Name, :SQL, %1, :Nodel, :Codepr, :PARENT)")
              .arg(formColumnWrite(engine))},
         {QStringLiteral("UPDATE Reports"), QStringLiteral("SET"),
          QStringLiteral("  Name = :Name, SQL = :SQL, Report = %1, Nodel = :Nodel, Codepr = "
                         ":Codepr, PARENT = :PARENT")
              .arg(formColumnWrite(engine)),
          QStringLiteral("WHERE"), QStringLiteral("  Id = :Old_Id")},
         {QStringLiteral("DELETE FROM Reports"), QStringLiteral("WHERE"),
          QStringLiteral("  Id = :Old_Id")}});
    // :Codepr is the SELECT's only parameter; it limits the rows to this program's reports.
    taRep.param(0).setInteger(app::programValues().ProgCode);
    taRep.open();
}

void TfmRep1::FormClose(int)
{
    // Both datasets are closed so that the next activation opens them afresh.
    taRep.close();
    quRep.close();
}

void TfmRep1::InsgrbtnClick()
{
    // The new row is a sibling of the current one and takes its PARENT; with no rows, or a null
    // parent, FNewParent becomes a null int, which taRepNewRecord turns into -1. With a current
    // row under parent 12, the new row gets parent 12.
    const QVariant parent = taRep.isEmpty() ? QVariant() : taRep.value(QStringLiteral("PARENT"));
    FNewParent = parent.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(parent.toInt());
    insertRow();
}

void TfmRep1::dxBarBDBNavInsertClick()
{
    InsgrbtnClick();
}

void TfmRep1::InsrepbtnClick()
{
    // The new row is a child of the focused node: with node 7 focused its PARENT is 7.
    const std::optional<qint64> focused = TL->focusedKey();
    // With no node to hang it under, the new row stands at the top.
    FNewParent = focused ? QVariant(int(*focused)) : QVariant(kRootParent);
    insertRow();
}

void TfmRep1::insertRow()
{
    // insert fires taRepNewRecord and taRepAfterInsert, which fill PARENT, Codepr and Nodel,
    // before the dialog opens on the new row.
    taRep.insert();
    RD->execute();
}

void TfmRep1::taRepNewRecord(data::Dataset& D)
{
    // A row without a parent of its own stands at the top, marked as the tree marks it.
    const bool hasParent = FNewParent.isValid() && !FNewParent.isNull();
    // An invalid FNewParent (no insert action chose one yet) or a null one both give -1.
    D.setValue(QStringLiteral("PARENT"), hasParent ? FNewParent.toInt() : kRootParent);
}

void TfmRep1::taRepAfterInsert(data::Dataset& D)
{
    // Codepr is the program's code, so the row passes the SELECT's filter when the rows are read
    // again.
    D.setValue(QStringLiteral("Codepr"), app::programValues().ProgCode);
    D.setValue(QStringLiteral("Nodel"), false);
}

void TfmRep1::taRepAfterPost(data::Dataset& D)
{
    // Every change is written at once; what was applied is committed, so that nothing is sent
    // again at a later apply.
    const QVariant key = D.isEmpty() ? QVariant() : D.value(QStringLiteral("Id"));
    try {
        D.applyUpdates();
    } catch (...) {
        // Inside a drop nothing is reread per row; dropFinished rolls back and rereads once at the
        // end.
        if (m_dropping) {
            m_dropFailed = true; // the drop takes back all its rows at its end
        } else {
            rereadAt(key); // the rows as the database has them
        }
        // The failure is rethrown so that whoever posted or deleted sees it.
        throw;
    }
    // The status is read before commitUpdates, and only an inserted row leads to a reread that
    // lands on its Id.
    const bool inserted = !D.isEmpty() && D.updateStatus() == data::UpdateStatus::Inserted;
    const QVariant written = inserted ? D.value(QStringLiteral("Id")) : QVariant();
    D.commitUpdates();
    if (inserted && !m_dropping)
        rereadAt(written);
}

void TfmRep1::taRepBeforeDelete(data::Dataset& D)
{
    // The check runs before the delete: quId answers 1 when any row has this Id as its PARENT, so
    // a group with rows under it is refused. Throwing SilentAbort cancels the delete, and
    // runGuarded shows no second box after the message.
    quId.macro(QStringLiteral("P")).setInteger(D.field(QStringLiteral("Id")).asInt64());
    quId.open();
    const bool hasChildren = quId.field(QStringLiteral("ID")).asInteger() == 1;
    quId.close();
    if (hasChildren) {
        ui::inform(QStringLiteral("Данный отчет или группа не может быть удалена!!!"), this);
        throw data::SilentAbort();
    }
}

void TfmRep1::dropStarting()
{
    // A drop writes all its rows in one transaction: all of them or none.
    m_dropping = true;
    m_dropFailed = false;
    // m_dropFailed is reset at each drop, so one failed drop does not roll back the next.
    taRep.connection()->startTransaction();
}

void TfmRep1::dropFinished()
{
    // The flag is cleared first, so posts after the drop apply and reread as usual.
    m_dropping = false;
    data::Connection& connection = *taRep.connection();
    // The key is read before the commit or rollback so that the reread comes back to the same row.
    const QVariant key = taRep.isEmpty() ? QVariant() : taRep.value(QStringLiteral("Id"));
    // A transaction that has already ended is neither committed nor rolled back.
    if (connection.inTransaction()) {
        if (m_dropFailed)
            connection.rollback();
        else
            connection.commit();
    }
    // The rows are reread after both commit and rollback, so the tree shows what the database
    // holds.
    rereadAt(key);
}

void TfmRep1::rereadAt(const QVariant& key)
{
    // Reopened rather than refreshed: a change the database refused is dropped with the rows.
    taRep.close();
    taRep.open();
    // An invalid key (no rows when it was taken) leaves the cursor where open put it.
    if (key.isValid())
        taRep.locate(QStringLiteral("Id"), key);
}

void TfmRep1::dxBarBDBNavEditClick()
{
    // Enter that finishes the edit of a cell in the tree ends that edit only.
    if (TL->endCellEdit())
        return;
    RD->execute();
}

void TfmRep1::FEBtnClick()
{
    TL->expandAll();
}

void TfmRep1::FCBtnClick()
{
    TL->collapseAll();
}

void TfmRep1::dxBarButton1Click()
{
    close();
}

void TfmRep1::dxBarButton2Click()
{
    // With no rows there is nothing to design.
    if (taRep.isEmpty())
        return;
    // A damaged stored form is overwritten only when the user chooses to make it again.
    reporting::ReportForm form;
    // When the user agrees to make the form again, form stays the empty form it was created as;
    // declining leaves everything as it was.
    try {
        form = rowForm();
    } catch (const reporting::ReportError& e) {
        if (!ui::ask(e.message()
                         + QStringLiteral(". Открыть конструктор на пустой форме, чтобы "
                                          "создать ее заново? Текст запроса останется прежним."),
                     this))
            return;
    }
    // The query is built before the designer opens, so the field list below reflects the current
    // SQL.
    BuildReportQuery();
    const QString name = taRep.field(QStringLiteral("Name")).asString();
    frRep.setForm(form);
    frRep.setTitle(name);

    reporting::designer::DesignerHost host;
    // Field names are offered only when the query is open, which is when its statement returned
    // rows.
    host.datasets = {{QStringLiteral("frDS"), quRep.isOpen() ? m_frDS->fieldNames() : QStringList()}};
    // These are the same four names that frRepGetValue answers.
    host.variables = {QStringLiteral("Дата"), QStringLiteral("Начало"), QStringLiteral("Конец"),
                      QStringLiteral("Дата0")};
    // The preview works on a copy of frRep, so a form being designed replaces frRep's form only
    // once it is stored.
    host.preview = [this, name](const reporting::ReportForm& designed, QWidget* parent) {
        reporting::Report report = frRep;
        report.setForm(designed);
        report.setPreviewCaption(name);
        report.showPreview(parent);
    };
    host.store = [this](const reporting::ReportForm& designed) { storeDesignedForm(designed); };
    reporting::designer::ReportDesigner designer(std::move(form), std::move(host), name, this);
    designer.exec();
    // The query opened for the designer is closed once the designer ends.
    quRep.close();
}

void TfmRep1::storeDesignedForm(const reporting::ReportForm& form)
{
    // The form is written as UTF-8 text and posted, which makes taRepAfterPost write it at once.
    taRep.edit();
    try {
        taRep.setValue(QStringLiteral("Report"), QString::fromUtf8(reporting::writeForm(form)));
        taRep.post();
    } catch (...) {
        // On failure the edit is cancelled so the row stays as stored, and frRep keeps its old
        // form.
        if (taRep.isEditing())
            taRep.cancel();
        throw;
    }
    frRep.setForm(form);
}

void TfmRep1::dxBarButton3Click()
{
    // A confirmed edit of the text is saved at once.
    if (MD1->execute() && taRep.isEditing())
        taRep.post();
}

void TfmRep1::BuildReportQuery()
{
    // The query is built from the row's SQL text and currentReportValues; per the header it is
    // open only when the statement returned rows.
    quRep.build(taRep.field(QStringLiteral("SQL")).asString(), currentReportValues());
}

reporting::ReportForm TfmRep1::rowForm() const
{
    // A row with no stored form gets an empty form, not an error.
    const QString stored = taRep.field(QStringLiteral("Report")).asString();
    if (stored.isEmpty())
        return reporting::ReportForm();
    try {
        return reporting::readForm(stored.toUtf8());
    } catch (const reporting::ReportError& e) {
        // The engine's message is wrapped with the report's name, so the user sees which stored
        // form is damaged.
        throw reporting::ReportError(
            QStringLiteral("Форма отчета «%1», сохраненная в базе, повреждена (%2)")
                .arg(taRep.field(QStringLiteral("Name")).asString(), e.message()));
    }
}

void TfmRep1::ShowReportById(const QVariant& id)
{
    // When no row has this Id the call does nothing.
    if (!taRep.locate(QStringLiteral("Id"), id))
        return;
    // An unreadable form stops the action before anything runs.
    reporting::ReportForm form = rowForm();
    BuildReportQuery();
    frRep.setForm(std::move(form));
    const QString name = taRep.field(QStringLiteral("Name")).asString();
    frRep.setTitle(name);
    frRep.setPreviewCaption(name);
    frRep.showPreview(this);
}

void TfmRep1::dxBarButton4Click()
{
    if (!taRep.isEmpty())
        ShowReportById(taRep.value(QStringLiteral("Id")));
}

void TfmRep1::dxBarButton6Click()
{
    if (taRep.isEmpty())
        return;
    // The query is built from the current row's SQL; a closed query means no rows to export.
    BuildReportQuery();
    if (!quRep.isOpen()) {
        ui::inform(QStringLiteral("Запрос не вернул строк для экспорта."), this);
        return;
    }
    reporting::runExportWizard(quRep, this);
    // The query stays open for the wizard and is closed once it returns.
    quRep.close();
}

void TfmRep1::dxBarButton7Click()
{
    // The dialog calls storeLoadedReport for each description it loads.
    TfmLoadrep dialog(this, [this](const ReportDescription& d) { storeLoadedReport(d); });
    dialog.exec();
}

void TfmRep1::dxBarButton8Click()
{
    if (taRep.isEmpty())
        return;
    const QString name = taRep.field(QStringLiteral("Name")).asString();
    const QString stored = taRep.field(QStringLiteral("Report")).asString();
    // A row with no stored form is written out as the text of an empty form.
    QByteArray form = stored.toUtf8();
    if (form.isEmpty())
        form = reporting::writeForm(reporting::ReportForm());
    else
        rowForm(); // only a form the engine reads is written out
    const QString base = writeDescription(descriptionFolder(), name, form,
                                          taRep.field(QStringLiteral("SQL")).asString());
    // writeDescription returns the base name it used; when that differs from the report's name,
    // the message names the .frf and .sql files by that base.
    if (base == name)
        ui::inform(QStringLiteral("Отчет %1 успешно сохранен!").arg(name), this);
    else
        ui::inform(QStringLiteral("Отчет %1 успешно сохранен в файлы %2.frf и %2.sql!")
                       .arg(name, base),
                   this);
}

void TfmRep1::storeLoadedReport(const ReportDescription& description)
{
    // The new row's parent comes from FNewParent, which holds the last insert action's choice, or
    // gives -1 when no action has chosen one.
    taRep.insert();
    try {
        taRep.setValue(QStringLiteral("Name"), description.name);
        taRep.setValue(QStringLiteral("SQL"), description.sql);
        taRep.setValue(QStringLiteral("Report"), QString::fromUtf8(description.form));
        taRep.post();
    } catch (...) {
        // The insert is cancelled on failure so that no half-filled row remains, then the error is
        // rethrown.
        if (taRep.isEditing())
            taRep.cancel();
        throw;
    }
}

std::optional<QVariant> TfmRep1::frRepGetValue(const QString& name)
{
    const app::ProgramValues& v = app::programValues();
    // "Дата0" is the day before CurDate; any other name gives no value.
    if (name == QStringView(u"Дата"))
        return QVariant(v.CurDate);
    if (name == QStringView(u"Начало"))
        return QVariant(v.DateBeg);
    if (name == QStringView(u"Конец"))
        return QVariant(v.DateEnd);
    if (name == QStringView(u"Дата0"))
        return QVariant(v.CurDate.addDays(-1));
    return std::nullopt;
}

} // namespace tavun::reports
