/*
 * Builds the attach dialog, registers it for modal opening through fmPodkl, and wires a folder
 * button inside FE to a file browser. OK takes the file name from FE and aims at the database
 * named by databaseName on dbServ's server. When a complete database of that name already exists,
 * it refuses; otherwise it copies the file into that database.
 */
#include "app/dialogs/TfmPodkl.h"

#include "db/Admin.h"
#include "forms/WindowRegistry.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::app {

TfmPodkl* fmPodkl = nullptr;

namespace {

const bool tfmPodklRegistered = [] {
    registerModalWindow(windows::TfmPodkl, fmPodkl);
    return true;
}();

} // namespace

TfmPodkl::TfmPodkl(QWidget* parent)
    : TfmSingle(parent)
    , Label1(new QLabel(QStringLiteral("Путь к базе данных"), Panel1))
    , FE(new QLineEdit(QStringLiteral("Укажите путь к файлу базы данных"), Panel1))
{
    setObjectName(QStringLiteral("fmPodkl"));
    setWindowTitle(QStringLiteral("Подключение файла Базы Данных"));
    FE->setObjectName(QStringLiteral("FE"));
    // The action sits at the right end inside the line edit and opens browse().
    QAction* button
        = FE->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("Проводник"));
    ui::connectGuarded(button, &QAction::triggered, this, [this] { browse(); });

    // dbServ keeps the database name postgres; BitBtn1Click works on a copy with databaseName
    // swapped in, so dbServ itself never changes.
    dbServ.engine = data::Engine::Postgres;
    dbServ.databaseName = QStringLiteral("postgres");

    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(Label1);
    layout->addWidget(FE);
    layout->addStretch(1);
    resize(480, 150);
}

QString TfmPodkl::fileName() const
{
    const QString text = FE->text();
    // Example: FE holding "base.dat" copy, which is not a file, gives base.dat: the first
    // space-separated word with its quotes removed. A path containing spaces is kept whole only
    // when it exists exactly as typed.
    if (QFileInfo(text).isFile())
        return text;
    QString word = text.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    word.remove(QLatin1Char('"'));
    return word;
}

void TfmPodkl::browse()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Файлы БД (*.dat)"));
    // The browser starts on the current file only when FE names one that exists.
    if (QFileInfo(fileName()).isFile())
        dialog.selectFile(fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FE->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TfmPodkl::BitBtn1Click()
{
    const QString file = fileName();
    data::ConnectionParams target = dbServ;
    target.databaseName = databaseName;
    // An unfinished database under the name is refused with its reason.
    if (db::completeDatabaseExists(target)) {
        ui::inform(QStringLiteral("База уже подключена!"), this);
        return;
    }
    db::copyToPostgres(file, target);
    ui::inform(QStringLiteral("База подключена успешно! Необходимо перезапустить программу, "
                              "чтобы изменения вступили в силу."),
               this);
}

} // namespace tavun::app
