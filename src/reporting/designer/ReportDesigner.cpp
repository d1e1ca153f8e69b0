/*
 * Runs the report designer dialog. A QMainWindow, embedded as plain content, holds the canvas in a
 * scroll area, docks for the object tools, fields and properties, and menus and a toolbar. Every
 * command is created once by addAction under an object name. The menus, toolbars and updateActions
 * look commands up by that name, so they must be built after buildActions. Edits go through
 * DesignerDocument::change with a lambda over the form and, where needed, the selection; the
 * document's history, selection and form signals then drive updateActions and refreshFieldList.
 * The file commands, preview and store read the current form from the document and hand it to the
 * host callbacks.
 */
#include "reporting/designer/ReportDesigner.h"

#include "reporting/FormFile.h"
#include "reporting/ReportError.h"
#include "reporting/designer/DesignerCanvas.h"
#include "reporting/designer/DesignerDocument.h"
#include "reporting/designer/FieldList.h"
#include "reporting/designer/FormParts.h"
#include "reporting/designer/FormVariablesDialog.h"
#include "reporting/designer/PropertyPanel.h"
#include "reporting/designer/PageSetupDialog.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/bars/BarIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavun::reporting::designer {

namespace {

const QString kFormFilter = QStringLiteral("Формы отчетов (*.frf);;Все файлы (*.*)");
// Fixed zoom steps shared by the zoom actions, the View menu and the zoom box. Their names come
// from int(zoom * 100), so 0.75 gives zoom_75 and a caption of 75 %. The zoom box selects index 2,
// the 1.0 entry, at start, so reordering this list moves the default.
constexpr double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};

// Action name for inserting a band, built from the enum's integer value. buildActions and
// buildMenus both call this, so their names agree.
QString bandActionName(BandKind kind)
{
    return QStringLiteral("insertBand_%1").arg(int(kind));
}

// Action name for an object tool, built the same way as bandActionName. chooseTool checks the
// action found under this name.
QString toolActionName(ObjectKind kind)
{
    return QStringLiteral("tool_%1").arg(int(kind));
}

} // namespace

// Children are created in dependency order: the document first, then the main window, then the
// scroll area that will own the canvas, then the panels that read the document.
ReportDesigner::ReportDesigner(ReportForm form, DesignerHost host, const QString& reportName,
                               QWidget* parent)
    : ModalForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_host(std::move(host))
    , m_doc(new DesignerDocument(std::move(form), this))
    , m_main(new QMainWindow(this, Qt::Widget))
    , m_scroll(new QScrollArea(m_main))
    , m_canvas(new DesignerCanvas(m_doc, m_scroll))
    , m_properties(new PropertyPanel(m_doc, m_main))
    , m_fields(new FieldList(m_main))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    // A main window makes itself a window of its own; here it is the dialog's content.
    m_main->setWindowFlags(Qt::Widget);
    setWindowTitle(QStringLiteral("Дизайнер отчета - ") + reportName);
    m_scroll->setObjectName(QStringLiteral("canvasScroll"));
    m_scroll->setWidget(m_canvas);
    // The canvas keeps the size it sets for itself at each zoom; the scroll area only scrolls it
    // and does not stretch it to the viewport.
    m_scroll->setWidgetResizable(false);
    // A page narrower than the viewport is centred horizontally and pinned to the top.
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_main->setCentralWidget(m_scroll);

    // The property panel gets only the dataset names, for choosing a band's data source. The
    // fields themselves go to the field list and to the expression editor.
    QStringList datasetNames;
    for (const DesignerDataset& d : m_host.datasets)
        datasetNames << d.name;
    m_properties->setDatasetNames(datasetNames);
    // Expression fields in the property panel open editExpression, so they offer the host's fields
    // and the form's variables.
    m_properties->setExpressionEdit(
        [this](const QString& text, ExpressionEditor::Mode mode) { return editExpression(text, mode); });

    // Order matters here. Menus, toolbars and docks look actions up by name, so buildActions runs
    // first, and updateActions needs the undo, redo and selection actions to exist already.
    buildActions();
    buildMenus();
    buildToolBars();
    buildDocks();
    // Fills the field list once, before any document signal arrives.
    refreshFieldList();
    updateActions();

    // Undo and redo availability follow the history, and the cut, copy, restack and delete actions
    // follow the selection. The field list follows form changes.
    connect(m_doc, &DesignerDocument::historyChanged, this, [this] { updateActions(); });
    connect(m_doc, &DesignerDocument::selectionChanged, this, [this] { updateActions(); });
    connect(m_doc, &DesignerDocument::formChanged, this, [this] { refreshFieldList(); });
    // A request from the canvas to edit an object's text opens the expression editor in text mode
    // on that object.
    ui::connectGuarded(m_canvas, &DesignerCanvas::textEditRequested, this,
                       [this](ObjectRef ref) { editTextOf(ref); });
    // When the canvas reports a finished tool, the pointer action is checked again and every
    // object tool is unchecked, so the tool buttons return to the pointer.
    connect(m_canvas, &DesignerCanvas::toolFinished, this, [this] {
        for (QAction* a : std::as_const(m_toolActions))
            a->setChecked(a->objectName() == QLatin1String("tool_pointer"));
    });

    // The dialog's own layout holds only the main window, with no margins, so its menu bar and
    // toolbars reach the dialog's edges.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_main);
    // Without a primary screen, the size is taken from a fixed 1280 by 800 area instead.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1280, 800);
    // The dialog takes nine tenths of the available area in each direction; for example, an
    // available 1920 by 1040 gives 1728 by 936.
    resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
    m_canvas->setFocus();
}

ReportDesigner::~ReportDesigner() = default;

// Reads the form straight from the document, so it includes every change made so far.
const ReportForm& ReportDesigner::form() const
{
    return m_doc->form();
}

// Returns the action registered under this name, or null when there is none, since QHash::value
// yields a default-constructed pointer for a missing key.
QAction* ReportDesigner::action(const QString& name) const
{
    return m_actions.value(name);
}

// Creates a command owned by the dialog, wires its handler through ui::connectGuarded and
// registers it in m_actions under its object name. An empty key or icon name leaves the shortcut
// or icon unset. Registering the same name twice replaces the earlier entry in m_actions.
QAction* ReportDesigner::addAction(const QString& name, const QString& caption, QKeySequence key,
                                   std::function<void()> handler, const QString& icon)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    if (!icon.isEmpty())
        a->setIcon(ui::barIcon(icon));
    ui::connectGuarded(a, &QAction::triggered, this, std::move(handler));
    QWidget::addAction(a); // its key works wherever the focus is in the designer
    m_actions.insert(name, a);
    return a;
}

// Creates every command with its name, caption, shortcut and icon, grouped as in the menus: file,
// edit, insert and view.
void ReportDesigner::buildActions()
{
    addAction(QStringLiteral("newForm"), QStringLiteral("Новая форма"), {}, [this] { newForm(); },
              QStringLiteral("list-add"));
    addAction(QStringLiteral("openFile"), QStringLiteral("Открыть файл формы..."), {},
              [this] { chooseOpenFile(); }, QStringLiteral("document-open"));
    addAction(QStringLiteral("store"), QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
              [this] { store(); }, QStringLiteral("document-save"));
    addAction(QStringLiteral("saveFile"), QStringLiteral("Сохранить в файл формы..."), {},
              [this] { chooseSaveFile(); }, QStringLiteral("document-export"));
    addAction(QStringLiteral("pageSetup"), QStringLiteral("Параметры страницы..."), {},
              [this] { editPageSetup(); });
    addAction(QStringLiteral("preview"), QStringLiteral("Предварительный просмотр"),
              QKeySequence(Qt::Key_F5), [this] { preview(); }, QStringLiteral("document-preview"));
    addAction(QStringLiteral("close"), QStringLiteral("Закрыть"), {}, [this] { close(); },
              QStringLiteral("application-exit"));

    addAction(QStringLiteral("undo"), QStringLiteral("Отменить"), QKeySequence(Qt::CTRL | Qt::Key_Z),
              [this] { m_doc->undo(); }, QStringLiteral("edit-undo"));
    addAction(QStringLiteral("redo"), QStringLiteral("Повторить"), QKeySequence(Qt::CTRL | Qt::Key_Y),
              [this] { m_doc->redo(); }, QStringLiteral("edit-redo"));
    addAction(QStringLiteral("cut"), QStringLiteral("Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_X),
              [this] { cut(); }, QStringLiteral("edit-cut"));
    addAction(QStringLiteral("copy"), QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C),
              [this] { copy(); }, QStringLiteral("edit-copy"));
    addAction(QStringLiteral("paste"), QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V),
              [this] { paste(); }, QStringLiteral("edit-paste"));
    addAction(QStringLiteral("delete"), QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete),
              [this] { deleteSelection(); }, QStringLiteral("edit-delete"));
    addAction(QStringLiteral("selectAll"), QStringLiteral("Выделить все"),
              QKeySequence(Qt::CTRL | Qt::Key_A), [this] { selectAll(); });
    addAction(QStringLiteral("toFront"), QStringLiteral("На передний план"), {},
              [this] { bringToFront(); });
    addAction(QStringLiteral("toBack"), QStringLiteral("На задний план"), {},
              [this] { sendToBack(); });

    // Adds one insert action per band kind, in the order allBandKinds gives, each capturing its
    // own kind.
    for (BandKind kind : allBandKinds())
        addAction(bandActionName(kind), bandCaption(kind), {}, [this, kind] { insertBand(kind); });
    // The tool actions form one exclusive QActionGroup, so checking one unchecks the rest. The
    // pointer, whose handler clears the canvas tool with nullopt, comes first and starts checked.
    auto* tools = new QActionGroup(this);
    QAction* pointer = addAction(QStringLiteral("tool_pointer"), QStringLiteral("Указатель"), {},
                                 [this] { m_canvas->setTool(std::nullopt); });
    pointer->setCheckable(true);
    pointer->setChecked(true);
    tools->addAction(pointer);
    // m_toolActions keeps the same order, pointer first. The tools dock and the toolFinished reset
    // both rely on this list.
    m_toolActions << pointer;
    for (ObjectKind kind : allObjectKinds()) {
        QAction* a = addAction(toolActionName(kind), objectCaption(kind), {},
                               [this, kind] { chooseTool(kind); });
        a->setCheckable(true);
        tools->addAction(a);
        m_toolActions << a;
    }
    addAction(QStringLiteral("variables"), QStringLiteral("Переменные отчета..."), {},
              [this] { editVariables(); });

    // Adds one action per fixed zoom step, named and captioned from its percentage.
    for (double zoom : kZooms) {
        addAction(QStringLiteral("zoom_%1").arg(int(zoom * 100)),
                  QStringLiteral("%1 %").arg(int(zoom * 100)), {}, [this, zoom] { setZoom(zoom); });
    }
    addAction(QStringLiteral("pageWidth"), QStringLiteral("По ширине страницы"), {},
              [this] { fitPageWidth(); });
    // The handler runs after the checkable action has toggled, so its checked state is the new
    // value to pass to the canvas.
    QAction* grid = addAction(QStringLiteral("grid"), QStringLiteral("Сетка"), {}, [this] {
        m_canvas->setGridVisible(action(QStringLiteral("grid"))->isChecked());
    });
    grid->setCheckable(true);
    // The starting check states come from the canvas, so the check marks match what it already
    // draws.
    grid->setChecked(m_canvas->gridVisible());
    QAction* snap = addAction(QStringLiteral("snap"), QStringLiteral("Привязка к сетке"), {}, [this] {
        m_canvas->setSnapToGrid(action(QStringLiteral("snap"))->isChecked());
    });
    snap->setCheckable(true);
    snap->setChecked(m_canvas->snapToGrid());
}

// Builds the four menus from lists of action names, in which an empty name stands for a separator.
void ReportDesigner::buildMenus()
{
    QMenuBar* bar = m_main->menuBar();
    // fill appends the named actions to a new menu in order. The same QAction objects are shared
    // with the toolbars, so enabling or checking one shows everywhere.
    auto fill = [this, bar](const QString& title, const QStringList& names) {
        QMenu* menu = bar->addMenu(title);
        for (const QString& name : names) {
            if (name.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(action(name));
        }
        return menu;
    };
    fill(QStringLiteral("Файл"),
         {QStringLiteral("newForm"), QStringLiteral("openFile"), QString(), QStringLiteral("store"),
          QStringLiteral("saveFile"), QString(), QStringLiteral("pageSetup"),
          QStringLiteral("preview"), QString(), QStringLiteral("close")});
    fill(QStringLiteral("Правка"),
         {QStringLiteral("undo"), QStringLiteral("redo"), QString(), QStringLiteral("cut"),
          QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("delete"), QString(),
          QStringLiteral("selectAll"), QString(), QStringLiteral("toFront"),
          QStringLiteral("toBack")});
    // The Insert menu lists the band actions, a separator, the object tools, another separator and
    // then the variables command. The pointer tool is absent here and appears only in the tools
    // dock.
    QStringList insert;
    for (BandKind kind : allBandKinds())
        insert << bandActionName(kind);
    insert << QString();
    for (ObjectKind kind : allObjectKinds())
        insert << toolActionName(kind);
    insert << QString() << QStringLiteral("variables");
    fill(QStringLiteral("Вставка"), insert);
    // The View menu rebuilds the zoom names made in buildActions, so both places must format the
    // percentage the same way.
    QStringList view;
    for (double zoom : kZooms)
        view << QStringLiteral("zoom_%1").arg(int(zoom * 100));
    view << QStringLiteral("pageWidth") << QString() << QStringLiteral("grid")
         << QStringLiteral("snap");
    fill(QStringLiteral("Вид"), view);
}

// Builds the standard toolbar from a table of action names and short captions, then adds the zoom
// box.
void ReportDesigner::buildToolBars()
{
    QToolBar* standard = m_main->addToolBar(QStringLiteral("Стандартная"));
    standard->setObjectName(QStringLiteral("standardBar"));
    standard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    standard->setMovable(false);
    // Short captions on the buttons, and the editing commands as pictures alone, so that the
    // whole bar shows on a small screen; the menus and the tips keep the full names.
    const std::pair<const char*, const char*> buttons[] = {{"newForm", "Новая"},
                                                           {"openFile", "Открыть"},
                                                           {"store", "Сохранить"},
                                                           {"saveFile", "В файл"},
                                                           {"", ""},
                                                           {"preview", "Просмотр"},
                                                           {"", ""},
                                                           {"undo", nullptr},
                                                           {"redo", nullptr},
                                                           {"", ""},
                                                           {"cut", nullptr},
                                                           {"copy", nullptr},
                                                           {"paste", nullptr},
                                                           {"delete", nullptr}};
    // An empty name marks a separator. A null caption makes the button show only its icon; any
    // other caption replaces the icon text shown beside the icon.
    for (const auto& [name, caption] : buttons) {
        if (!*name) {
            standard->addSeparator();
            continue;
        }
        QAction* a = action(QString::fromLatin1(name));
        if (caption)
            a->setIconText(QString::fromUtf8(caption));
        // The tooltip repeats the full caption without the trailing dots that mark a command
        // opening a dialog.
        a->setToolTip(a->text().remove(QStringLiteral("...")));
        standard->addAction(a);
        // Only this action's button switches to icon-only; the bar's style stays text beside icon
        // for the others.
        if (!caption)
            qobject_cast<QToolButton*>(standard->widgetForAction(a))
                ->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    standard->addSeparator();
    m_zoomBox = new QComboBox(standard);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    // Each zoom step becomes an item whose data is the factor. The last item, with data 0.0,
    // stands for fitting the page width.
    for (double zoom : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(int(zoom * 100)), zoom);
    m_zoomBox->addItem(QStringLiteral("По ширине страницы"), 0.0);
    // Index 2 is the 1.0 step, shown as 100 %.
    m_zoomBox->setCurrentIndex(2);
    m_zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    standard->addWidget(m_zoomBox);
    // A positive item factor sets that zoom directly; the 0.0 of the page-width item goes to
    // fitPageWidth instead.
    ui::connectGuarded(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double zoom = m_zoomBox->itemData(index).toDouble();
        if (zoom > 0)
            setZoom(zoom);
        else
            fitPageWidth();
    });
}

// Puts the object tools, fields and properties into docks that can be moved and floated. They lack
// the closable feature, so the user cannot close them.
void ReportDesigner::buildDocks()
{
    auto dock = [this](const QString& title, const char* name, QWidget* content,
                       Qt::DockWidgetArea area) {
        auto* d = new QDockWidget(title, m_main);
        d->setObjectName(QString::fromLatin1(name));
        d->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        d->setWidget(content);
        m_main->addDockWidget(area, d);
        return d;
    };
    // The tools dock holds a vertical, text-only toolbar carrying the same actions as the tool
    // group, pointer first.
    auto* tools = new QToolBar(m_main);
    tools->setObjectName(QStringLiteral("objectTools"));
    tools->setOrientation(Qt::Vertical);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : std::as_const(m_toolActions))
        tools->addAction(a);
    dock(QStringLiteral("Объекты"), "toolsDock", tools, Qt::LeftDockWidgetArea);
    // The field list is kept at least 28 average characters wide in the dialog's font.
    const int w = fontMetrics().averageCharWidth();
    m_fields->setMinimumWidth(w * 28);
    QDockWidget* fields = dock(QStringLiteral("Поля"), "fieldsDock", m_fields, Qt::RightDockWidgetArea);
    QDockWidget* properties
        = dock(QStringLiteral("Свойства"), "propertiesDock", m_properties, Qt::RightDockWidgetArea);
    // Fields sit above properties on the right, and the height is split one to two between them.
    m_main->splitDockWidget(fields, properties, Qt::Vertical);
    m_main->resizeDocks({fields, properties}, {1, 2}, Qt::Vertical);
}

// Refills the field list only when the form's variables differ from those last listed. An empty
// last list always refills, so the first call from the constructor fills in the datasets and host
// variables even for a form with no variables.
void ReportDesigner::refreshFieldList()
{
    if (!m_listedVariables.empty() && m_listedVariables == m_doc->form().variables)
        return;
    m_listedVariables = m_doc->form().variables;
    m_fields->setNames(m_host.datasets, m_host.variables, m_listedVariables);
}

// Enables commands by what is possible now: undo and redo follow the history, cut, copy and
// restacking need selected objects, and delete needs either objects or a band. selectedBand is
// negative when no band is selected.
void ReportDesigner::updateActions()
{
    action(QStringLiteral("undo"))->setEnabled(m_doc->canUndo());
    action(QStringLiteral("redo"))->setEnabled(m_doc->canRedo());
    const bool objects = !m_doc->selectedObjects().empty();
    for (const char* name : {"cut", "copy", "toFront", "toBack"})
        action(QString::fromLatin1(name))->setEnabled(objects);
    action(QStringLiteral("delete"))->setEnabled(objects || m_doc->selectedBand() >= 0);
}

// --- Файл -------------------------------------------------------------------------------------

void ReportDesigner::newForm()
{
    // The form is replaced only after the user confirms; declining leaves everything as it was.
    if (!ui::ask(QStringLiteral("Начать новую, пустую форму вместо этой?"), this))
        return;
    // The whole form is reset to a default ReportForm in one change, and the selection it carries
    // is emptied with it. clearSelection then clears the document's selection as well.
    m_doc->change([](ReportForm& form, std::vector<ObjectRef>& selection) {
        form = ReportForm();
        selection.clear();
    });
    m_doc->clearSelection();
}

void ReportDesigner::chooseOpenFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть файл формы"),
                                                      QString(), kFormFilter);
    if (!path.isEmpty())
        openFormFile(path);
}

void ReportDesigner::openFormFile(const QString& path)
{
    ReportForm loaded = loadFormFile(path); // a file that is not a form changes nothing
    // Loading runs before change, so the document is touched only once a form is in hand. The
    // loaded form then replaces the current one whole, and the selection is emptied.
    m_doc->change([&](ReportForm& form, std::vector<ObjectRef>& selection) {
        form = std::move(loaded);
        selection.clear();
    });
    m_doc->clearSelection();
}

void ReportDesigner::chooseSaveFile()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в файл формы"),
                                                QString(), kFormFilter);
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets .frf, so report becomes report.frf. A name with any
    // suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".frf");
    saveFormFile(path);
}

void ReportDesigner::saveFormFile(const QString& path)
{
    reporting::saveFormFile(m_doc->form(), path); // written aside, then put in place
}

void ReportDesigner::editPageSetup()
{
    // The dialog starts from the form's page settings. Only an accepted dialog writes its result
    // back, in a single change.
    PageSetupDialog dialog(m_doc->form().page, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PageSetup page = dialog.pageSetup();
    m_doc->change([&](ReportForm& form) { form.page = page; });
}

void ReportDesigner::preview()
{
    // A host without a preview callback makes this command do nothing.
    if (m_host.preview)
        m_host.preview(m_doc->form(), this);
}

void ReportDesigner::store()
{
    // Hands the current form to the host's store callback, if the host set one.
    if (m_host.store)
        m_host.store(m_doc->form());
}

// The modal result is ignored, so the form is stored the same way whichever route closes the
// designer.
void ReportDesigner::FormClose(int)
{
    store(); // a failure keeps the designer open with the form
}

// --- Правка -----------------------------------------------------------------------------------

void ReportDesigner::copy()
{
    // Wraps the selected objects, in selection order, in a one-band form serialised by writeForm
    // under the designer's own MIME type. No other clipboard format is offered.
    if (m_doc->selectedObjects().empty())
        return;
    ReportForm carried;
    Band band;
    for (ObjectRef ref : m_doc->selectedObjects())
        band.objects.push_back(m_doc->object(ref));
    carried.bands.push_back(std::move(band));
    // The clipboard takes ownership of the QMimeData given to setMimeData, so it is allocated here
    // and never deleted here.
    auto* data = new QMimeData;
    data->setData(clipboardMimeType(), writeForm(carried));
    QApplication::clipboard()->setMimeData(data);
}

void ReportDesigner::cut()
{
    // deleteSelection with no objects selected would delete a selected band instead, so this early
    // return keeps cut from removing a band.
    if (m_doc->selectedObjects().empty())
        return;
    copy();
    deleteSelection();
}

void ReportDesigner::paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Only clipboard data in the designer's own format is pasted; anything else is ignored, as is
    // a carried form whose first band holds no objects.
    if (!data || !data->hasFormat(clipboardMimeType()))
        return;
    const ReportForm carried = readForm(data->data(clipboardMimeType()));
    if (carried.bands.empty() || carried.bands.front().objects.empty())
        return;
    // With no band to receive the objects, the paste fails with a ReportError rather than doing
    // nothing.
    if (m_doc->form().bands.empty())
        throw ReportError(QStringLiteral("Вставить объекты некуда: в форме нет ни одной полосы."));
    // All objects go into the band the document names as target, appended after that band's
    // existing objects.
    const int target = m_doc->targetBand();
    m_doc->change([&](ReportForm& form, std::vector<ObjectRef>& selection) {
        selection.clear();
        for (ReportObject o : carried.bands.front().objects) {
            // Each pasted object gets a name not yet used in the form as it grows, so objects
            // pasted together, or pasted twice, do not share names.
            o.name = freeObjectName(form, o.kind);
            auto& objects = form.bands[size_t(target)].objects;
            objects.push_back(std::move(o));
            // The selection becomes exactly the pasted objects, each indexed by its position just
            // after being appended. For example, a band of 3 objects receiving 2 gets indices 3
            // and 4.
            selection.push_back({target, int(objects.size()) - 1});
        }
    });
}

void ReportDesigner::deleteSelection()
{
    // Selected objects are deleted first. A selected band is deleted only when no object is
    // selected, and only after confirmation.
    const std::vector<ObjectRef> refs = m_doc->selectedObjects();
    if (!refs.empty()) {
        m_doc->change([&](ReportForm& form, std::vector<ObjectRef>& selection) {
            // Erases from the last reference back to the first. Because selectedObjects is sorted,
            // removing a later index never shifts one still to be erased; indices 1 and 3 in a
            // band erase 3, then 1.
            for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
                auto& objects = form.bands[size_t(it->band)].objects;
                objects.erase(objects.begin() + it->index);
            }
            selection.clear();
        });
        return;
    }
    const int band = m_doc->selectedBand();
    if (band < 0)
        return;
    if (!ui::ask(QStringLiteral("Удалить полосу вместе с объектами?"), this))
        return;
    // The band goes together with all its objects in one change. The selection is cleared
    // afterwards because the indices of the bands after it shift down.
    m_doc->change([&](ReportForm& form) { form.bands.erase(form.bands.begin() + band); });
    m_doc->clearSelection();
}

// Selects every object of every band, listed band by band and then by index, which is the sorted
// order the other commands expect.
void ReportDesigner::selectAll()
{
    std::vector<ObjectRef> all;
    const ReportForm& form = m_doc->form();
    for (int b = 0; b < int(form.bands.size()); ++b) {
        for (int i = 0; i < int(form.bands[size_t(b)].objects.size()); ++i)
            all.push_back({b, i});
    }
    m_doc->selectObjects(std::move(all));
}

void ReportDesigner::bringToFront()
{
    restackSelection(true);
}

void ReportDesigner::sendToBack()
{
    restackSelection(false);
}

// Objects are drawn in band order, the last on top: the selected objects of each band go to its
// end (on top) or its start, keeping their order among themselves and staying selected.
void ReportDesigner::restackSelection(bool onTop)
{
    const std::vector<ObjectRef> refs = m_doc->selectedObjects(); // sorted
    m_doc->change([&](ReportForm& form, std::vector<ObjectRef>& selection) {
        selection.clear();
        // For example, objects A B C D with B and D selected become A C B D when brought on top,
        // selected at indices 2 and 3. Sent to the back, they become B D A C, selected at indices
        // 0 and 1.
        for (int b = 0; b < int(form.bands.size()); ++b) {
            auto& objects = form.bands[size_t(b)].objects;
            std::vector<ReportObject> chosen, others;
            for (int i = 0; i < int(objects.size()); ++i) {
                // binary_search needs refs sorted in the order that ObjectRef's comparison gives.
                // Each object is moved into exactly one of the two lists.
                const bool isChosen
                    = std::binary_search(refs.begin(), refs.end(), ObjectRef {b, i});
                (isChosen ? chosen : others).push_back(std::move(objects[size_t(i)]));
            }
            // Going on top, the chosen objects land after the others, so their first index is the
            // count of the others; at the back they start at 0.
            const int firstChosen = onTop ? int(others.size()) : 0;
            for (int i = 0; i < int(chosen.size()); ++i)
                selection.push_back({b, firstChosen + i});
            // The half placed first becomes the band's list, and the other half is appended to it.
            // Every band is rebuilt this way, even one with nothing selected.
            objects = onTop ? std::move(others) : std::move(chosen);
            for (ReportObject& o : onTop ? chosen : others)
                objects.push_back(std::move(o));
        }
    });
}

// --- Вставка ----------------------------------------------------------------------------------

void ReportDesigner::insertBand(BandKind kind)
{
    // A new band is bound to the host's first dataset, or to none when the host has no datasets.
    const QString dataset = m_host.datasets.empty() ? QString() : m_host.datasets.front().name;
    // bandInsertPosition picks where this kind of band belongs in the form. The new band is then
    // selected at that same index.
    const int at = bandInsertPosition(m_doc->form(), kind);
    m_doc->change([&](ReportForm& form) {
        form.bands.insert(form.bands.begin() + at, newBand(kind, dataset));
    });
    m_doc->selectBand(at);
}

void ReportDesigner::chooseTool(ObjectKind kind)
{
    // Without bands, the user is told to insert one first, but the tool is still chosen.
    if (m_doc->form().bands.empty())
        ui::inform(QStringLiteral("Сначала вставьте полосу: объекты кладутся на полосы."), this);
    m_canvas->setTool(kind);
    // Checking the tool's action keeps the buttons in step when the tool is chosen by code rather
    // than by a click. The exclusive group unchecks the others.
    action(toolActionName(kind))->setChecked(true);
}

void ReportDesigner::editVariables()
{
    // Only an accepted dialog replaces the form's variables, in a single change.
    FormVariablesDialog dialog(m_doc->form().variables, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<FormVariable> variables = dialog.variables();
    m_doc->change([&](ReportForm& form) { form.variables = variables; });
}

std::optional<QString> ReportDesigner::editExpression(const QString& text,
                                                      ExpressionEditor::Mode mode)
{
    // The editor offers every dataset's fields, with duplicates removed where datasets share a
    // field name. It also offers the host's variables followed by the form's own.
    QStringList fields;
    for (const DesignerDataset& d : m_host.datasets)
        fields << d.fields;
    fields.removeDuplicates();
    QStringList variables = m_host.variables;
    for (const FormVariable& v : m_doc->form().variables)
        variables << v.name;
    ExpressionEditor editor(text, mode, fields, variables, this);
    // Cancelling returns nullopt, so callers can tell a cancel apart from an accepted empty text.
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.text();
}

void ReportDesigner::editTextOf(ObjectRef ref)
{
    // The object's current text opens the editor in text mode. A cancelled edit leaves the form
    // untouched; an accepted one replaces the text through the same ref.
    const QString before = m_doc->object(ref).text;
    const std::optional<QString> text = editExpression(before, ExpressionEditor::Mode::Text);
    if (!text)
        return;
    m_doc->change([&](ReportForm& form) {
        form.bands[size_t(ref.band)].objects[size_t(ref.index)].text = *text;
    });
}

// --- Вид --------------------------------------------------------------------------------------

void ReportDesigner::setZoom(double zoom)
{
    // The zoom box shows the matching step. A factor not among its items falls back to the last
    // item, the page-width entry.
    m_canvas->setZoom(zoom);
    const int index = m_zoomBox->findData(zoom);
    m_zoomBox->setCurrentIndex(index >= 0 ? index : m_zoomBox->count() - 1);
}

void ReportDesigner::fitPageWidth()
{
    // The width of a vertical scroll bar is taken off the viewport, leaving room for that bar
    // beside the page.
    const int width = m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width();
    m_canvas->setZoom(m_canvas->zoomForWidth(width));
    // The page-width item, last in the box, is marked current.
    m_zoomBox->setCurrentIndex(m_zoomBox->count() - 1);
}

} // namespace tavun::reporting::designer
