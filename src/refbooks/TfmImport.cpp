/*
 * Builds the register import window and runs a population-register import through
 * db::import::importRegister. FormActivate resets the counter and gauge and picks the folder the
 * file dialog opens in, and browseFile puts the chosen file into FE. BitBtn1Click connects, checks
 * the file and runs the import with showProgress as its callback. That callback updates the
 * counter and gauge, processes pending events, and returns false once a stop has been asked for.
 * setRunning keeps m_running and the controls in step, and FormClose uses m_running to turn a
 * close during a run into a question.
 */
#include "refbooks/TfmImport.h"

#include "datamodule/TdmS.h"
#include "db/import/RegisterImport.h"
#include "forms/WindowRegistry.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include "data/Errors.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace tavun::refbooks {

using app::dmS;
using db::import::ImportOutcome;
using db::import::ImportProgress;

TfmImport* fmImport = nullptr;

namespace {

// Registers the window under its identifier together with fmImport during static initialisation.
const bool tfmImportRegistered = [] {
    app::registerModalWindow(app::windows::TfmImport, fmImport);
    return true;
}();

// The prompt is both the file dialog's title and FE's starting text, so BitBtn1Click treats FE
// still showing it as no file chosen.
const QString filePrompt = QStringLiteral("Выберите имя файла реестра населения");

// The gauges show a whole-number percentage from 0 to 100, with the text centred.
QProgressBar* gauge(QWidget* parent, const QString& name)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    return bar;
}

// The trailing action is named after the edit plus "Button", which is how browseButton finds it
// again.
QLineEdit* browseEdit(QWidget* parent, const QString& name, const QString& text,
                      QStyle::StandardPixmap icon)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // Wide enough for a path of some depth, in characters of the window's font.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    QAction* button = edit->addAction(parent->style()->standardIcon(icon),
                                      QLineEdit::TrailingPosition);
    button->setObjectName(name + QStringLiteral("Button"));
    button->setToolTip(QStringLiteral("Обзор"));
    return edit;
}

QAction* browseButton(QLineEdit* edit)
{
    return edit->findChild<QAction*>(edit->objectName() + QStringLiteral("Button"));
}

} // namespace

TfmImport::TfmImport(QWidget* parent)
    : ModalForm(parent)
    , DirectoryEdit1(browseEdit(this, QStringLiteral("DirectoryEdit1"), QString(),
                                QStyle::SP_DirOpenIcon))
    , CB2(new QCheckBox(QStringLiteral("Системные справочники"), this))
    , Gauge1(gauge(this, QStringLiteral("Gauge1")))
    , FE(browseEdit(this, QStringLiteral("FE"), filePrompt, QStyle::SP_FileDialogStart))
    , CB1(new QCheckBox(QStringLiteral("Реестр населения"), this))
    , L(new QLabel(this))
    , L1(new QLabel(this))
    , Label3(new QLabel(QStringLiteral("из"), this))
    , L2(new QLabel(this))
    , G(gauge(this, QStringLiteral("G")))
    , BitBtn1(new QPushButton(QStringLiteral("Импорт"), this))
    , BitBtn2(new QPushButton(QStringLiteral("Выход"), this))
{
    setObjectName(QStringLiteral("fmImport"));
    setWindowTitle(QStringLiteral("Обновление справочников"));
    CB2->setObjectName(QStringLiteral("CB2"));
    CB1->setObjectName(QStringLiteral("CB1"));
    L->setObjectName(QStringLiteral("L"));
    L1->setObjectName(QStringLiteral("L1"));
    Label3->setObjectName(QStringLiteral("Label3"));
    L2->setObjectName(QStringLiteral("L2"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: red; }"));
    // The counter's numbers keep their place while they grow.
    const int counterWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
    L1->setMinimumWidth(counterWidth);
    L1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L2->setMinimumWidth(counterWidth);

    // Rows 0 to 2 hold the system books, rows 3 to 5 the register, row 6 the status text with the
    // "L1 из L2" counter, and row 7 the buttons pushed right by a stretch.
    auto* grid = new QGridLayout(this);
    grid->addWidget(CB2, 0, 0, 1, 2);
    grid->addWidget(DirectoryEdit1, 1, 0, 1, 2);
    grid->addWidget(Gauge1, 2, 0, 1, 2);
    grid->addWidget(CB1, 3, 0, 1, 2);
    grid->addWidget(FE, 4, 0, 1, 2);
    grid->addWidget(G, 5, 0, 1, 2);
    auto* counter = new QHBoxLayout;
    counter->addWidget(L1);
    counter->addWidget(Label3);
    counter->addWidget(L2);
    grid->addWidget(L, 6, 0);
    grid->addLayout(counter, 6, 1, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 7, 0, 1, 2);
    grid->setRowMinimumHeight(3, fontMetrics().height());
    // The window takes the layout's size hint and cannot be resized by hand.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    ui::connectGuarded(browseButton(FE), &QAction::triggered, this, [this] { browseFile(); });
    // The system books' folder takes the folder chosen and does nothing with it.
    ui::connectGuarded(browseButton(DirectoryEdit1), &QAction::triggered, this, [this] {
                QFileDialog dialog(this);
                dialog.setOption(QFileDialog::DontUseNativeDialog);
                dialog.setFileMode(QFileDialog::Directory);
                dialog.setOption(QFileDialog::ShowDirsOnly);
                if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                    DirectoryEdit1->setText(
                        QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
            });
}

// A count of zero or less gives 0 instead of dividing by it. For example, record 1 of 8 gives
// 12.5, which rint rounds to 12, and record 3 of 8 gives 37.5, which rounds to 38.
int TfmImport::gaugePercent(qint64 record, qint64 count)
{
    if (count <= 0)
        return 0;
    // rint rounds halves to the even number in the default rounding mode.
    return int(std::rint(double(record) * 100.0 / double(count)));
}

void TfmImport::FormActivate()
{
    G->setValue(0);
    L1->clear();
    L2->clear();
    ProgramFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!ProgramFolder.endsWith(QDir::separator()))
        ProgramFolder += QDir::separator();
    // The file dialog starts in the program folder's RFoms subfolder when that exists, and in the
    // program folder otherwise.
    const QString fundFolder = ProgramFolder + QStringLiteral("RFoms");
    m_dialogFolder = QFileInfo(fundFolder).isDir() ? fundFolder : ProgramFolder;
    // The window is centred on the available area of its screen at each activation.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfmImport::browseFile()
{
    QFileDialog dialog(this, filePrompt, m_dialogFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("dbf"));
    // The filter's caption as users know it; the pattern behind it matches any letter case.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("Файлы DBF (*.*) (*.dbf *.DBF *.Dbf)"));
    // A previous choice is preselected only if FE names an existing file, so the prompt text is
    // never offered as a file name.
    if (QFileInfo(FE->text()).isFile())
        dialog.selectFile(FE->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FE->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TfmImport::BitBtn1Click()
{
    // m_running also blocks a second run started from within the processEvents call in
    // showProgress. An unchecked CB1 makes the button do nothing.
    if (m_running || !CB1->isChecked())
        return;
    // Connects as opening any dataset does; a cancelled login ends the click silently.
    dmS->dbS.ensureOpen();
    if (!dmS->dbS.isOpen())
        return;
    L->setText(QStringLiteral("Импорт справочника населения:"));
    const QString file = FE->text().trimmed();

    ImportOutcome outcome;
    // With no file chosen, no import runs and the message goes through the same summary and error
    // path as a failed run.
    if (file.isEmpty() || file == filePrompt) {
        outcome.message = QStringLiteral("Не выбран файл реестра населения");
    } else {
        setRunning(true);
        // The stop flag is reset before each run, so an earlier answer cannot stop this one.
        m_stopRequested = false;
        QSqlDatabase db = dmS->dbS.db();
        try {
            outcome = db::import::importRegister(
                db, dmS->dbS.engine(), QDir::fromNativeSeparators(file),
                [this](const ImportProgress& progress) { return showProgress(progress); });
        } catch (...) {
            // An exception re-enables the controls before it propagates further, so the window
            // does not stay locked in the running state.
            setRunning(false);
            throw;
        }
        setRunning(false);
    }
    L->setText(outcome.summary());
    L1->clear();
    L2->clear();
    // A stop asked for through FormClose ends the window here without a result message, once
    // importRegister has returned.
    if (m_stopRequested) {
        done(QDialog::Rejected);
        return;
    }
    if (outcome.failed())
        ui::showError(outcome.text(), this);
    else
        ui::inform(outcome.text(), this);
}

void TfmImport::BitBtn2Click()
{
    done(QDialog::Rejected);
}

bool TfmImport::showProgress(const ImportProgress& progress)
{
    L2->setText(QString::number(progress.recordCount));
    L1->setText(QString::number(progress.record));
    G->setValue(gaugePercent(progress.record, progress.recordCount));
    if (progress.stage == ImportProgress::Stage::Indexing)
        L->setText(QStringLiteral("Ждите, идет индексирование реестра ..."));
    // Processing events here is what lets "Выход" and the close box be used while the import runs.
    QCoreApplication::processEvents();
    return !m_stopRequested;
}

void TfmImport::setRunning(bool running)
{
    m_running = running;
    FE->setEnabled(!running);
    CB1->setEnabled(!running);
    BitBtn1->setEnabled(!running);
}

void TfmImport::FormClose(int)
{
    if (!m_running)
        return;
    // The window closes once the run has stopped and rolled back (BitBtn1Click).
    if (ui::ask(QStringLiteral("Прервать импорт? Реестр населения останется прежним."), this))
        m_stopRequested = true;
    // The exception is thrown whichever way the question is answered, so the window stays open. A
    // yes only sets the flag that the next progress call returns as false.
    throw data::SilentAbort();
}

void TfmImport::keyPressEvent(QKeyEvent* event)
{
    // The window has no keys of its own: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ModalForm::keyPressEvent(event);
}

} // namespace tavun::refbooks
