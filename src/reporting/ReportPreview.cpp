/*
 * Shows a prepared report page by page in a dialog: a toolbar on top drives a PageView inside a
 * scroll area, and the view reads the report held in m_report through a pointer. The arrows, the
 * page box and PageUp/PageDown all go through goToPage, which clamps the page and then refreshes
 * the page box and total through updatePageControls. The zoom box feeds applyZoomChoice, which
 * either sets a factor or fits the current page to the viewport. Find walks the text items forward
 * from the last match. Save, open and print hand the report to the export, file and printing
 * functions and turn a ReportError into an error box.
 */
#include "reporting/ReportPreview.h"

#include "reporting/PageView.h"
#include "reporting/ReportError.h"
#include "reporting/ReportExport.h"
#include "reporting/ReportPrinting.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/bars/BarIcons.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavun::reporting {

namespace {

// The save dialog's filters; save() pairs them by position with its suffix table, so the two lists
// must keep the same order.
const QString kPreparedFilter = QStringLiteral("Подготовленный отчет (*.frp)");
const QString kPdfFilter = QStringLiteral("Файл PDF (*.pdf)");
const QString kHtmlFilter = QStringLiteral("Файл HTML (*.html *.htm)");
const QString kCsvFilter = QStringLiteral("Файл CSV (*.csv)");
const QString kRtfFilter = QStringLiteral("Файл RTF (*.rtf)");

// Zoom choices: a factor, or 0 for the page width and -1 for the whole page.
const std::pair<const char*, double> kZoomChoices[]
    = {{"По ширине", 0.0}, {"Страница целиком", -1.0},
       {"50%", 0.5},       {"75%", 0.75},
       {"100%", 1.0},      {"150%", 1.5},
       {"200%", 2.0}};

} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : QDialog(parent)
    , m_report(std::move(report))
{
    setWindowTitle(defaultCaption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The layout is made before buildToolBar, which adds the toolbar through this->layout(); being
    // added before the scroll area puts the toolbar on top.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    m_view = new PageView;
    m_scroll = new QScrollArea;
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    // Wide enough for the whole toolbar.
    resize(std::max(900, findChild<QToolBar*>()->sizeHint().width()), 700);
    m_view->setReport(&m_report);
    // Index 4 is the 100% entry of kZoomChoices; the change runs applyZoomChoice, which is why the
    // view must already have its report.
    m_zoomBox->setCurrentIndex(4);
    updatePageControls();
}

void ReportPreview::buildToolBar()
{
    auto* bar = new QToolBar;
    static_cast<QVBoxLayout*>(this->layout())->addWidget(bar);

    m_zoomBox = new QComboBox;
    for (const auto& choice : kZoomChoices)
        m_zoomBox->addItem(QString::fromUtf8(choice.first), choice.second);
    m_zoomBox->setToolTip(QStringLiteral("Масштаб"));
    // Connected after the items are added, so filling the box, which makes the first item current,
    // does not yet run applyZoomChoice.
    ui::connectGuarded(m_zoomBox, &QComboBox::currentIndexChanged, this,
                       [this](int index) { applyZoomChoice(index); });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();

    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A command with its picture, run guarded: an error reaches the error box. The page arrows
    // show their pictures alone, their names are the tool tips.
    auto command = [this, bar](const QString& caption, const QString& icon,
                               std::function<void()> handler) {
        QAction* action = bar->addAction(ui::barIcon(icon), caption);
        ui::connectGuarded(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    auto arrow = [&](const QString& caption, const char* icon, std::function<void()> handler) {
        QAction* action = command(caption, QString::fromLatin1(icon), std::move(handler));
        action->setToolTip(caption);
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };
    auto named = [&](const QString& caption, std::function<void()> handler) {
        return command(caption, ui::iconNameForCaption(caption), std::move(handler));
    };

    arrow(QStringLiteral("Первая страница"), "go-first", [this] { goToPage(0); });
    // Asking for a page before the first or past the last is harmless: goToPage clamps, so from
    // page 0 this lands on page 0 again.
    arrow(QStringLiteral("Предыдущая страница"), "go-previous",
          [this] { goToPage(currentPage() - 1); });
    m_pageBox = new QSpinBox;
    m_pageBox->setToolTip(QStringLiteral("Страница"));
    // The box counts from 1 and pages from 0, so value 3 means page 2. Values set by
    // updatePageControls arrive under a signal blocker, so only the user's edits reach here, and
    // the check skips the page already shown.
    ui::connectGuarded(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        if (value - 1 != currentPage())
            goToPage(value - 1);
    });
    bar->addWidget(m_pageBox);
    m_pageTotal = new QLabel;
    bar->addWidget(m_pageTotal);
    arrow(QStringLiteral("Следующая страница"), "go-next", [this] { goToPage(currentPage() + 1); });
    // With no pages this asks for page -1, which goToPage ignores because it returns at once on an
    // empty report.
    arrow(QStringLiteral("Последняя страница"), "go-last", [this] { goToPage(pageCount() - 1); });
    bar->addSeparator();

    m_findEdit = new QLineEdit;
    m_findEdit->setPlaceholderText(QStringLiteral("Найти текст"));
    m_findEdit->setMaximumWidth(180);
    bar->addWidget(m_findEdit);
    // An empty search text does nothing, so Enter in an empty field neither searches nor shows the
    // not-found message.
    QAction* findAction = command(QStringLiteral("Найти"), QStringLiteral("edit-find"), [this] {
        if (!m_findEdit->text().isEmpty())
            find(m_findEdit->text());
    });
    // Enter in the field triggers the same action as the button, so both take the same guarded
    // path.
    connect(m_findEdit, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    // The find key only moves the focus, so it is connected without a guard.
    connect(findKey, &QShortcut::activated, m_findEdit, [this] { m_findEdit->setFocus(); });
    bar->addSeparator();

    named(QStringLiteral("Печать"), [this] { print(); });
    named(QStringLiteral("Открыть"), [this] { open(); });
    named(QStringLiteral("Сохранить"), [this] { save(); });
    bar->addSeparator();
    command(QStringLiteral("Справка"), QStringLiteral("accessories-dictionary"),
            [this] { showHelp(); })
        ->setToolTip(QStringLiteral("Справка (F1)"));
    named(QStringLiteral("Закрыть"), [this] { reject(); });
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    ui::connectGuarded(helpKey, &QShortcut::activated, this, [this] { showHelp(); });

    auto* nextPage = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    ui::connectGuarded(nextPage, &QShortcut::activated, this,
                       [this] { goToPage(currentPage() + 1); });
    auto* prevPage = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    ui::connectGuarded(prevPage, &QShortcut::activated, this,
                       [this] { goToPage(currentPage() - 1); });
}

void ReportPreview::setReport(PreparedReport report)
{
    m_report = std::move(report);
    // A match belongs to the old report, so both indices are cleared and the next find starts from
    // the top of the page shown.
    m_foundPage = m_foundItem = -1;
    m_view->setReport(&m_report);
    // The zoom choice is applied again so that a fit mode measures the new report's page rather
    // than the old one.
    applyZoomChoice(m_zoomBox->currentIndex());
    updatePageControls();
}

int ReportPreview::currentPage() const
{
    return m_view->page();
}

void ReportPreview::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    // Example: with 5 pages, 7 becomes 4 and -1 becomes 0.
    page = std::clamp(page, 0, pageCount() - 1);
    if (page != m_view->page()) {
        m_view->setPage(page);
        // A new page is shown from its top; staying on the same page keeps the scroll position.
        m_scroll->verticalScrollBar()->setValue(0);
    }
    // Runs even when the page did not change, so a value typed past the end is put back to the
    // page actually shown.
    updatePageControls();
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    m_view->setZoom(zoom);
}

void ReportPreview::fitWidth()
{
    if (pageCount() == 0)
        return;
    // Fits the current page, since pages may differ in size, and leaves 30 pixels of viewport
    // width unused. With 4 px/mm a 210 mm page is 840 px, and a 900 px viewport gives 870 / 840 ≈
    // 1.04.
    const double widthPx = m_report.pages[size_t(currentPage())].widthMm * m_view->pxPerMm();
    setZoom((m_scroll->viewport()->width() - 30) / widthPx);
}

void ReportPreview::fitPage()
{
    if (pageCount() == 0)
        return;
    const PreparedPage& page = m_report.pages[size_t(currentPage())];
    const double byWidth
        = (m_scroll->viewport()->width() - 30) / (page.widthMm * m_view->pxPerMm());
    const double byHeight
        = (m_scroll->viewport()->height() - 30) / (page.heightMm * m_view->pxPerMm());
    // The smaller factor makes both sides fit. At 4 px/mm, a 210×297 mm page in a 900×600 viewport
    // gives 870/840 ≈ 1.04 by width and 570/1188 ≈ 0.48 by height, so 0.48 is used.
    setZoom(std::min(byWidth, byHeight));
}

void ReportPreview::applyZoomChoice(int index)
{
    // The fit modes are computed once, from the viewport's size at the moment of the choice.
    const double choice = m_zoomBox->itemData(index).toDouble();
    if (choice == 0.0)
        fitWidth();
    else if (choice < 0.0)
        fitPage();
    else
        setZoom(choice);
}

void ReportPreview::updatePageControls()
{
    // Blocks the page box's signals so that setting its range and value does not call back into
    // goToPage.
    const QSignalBlocker blocker(m_pageBox);
    // An empty report gives the range 0..0 and the value 0, shown as 0 of 0; otherwise the range
    // is 1..pageCount and the value is the current page plus one.
    m_pageBox->setRange(pageCount() ? 1 : 0, pageCount());
    m_pageBox->setValue(pageCount() ? currentPage() + 1 : 0);
    m_pageTotal->setText(QStringLiteral(" из %1 ").arg(pageCount()));
}

bool ReportPreview::find(const QString& text)
{
    // Goes on after the last match while its page is shown, else from the top of the page shown.
    const bool fromLastMatch = m_foundPage == currentPage();
    // Example: with the last match at page 2 item 5 and page 2 shown, the search starts at item 6;
    // with page 4 shown, it starts at page 4 item 0.
    int page = currentPage();
    int item = fromLastMatch ? m_foundItem + 1 : 0;
    // Each later page is searched from its first item; the search stops after the last page and
    // does not wrap to the first.
    for (; page < pageCount(); ++page, item = 0) {
        const std::vector<PreparedItem>& items = m_report.pages[size_t(page)].items;
        for (; item < int(items.size()); ++item) {
            if (items[size_t(item)].kind == ObjectKind::Text
                && items[size_t(item)].text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                // The page is changed before the item is highlighted, so the mark goes to the item
                // on the page now shown.
                goToPage(page);
                m_view->setHighlighted(item);
                return true;
            }
        }
    }
    // The last match is kept, so searching again from the same page repeats the same search and
    // message.
    ui::inform(QStringLiteral("Текст «%1» не найден").arg(text), this);
    return false;
}

void ReportPreview::saveTo(const QString& path) const
{
    // The suffix is compared in lower case, so PDF and pdf both export. The suffix .frp, any other
    // suffix or none saves a prepared report, and only the RTF export takes the window's RtfScale.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        exportReport(m_report, ExportFormat::Pdf, path);
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        exportReport(m_report, ExportFormat::Html, path);
    else if (suffix == QLatin1String("csv"))
        exportReport(m_report, ExportFormat::Csv, path);
    else if (suffix == QLatin1String("rtf"))
        exportReport(m_report, ExportFormat::Rtf, path, m_rtfScale);
    else
        m_report.saveFile(path);
}

void ReportPreview::openFrom(const QString& path)
{
    // loadFile runs before setReport, so a file that fails to load leaves the shown report in
    // place.
    setReport(PreparedReport::loadFile(path));
}

void ReportPreview::print()
{
    try {
        // The result is ignored because a cancelled print dialog needs no message.
        printWithDialog(m_report, this);
    } catch (const ReportError& e) {
        ui::showError(e.message(), this);
    }
}

void ReportPreview::save()
{
    const QStringList filters {kPreparedFilter, kPdfFilter, kHtmlFilter, kCsvFilter, kRtfFilter};
    static const char* const suffixes[] = {"frp", "pdf", "html", "csv", "rtf"};
    QString chosenFilter = kPreparedFilter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчет"), QString(),
                                                filters.join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty())
        return;
    // With no suffix typed, the chosen filter's suffix is added: the HTML filter gives .html. A
    // filter text not found in the list gives index -1, which is clamped to 0 and so gives .frp.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.')
            + QLatin1String(suffixes[std::max<qsizetype>(0, filters.indexOf(chosenFilter))]);
    try {
        saveTo(path);
    } catch (const ReportError& e) {
        ui::showError(e.message(), this);
    }
}

void ReportPreview::open()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть отчет"),
                                                      QString(), kPreparedFilter);
    if (path.isEmpty())
        return;
    try {
        openFrom(path);
    } catch (const ReportError& e) {
        ui::showError(e.message(), this);
    }
}

} // namespace tavun::reporting

namespace tavun::reporting {

QString ReportPreview::helpText()
{
    // Lists the commands and keys set up in buildToolBar. Esc is QDialog's own key for reject, not
    // a shortcut made here.
    return QStringLiteral(
        "Кнопки окна:\n"
        "Масштаб - размер страницы на экране: по ширине окна, страница целиком или в процентах;\n"
        "Стрелки - первая, предыдущая, следующая и последняя страница; поле между ними - "
        "номер страницы;\n"
        "Найти - поиск текста, введенного в поле слева, со следующего совпадения;\n"
        "Печать - печать отчета на выбранном принтере;\n"
        "Открыть - открыть сохраненный подготовленный отчет;\n"
        "Сохранить - сохранить отчет как подготовленный отчет или в файл PDF, HTML, CSV, RTF;\n"
        "Справка - эта справка;\n"
        "Закрыть - закрыть окно.\n\n"
        "Клавиши:\n"
        "PageDown, PageUp - следующая и предыдущая страница;\n"
        "Ctrl+F - перейти к полю поиска; Enter в нем - найти;\n"
        "F1 - справка;\n"
        "Esc - закрыть окно.");
}

void ReportPreview::showHelp()
{
    ui::inform(helpText(), this);
}

} // namespace tavun::reporting
