/*
 * Builds the dialog that loads a report description. It has a read-only file field, a "..." button
 * that opens a file dialog, and a "Загрузить" button. The field changes only through chooseFile,
 * which also remembers the chosen folder. Loading reads the pair from that folder and the shown
 * file name, passes the description to the store, and then tells the user it worked.
 */
#include "reports/TfmLoadrep.h"

#include "reports/DescriptionFiles.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace tavun::reports {

TfmLoadrep::TfmLoadrep(QWidget* parent, Store store)
    : TfmSingle(parent)
    , FN(new QLineEdit(Panel1))
    , FNButton(new QToolButton(Panel1))
    , BitBtn3(new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                              QStringLiteral("Загрузить"), Panel1))
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("fmLoadrep"));
    setWindowTitle(QStringLiteral("Загрузка описания отчета"));
    FN->setObjectName(QStringLiteral("FN"));
    FN->setReadOnly(true);
    // The hint is set as the field's text, not as a placeholder, so FN->text() returns it until a
    // file is chosen.
    FN->setText(placeholderText());
    // The field is made about 50 average characters wide.
    FN->setMinimumWidth(FN->fontMetrics().averageCharWidth() * 50);
    FNButton->setObjectName(QStringLiteral("FNButton"));
    FNButton->setText(QStringLiteral("..."));
    FNButton->setToolTip(QStringLiteral("Выберите название отчета"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);

    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(FN, 1);
    row->addWidget(FNButton);
    row->addSpacing(8);
    row->addWidget(BitBtn3);
    ui::connectGuarded(FNButton, &QToolButton::clicked, this, [this] { FNButtonClick(); });
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    // A fixed height keeps the one-row panel from stretching when the dialog is resized.
    setFixedHeight(sizeHint().height());
}

QString TfmLoadrep::fileFilter()
{
    return QStringLiteral(
        "Все файлы (*.*);;Файлы запросов (*.sql);;Файлы отчетов (*.frf)");
}

void TfmLoadrep::FNButtonClick()
{
    QFileDialog dialog(this, QStringLiteral("Выберите название отчета"), descriptionFolder(),
                       fileFilter());
    dialog.setObjectName(QStringLiteral("FNDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectNameFilter(QStringLiteral("Файлы запросов (*.sql)"));
    // A cancelled dialog, or one with no selection, leaves the field and folder unchanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chooseFile(dialog.selectedFiles().constFirst());
}

void TfmLoadrep::chooseFile(const QString& path)
{
    // The path is shown with native separators; BitBtn3Click converts it back before reading.
    FN->setText(QDir::toNativeSeparators(path));
    FN->setCursorPosition(0);
    // The chosen file's folder becomes the start folder of the next file dialog and the folder
    // readDescription reads from.
    setDescriptionFolder(QFileInfo(path).absolutePath());
}

void TfmLoadrep::BitBtn3Click()
{
    m_store(readDescription(descriptionFolder(), QDir::fromNativeSeparators(FN->text())));
    // The success message shows only when reading and storing return without throwing.
    ui::inform(QStringLiteral("Отчет успешно загружен"), this);
}

} // namespace tavun::reports
