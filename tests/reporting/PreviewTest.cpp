// The preview window: caption, page navigation, zoom, find, and saving and opening a prepared
// report; the report shows a failed preparation in the standard error box.
#include "reporting/Report.h"
#include "reporting/ReportPreview.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"

#include "ReportFixtures.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace tavun;
using namespace tavun::reporting;
using namespace tavun::reporting::test;
using tavun::test::MessageRecorder;
using tavun::test::ModalWatcher;

namespace {

// Five pages of one row each: the row's name and the page number.
Report fivePages(const ReportData& data)
{
    // Each 30 mm band takes most of the 40 mm between the small page's margins, so no two rows
    // share a page and the five people give five pages.
    Report report;
    ReportForm form = smallPageForm();
    form.bands
        = {bandOf(BandKind::MasterData, 30, {textAt(0, 0, 80, 8, QStringLiteral("[FIO] ([PAGE])"))},
                  QStringLiteral("people"))};
    report.setForm(form);
    // The dataset is passed by address; callers keep it alive while the report is in use.
    report.setDataset(QStringLiteral("people"), &data);
    report.setTitle(QStringLiteral("Люди"));
    return report;
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheReportUnderTheGivenCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << QString() << "Предварительный просмотр";
        QTest::newRow("set by the caller") << "Карта"
                                           << "Карта";
    }
    void showsTheReportUnderTheGivenCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        const MemoryReportData data = people();
        Report report = fivePages(data);
        report.setPreviewCaption(caption);
        QString title;
        int pages = 0;
        // Reads the preview's caption and page count, then closes the window so showPreview
        // returns.
        ModalWatcher watcher([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            title = w->windowTitle();
            // -1 marks a window that is not a ReportPreview.
            pages = preview ? preview->pageCount() : -1;
            w->close();
        });
        QVERIFY(report.showPreview());
        QVERIFY(watcher.fired());
        QCOMPARE(title, shown);
        QCOMPARE(pages, 5);
    }

    // "Справка" lists the window's buttons and keys; the report's RTF scale reaches the preview.
    void helpShowsTheButtonsAndKeys()
    {
        const MemoryReportData data = people();
        Report report = fivePages(data);
        // Only the horizontal factor, 1.3, is read back below.
        report.setRtfScale(RtfScale {1.3, 1.0});
        MessageRecorder recorder;
        double horizontal = 0.0;
        ModalWatcher watcher([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            horizontal = preview->rtfScale().horizontal;
            for (QAction* action : preview->findChildren<QAction*>()) {
                // Triggering the help action shows a message, which the recorder catches.
                if (action->text() == QStringLiteral("Справка"))
                    action->trigger();
            }
            w->close();
        });
        QVERIFY(report.showPreview());
        QVERIFY(watcher.fired());
        QCOMPARE(horizontal, 1.3);
        // Exactly one message appears: the help text.
        QCOMPARE(recorder.texts().size(), 1);
        for (const QString& text : recorder.texts()) {
            for (const char* part : {"Печать", "Открыть", "Сохранить", "Найти", "Закрыть",
                                     "PageDown", "Ctrl+F", "F1", "Esc"})
                QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        }
    }

    void failedPreparationIsShownAndOpensNoPreview()
    {
        MessageRecorder recorder;
        Report report;
        ReportForm form = smallPageForm();
        // No dataset named frDS is set on the report, so preparation fails.
        form.bands = {bandOf(BandKind::MasterData, 5, {}, QStringLiteral("frDS"))};
        report.setForm(form);
        QVERIFY(!report.showPreview());
        // The box shows the error's message with a full stop added.
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Набор данных «frDS» не найден.")});
    }

    void navigatesAndZooms()
    {
        const MemoryReportData data = people();
        ReportPreview preview(fivePages(data).prepare());
        QCOMPARE(preview.currentPage(), 0);
        preview.goToPage(3);
        QCOMPARE(preview.currentPage(), 3);
        // Page numbers are clamped: 99 goes to the last page, 4, and -1 to the first.
        preview.goToPage(99);
        QCOMPARE(preview.currentPage(), 4);
        preview.goToPage(-1);
        QCOMPARE(preview.currentPage(), 0);
        preview.setZoom(2.0);
        QCOMPARE(preview.zoom(), 2.0);
        preview.resize(600, 500);
        // The window is shown at 600 by 500 first, so fitPage has a real viewport to fit the page
        // into.
        preview.show();
        preview.fitPage();
        QVERIFY(preview.zoom() < 2.0);
    }

    // The preview opens wide enough for its whole toolbar; every command has its picture, the
    // page arrows show it alone with their names as tool tips.
    void toolbarShowsWhole()
    {
        const MemoryReportData data = people();
        ReportPreview preview(fivePages(data).prepare());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* bar = preview.findChild<QToolBar*>();
        QVERIFY(bar);
        // The window must fit within 1280 pixels of width while showing every button.
        QVERIFY(preview.width() <= 1280);
        const QRect barRect(bar->mapTo(&preview, QPoint(0, 0)), bar->size());
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            QVERIFY2(button && button->isVisible(), qPrintable(action->text()));
            QVERIFY2(barRect.contains(QRect(button->mapTo(&preview, QPoint(0, 0)), button->size())),
                     qPrintable(action->text()));
            // Separators and widgets that are not tool buttons need no picture.
            if (action->isSeparator() || !qobject_cast<QToolButton*>(button))
                continue;
            QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
            if (action->text().endsWith(QStringLiteral("страница")))
                QCOMPARE(qobject_cast<QToolButton*>(button)->toolButtonStyle(),
                         Qt::ToolButtonIconOnly);
        }
    }

    void findGoesFromMatchToMatch()
    {
        MessageRecorder recorder;
        const MemoryReportData data = people();
        ReportPreview preview(fivePages(data).prepare());
        // Each find starts after the last match. It finds Иванов on page 0, then, ignoring case,
        // Петров on page 1, then Орлов on page 4.
        QVERIFY(preview.find(QStringLiteral("ов (")));
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(preview.find(QStringLiteral("ОВ (")));
        QCOMPARE(preview.currentPage(), 1);
        QVERIFY(preview.find(QStringLiteral("орлов")));
        QCOMPARE(preview.currentPage(), 4);
        // Past the last match the search fails, stays on page 4 and reports this in a message.
        QVERIFY(!preview.find(QStringLiteral("орлов")));
        QCOMPARE(preview.currentPage(), 4);
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Текст «орлов» не найден")});
        // After the user goes to another page the search starts there.
        preview.goToPage(2);
        QVERIFY(preview.find(QStringLiteral("ов (")));
        QCOMPARE(preview.currentPage(), 2);
        // foundPage also returns the page of the match.
        QCOMPARE(preview.foundPage(), 2);
    }

    void savedPreparedReportOpensAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("люди.frp"));
        const MemoryReportData data = people();
        ReportPreview first(fivePages(data).prepare());
        first.saveTo(path);
        // The preview starts empty, with no pages, before the file is opened.
        ReportPreview second(PreparedReport {});
        QCOMPARE(second.pageCount(), 0);
        second.openFrom(path);
        QCOMPARE(second.pageCount(), 5);
        // The whole prepared report, its title included, compares equal after the round trip.
        QVERIFY(second.report() == first.report());
        QCOMPARE(second.report().title, QStringLiteral("Люди"));
    }

    void savesThroughTheExportOfTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("pdf") << "люди.pdf" << QByteArray("%PDF-");
        // Extension matching ignores letter case, so .HTM writes HTML.
        QTest::newRow("html") << "люди.HTM" << QByteArray("<!DOCTYPE html>");
        // The CSV export begins with the UTF-8 byte order mark, then the first page's text and a
        // CR LF.
        QTest::newRow("csv") << "люди.csv" << QByteArray("\xEF\xBB\xBFИванов (1)\r\n");
        QTest::newRow("rtf") << "люди.rtf" << QByteArray("{\\rtf1");
        QTest::newRow("prepared") << "люди.frp" << QByteArray("TAVUNPREP 1\n");
    }
    void savesThroughTheExportOfTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        const MemoryReportData data = people();
        ReportPreview preview(fivePages(data).prepare());
        preview.saveTo(dir.filePath(name));
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith(start));
    }
};

TAVUN_TEST(PreviewTest);
#include "PreviewTest.moc"
