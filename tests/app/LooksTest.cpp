// The windows as a user sees them: the customizing categories in order, dialogs centred on their
// owner or the screen, and Qt's own texts in Russian whatever the locale.
#include "app/main/TfmMain.h"
#include "data/RussianTranslation.h"
#include "forms/TfmDB.h"
#include "support/TestRegistry.h"
#include "ui/DialogPlacement.h"
#include "ui/FileDialogLook.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/editors/DateEdit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <clocale>
#include <cstdlib>
#include <memory>

using namespace tavun;
using namespace tavun::test;

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Qt's own file dialog on a folder, shown in the detail view whichever view the user's Qt
// settings kept from an earlier dialog.
std::unique_ptr<QFileDialog> shownFileDialog(const QString& folder)
{
    auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Файл для импорта"), folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    return dialog;
}

} // namespace

class LooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The status bar's date combo shows the weekday but never highlights it: it takes the focus
    // only when clicked, and its keys change the day.
    void dateComboLeavesTheWeekdayAlone()
    {
        app::TfmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QDateEdit* combo = main.dateCombo();
        QVERIFY(combo);
        QVERIFY(!combo->hasFocus());
        QCOMPARE(combo->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(combo->currentSection(), QDateTimeEdit::DaySection);
    }

    // The customizing dialog lists "Меню" first, then the categories in the windows' order.
    void customizingCategoriesInOrder()
    {
        app::TfmMain main;
        QCOMPARE(main.dxBarManager1->categories(),
                 (QStringList {"Меню", "Документы", "Справочники", "Настройки", "Панель статуса",
                               "Отчеты", "Регистратура", "Иммунизация"}));
        app::TfmDB grouping;
        QCOMPARE(grouping.dxBarManager1->categories(),
                 (QStringList {"Меню", "Навигатор", "Файл", "Поиск", "Вид"}));
    }

    // A dialog opens centred on its owner when the owner is on screen, else centred on the
    // screen; never above the screen's top.
    void dialogsOpenCentred()
    {
        ui::installDialogPlacement();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.setGeometry(area.left() + 40, area.top() + 40, 600, 400);

        QDialog beforeOwner(&owner);
        beforeOwner.resize(300, 200);
        beforeOwner.show();
        QVERIFY((beforeOwner.frameGeometry().center() - area.center()).manhattanLength() <= 4);
        beforeOwner.hide();

        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog onOwner(&owner);
        onOwner.resize(300, 200);
        onOwner.show();
        QVERIFY((onOwner.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength()
                <= 4);

        QDialog tall(&owner);
        tall.resize(300, area.height() + 200);
        tall.show();
        QVERIFY(tall.frameGeometry().top() >= area.top());

        // A popup (the date editor's calendar) opens where its editor put it.
        QDialog popup(&owner, Qt::Popup);
        popup.resize(200, 150);
        const QPoint underEditor = owner.mapToGlobal(QPoint(10, 30));
        popup.move(underEditor);
        popup.show();
        QVERIFY((popup.pos() - underEditor).manhattanLength() <= 4);
    }

    void qtOwnDialogsOpenCentredAndStay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("print dialog") << QStringLiteral("print");
        QTest::newRow("file dialog") << QStringLiteral("file");
    }

    // Qt's own dialogs, which size and lay out themselves (and the file dialog is widened to its
    // columns), open centred on their window; the print dialog showing its options stays centred
    // where it stood.
    void qtOwnDialogsOpenCentredAndStay()
    {
        QFETCH(QString, kind);
        ui::installDialogPlacement();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.setGeometry(area.left() + 20, area.top() + 30, area.width() - 60, area.height() - 60);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        QPrinter printer;
        std::unique_ptr<QDialog> dialog;
        if (kind == QLatin1String("print"))
            dialog = std::make_unique<QPrintDialog>(&printer, &owner);
        else
            dialog = std::make_unique<QFileDialog>(&owner, QStringLiteral("Сохранить отчет"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const auto offCentre = [&] {
            return (dialog->frameGeometry().center() - owner.frameGeometry().center())
                .manhattanLength();
        };
        QVERIFY2(offCentre() <= 4, qPrintable(QString::number(offCentre())));

        if (kind != QLatin1String("print"))
            return;
        QPushButton* options = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text().contains(QLatin1String(">>")))
                options = button;
        }
        QVERIFY(options);
        const QSize closed = dialog->size();
        options->click();
        QTRY_VERIFY(dialog->height() > closed.height());
        QVERIFY2(offCentre() <= 4, qPrintable(QString::number(offCentre())));
    }

    // A dialog opens wide enough for its caption, and when its own layout widens it (a long
    // status text) it stays centred where it stood.
    void dialogsFitTheirCaptionAndStayCentred()
    {
        ui::installDialogPlacement();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.setGeometry(area.left() + 40, area.top() + 40, 900, 600);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        QDialog narrow(&owner);
        narrow.setWindowTitle(QStringLiteral("Установка отчетного периода"));
        narrow.setFixedSize(150, 100);
        narrow.show();
        QMessageBox question(QMessageBox::Question, QStringLiteral("Подтверждение записи"),
                             QStringLiteral("Да?"), QMessageBox::Yes | QMessageBox::No, &owner);
        question.show();
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        for (const QWidget* dialog : {static_cast<QWidget*>(&narrow), static_cast<QWidget*>(&question)})
            QVERIFY2(dialog->width()
                         > QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + 60,
                     qPrintable(dialog->windowTitle()));
        question.hide();

        // A message box sizes itself as it is shown, after it was placed.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Тавун"),
                        QStringLiteral("Запись нельзя удалить: на нее ссылаются другие записи "
                                       "справочника и карты прививок пациентов. ")
                            .repeated(4),
                        QMessageBox::Ok, &owner);
        box.show();
        QVERIFY2((box.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength()
                     <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(box.x()).arg(box.y())));
        box.hide();

        QDialog growing(&owner);
        auto* status = new QLabel(QStringLiteral("Готово"), &growing);
        auto* layout = new QVBoxLayout(&growing);
        layout->addWidget(status);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        growing.show();
        const QPoint centre = growing.frameGeometry().center();
        status->setText(QStringLiteral("Ждите, идет индексирование реестра населения ")
                            .repeated(3));
        growing.layout()->activate();
        QVERIFY(growing.width() > 400);
        QVERIFY2((growing.frameGeometry().center() - centre).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(growing.frameGeometry().center().x())
                                .arg(centre.x())));
    }

    // Qt's own texts (file dialogs, calendars, context menus, the command line's help) are
    // Russian under any locale, C.UTF-8 too.
    void qtTextsAreRussianWhateverTheLocale()
    {
        QVERIFY(data::installRussianTranslation());
        QCOMPARE(QCoreApplication::translate("QCommandLineParser", "Usage: %1"),
                 QStringLiteral("Использование: %1"));
        QCOMPARE(QCoreApplication::translate("QCommandLineParser", "Options:"),
                 QStringLiteral("Параметры:"));
        // The file dialog's column "Тип", which Qt's own catalogue leaves in English.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Папка"));
        QCOMPARE(QLocale().language(), QLocale::Russian);
        QLineEdit line;
        const std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
        QStringList captions;
        for (const QAction* action : menu->actions())
            captions << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(captions.contains(QStringLiteral("Копировать"))
                     && captions.contains(QStringLiteral("Вставить")),
                 qPrintable(captions.join(QLatin1String(", "))));
    }

    // Qt's widgets take dates, day and month names from the system locale, which the programs
    // (and this harness) make Russian before the application starts, whatever the workstation's
    // (run under LANG=C.UTF-8 and under LC_ALL=C.UTF-8 by the test script). File names stay UTF-8
    // and the C library keeps reading numbers with a point.
    void qtDatesAreRussianWhateverTheLocale()
    {
        QVERIFY(data::installRussianTranslation());
        QCOMPARE(QLocale::system().language(), QLocale::Russian);
        QCOMPARE(QLocale::system().standaloneMonthName(12), QStringLiteral("декабрь"));

        // The file dialog's "Дата изменения" column.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = QStringLiteral("Прививки.dbf");
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(QDateTime(QDate(2020, 3, 5), QTime(10, 7)),
                                 QFileDevice::FileModificationTime));
        file.close();
        QFileDialog dialog(nullptr, QString(), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        QTRY_VERIFY(model->index(file.fileName()).isValid());
        const QModelIndex entry = model->index(file.fileName());
        QCOMPARE(entry.data().toString(), name);
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Дата изменения"));
        QTRY_COMPARE(entry.siblingAtColumn(3).data().toString(), QStringLiteral("05.03.2020 10:07"));

        // The date editor's calendar.
        ui::DateEdit picker;
        picker.setDate(QDate(2026, 12, 14));
        QString month;
        QStringList weekdays;
        QTimer::singleShot(0, &picker, [&] {
            QCalendarWidget* calendar = picker.calendar();
            if (auto* button = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
                month = button->text();
            // The first row of the calendar's table holds the weekdays' names.
            if (auto* days = calendar->findChild<QTableView*>()) {
                for (int column = 0; column < days->model()->columnCount(); ++column)
                    weekdays << days->model()->index(0, column).data().toString();
            }
            calendar->window()->close();
        });
        picker.showCalendar();
        QCOMPARE(month, QStringLiteral("декабрь"));
        QVERIFY2(weekdays.contains(QStringLiteral("пн")),
                 qPrintable(weekdays.join(QLatin1Char(' '))));

        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        QCOMPARE(std::strtod("2.5", nullptr), 2.5);
    }

    // Qt's file dialog opens showing its places' names and a file's modification date whole.
    void fileDialogShowsItsPlacesAndDatesWhole()
    {
        QVERIFY(data::installRussianTranslation()); // "Компьютер", wider than "Computer"
        ui::installFileDialogLook();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Регистр прикрепленного населения.dbf"));
        QVERIFY(writeFile(file, QByteArray(81000, 'x')));
        const std::unique_ptr<QFileDialog> dialog = shownFileDialog(dir.path());
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        auto* places = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        QVERIFY(places);
        QVERIFY(places->model()->rowCount() > 0);
        for (int row = 0; row < places->model()->rowCount(); ++row) {
            const QString name = places->model()->index(row, 0).data().toString();
            QVERIFY2(places->viewport()->width() >= places->iconSize().width()
                             + places->fontMetrics().horizontalAdvance(name),
                     qPrintable(name));
        }

        auto* model = dialog->findChild<QFileSystemModel*>();
        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(model && files);
        QTRY_VERIFY(model->index(file).isValid());
        const QString date = model->index(file).siblingAtColumn(3).data().toString();
        QVERIFY(!date.isEmpty());
        const QHeaderView* header = files->header();
        // As wide as the view asks for the date, margins included: no "14.12.2…6 00:12".
        const QAbstractItemView* view = files; // the size hint is public there
        QVERIFY2(header->sectionSize(3) >= view->sizeHintForColumn(3), qPrintable(date));
        QVERIFY2(header->sectionViewportPosition(3) + header->sectionSize(3)
                     <= files->viewport()->width(),
                 qPrintable(QStringLiteral("%1 %2 %3 %4 / %5")
                                .arg(header->sectionSize(0))
                                .arg(header->sectionSize(1))
                                .arg(header->sectionSize(2))
                                .arg(header->sectionSize(3))
                                .arg(files->viewport()->width())));
        // The size whole too, in Russian units.
        QTRY_VERIFY(header->sectionSize(1) >= view->sizeHintForColumn(1));
        QVERIFY(files->itemDelegateForColumn(1));
    }

    void fileDialogShowsNamesAndTypesWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("register table") << QStringLiteral("Регистр прикрепленного населения.dbf");
        QTest::newRow("PDF document") << QStringLiteral("Список.pdf");
        QTest::newRow("spreadsheet") << QStringLiteral("Список.xlsx");
        QTest::newRow("report form") << QStringLiteral("Отчет.frp");
        QTest::newRow("long name")
            << QStringLiteral("Список прикрепленного населения участка 12 на 01.01.2027.csv");
        QTest::newRow("name longer than the screen") << QStringLiteral("Список ").repeated(15);
    }

    // The name and type columns are as wide as the names and types of the folder shown, which
    // arrive after the dialog opens, and the dialog is wide enough for all its columns; the list
    // scrolls sideways only on a screen too narrow for them, the dialog then as wide as the screen.
    void fileDialogShowsNamesAndTypesWhole()
    {
        QFETCH(QString, name);
        QVERIFY(data::installRussianTranslation());
        ui::installFileDialogLook();
        // Qt's own column widths, not those an earlier dialog left in the settings.
        QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .remove(QStringLiteral("FileDialog"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(name);
        QVERIFY(writeFile(file, "x"));
        const std::unique_ptr<QFileDialog> dialog = shownFileDialog(dir.path());
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        auto* model = dialog->findChild<QFileSystemModel*>();
        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(model && files);
        QTRY_VERIFY(model->index(file).isValid());
        QVERIFY(!model->index(file).siblingAtColumn(2).data().toString().isEmpty());
        const QHeaderView* header = files->header();
        const QAbstractItemView* view = files;
        const int screen = dialog->screen()->availableGeometry().width();
        const auto sizes = [&] {
            return QStringLiteral("name %1 of %2, type %3 of %4, list %5, dialog %6 of %7")
                .arg(header->sectionSize(0))
                .arg(view->sizeHintForColumn(0))
                .arg(header->sectionSize(2))
                .arg(view->sizeHintForColumn(2))
                .arg(files->viewport()->width())
                .arg(dialog->frameGeometry().width())
                .arg(screen);
        };
        QTRY_VERIFY2(header->sectionSize(2) >= view->sizeHintForColumn(2), qPrintable(sizes()));
        QVERIFY2(header->sectionSize(0) >= view->sizeHintForColumn(0)
                     || dialog->frameGeometry().width() >= screen,
                 qPrintable(sizes()));
        int columns = 0;
        for (int section = 0; section < header->count(); ++section)
            columns += header->isSectionHidden(section) ? 0 : header->sectionSize(section);
        QVERIFY2(columns <= files->viewport()->width() || dialog->frameGeometry().width() >= screen,
                 qPrintable(sizes()));
        // Even then the type column stays in sight.
        QVERIFY2(header->sectionViewportPosition(2) + header->sectionSize(2)
                     <= files->viewport()->width(),
                 qPrintable(sizes()));
    }

    void fileSizesInRussianUnits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bytes") << qint64(18) << QStringLiteral("18 байт");
        QTest::newRow("just under a kilobyte") << qint64(1023) << QStringLiteral("1023 байт");
        QTest::newRow("kilobytes") << qint64(81000) << QStringLiteral("79,1 КБ");
        QTest::newRow("megabytes") << qint64(5 * 1024 * 1024) << QStringLiteral("5,0 МБ");
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << QStringLiteral("3,0 ГБ");
    }

    void fileSizesInRussianUnits()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(ui::russianFileSize(bytes), shown);
    }
};

TAVUN_TEST(LooksTest);
#include "LooksTest.moc"
