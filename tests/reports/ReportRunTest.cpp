// Running a stored report: the statements of its text in one transaction, the rows of the last
// one that returns rows in the preview with the report's variables, failures that take back
// everything, and the form a row without a form of its own previews with.
#include "ReportsDesk.h"

#include "data/DataSource.h"
#include "reporting/FormFile.h"
#include "reporting/ReportFixtures.h"
#include "reporting/ReportPreview.h"
#include "reports/TfmRep1.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/grid/DbTreeList.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace tavun;
using namespace tavun::test;
using namespace tavun::reporting;
using namespace tavun::reporting::test;
using reports::TfmRep1;

namespace {

// A title with the four variables, and one line per row of frDS: N and T.
ReportForm numbersForm()
{
    ReportForm form = smallPageForm();
    form.bands.push_back(bandOf(BandKind::ReportTitle, 5,
                                {textAt(0, 0, 80, 5,
                                        QStringLiteral("[Дата]|[Начало]|[Конец]|[Дата0]"))}));
    form.bands.push_back(bandOf(BandKind::MasterData, 5,
                                {textAt(0, 0, 20, 5, QStringLiteral("[N]")),
                                 textAt(20, 0, 40, 5, QStringLiteral("[T]"))},
                                QStringLiteral("frDS")));
    return form;
}

// Presses F5 and reads the preview's pages and caption; empty when no preview opened.
struct Shown
{
    bool opened = false;
    QString caption;
    QStringList lines;
};

Shown preview(TfmRep1& window)
{
    Shown shown;
    ModalWatcher watcher([&](QWidget* w) {
        if (auto* p = qobject_cast<ReportPreview*>(w)) {
            shown.opened = true;
            shown.caption = p->windowTitle();
            shown.lines = dumpPages(p->report());
        }
        w->close();
    }, 3000);
    QTest::keyClick(window.TL, Qt::Key_F5);
    return shown;
}

QStringList texts(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out << line.section(QLatin1Char(' '), 3);
    return out;
}

const QString kThreeStatements = QStringLiteral(
    "CREATE TABLE &Oborot (N INTEGER, T VARCHAR(20));\n"
    "INSERT INTO &Oborot VALUES (1, 'один'), (2, 'два');\n"
    "SELECT N, T FROM &Oborot WHERE :D1 <= :D2 ORDER BY N");

} // namespace

class ReportRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statementsFeedThePreview()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine);
            MessageRecorder recorder;
            TfmRep1 window;
            QVERIFY(showActive(&window));
            storeReport(window, 11, kThreeStatements, writeForm(numbersForm()));
            const Shown shown = preview(window);
            QVERIFY(shown.opened);
            QCOMPARE(shown.caption, QStringLiteral("Отчет 1"));
            QCOMPARE(texts(shown.lines), QStringList({"01.03.2024|01.03.2024|01.03.2024|29.02.2024",
                                                      "1", "один", "2", "два"}));
            QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM Obtuser1")), 2);
            QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
        }
    }

    void failures_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        for (Engine engine : engines()) {
            newEngineRow(engine, "second statement fails")
                << QStringLiteral("CREATE TABLE &Oborot (N INTEGER); INSERT INTO &Oborot "
                                  "SELECT N FROM NO_SUCH_TABLE; SELECT N FROM &Oborot")
                << QStringLiteral("Ошибка в операторе 2 запроса отчета: ");
            newEngineRow(engine, "no statement")
                << QStringLiteral(" ; -- nothing\n")
                << QStringLiteral("Отчет не содержит текста запроса!!!");
        }
    }
    // Nothing opens and nothing of the text stays in the database.
    void failures()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        ReportsDesk desk(engine);
        MessageRecorder recorder;
        TfmRep1 window;
        QVERIFY(showActive(&window));
        storeReport(window, 11, sql, writeForm(numbersForm()));
        QVERIFY(!preview(window).opened);
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY2(recorder.texts().value(0).startsWith(message),
                 qPrintable(recorder.texts().value(0)));
        QVERIFY(!desk.scalar(QStringLiteral("SELECT COUNT(*) FROM Obtuser1")).isValid());
        recorder.clear();
    }

    // An unreadable stored form stops the preview and is left as it was.
    void unreadableFormOpensNothing()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine);
            MessageRecorder recorder;
            TfmRep1 window;
            QVERIFY(showActive(&window));
            storeReport(window, 11, QStringLiteral("SELECT 1 AS N"), "not a form");
            QVERIFY(!preview(window).opened);
            QCOMPARE(recorder.messages().size(), 1);
            QVERIFY2(recorder.texts().value(0).startsWith(QStringLiteral(
                         "Форма отчета «Отчет 1», сохраненная в базе, повреждена")),
                     qPrintable(recorder.texts().value(0)));
            QCOMPARE(window.taRep.value(QStringLiteral("Report")).toString(),
                     QStringLiteral("not a form"));
            recorder.clear();
        }
    }

    // Report A, then report B without a form: B shows its rows in the empty form, not in A's.
    void rowWithoutFormShowsTheEmptyForm()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine);
            TfmRep1 window;
            QVERIFY(showActive(&window));
            storeReport(window, 11, QStringLiteral("SELECT 7 AS N, 'семь' AS T"),
                        writeForm(numbersForm()));
            QVERIFY(texts(preview(window).lines).contains(QStringLiteral("семь")));
            storeReport(window, 12, QStringLiteral("SELECT 8 AS N, 'восемь' AS T"), {});
            const Shown shown = preview(window);
            QVERIFY(shown.opened);
            QCOMPARE(shown.caption, QStringLiteral("Подотчет"));
            QVERIFY2(shown.lines.isEmpty(), qPrintable(shown.lines.join('\n')));
        }
    }

    // F2: OK in the text's dialog writes the text to the database at once.
    void confirmedQueryTextIsSaved()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine);
            TfmRep1 window;
            QVERIFY(showActive(&window));
            QVERIFY(window.taRep.locate(QStringLiteral("Id"), 12));
            ModalWatcher memo([&](QWidget* dialog) {
                auto* text = dialog->findChild<QPlainTextEdit*>();
                QVERIFY(text);
                text->setPlainText(QStringLiteral("SELECT 2 AS N"));
                auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
                QVERIFY(ok);
                ok->click();
            });
            window.dxBarButton3->click();
            QVERIFY(memo.fired());
            QCOMPARE(desk.scalar(QStringLiteral("SELECT SQL FROM Reports WHERE Id = 12")).toString(),
                     QStringLiteral("SELECT 2 AS N"));
        }
    }
};

TAVUN_TEST(ReportRunTest);
#include "ReportRunTest.moc"
