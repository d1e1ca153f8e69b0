// The report window's F1: the designer on the current row's form over the row's query, the
// designed form stored into the row whenever the designer closes, and shown again by F1 and F5.
#include "ReportsDesk.h"

#include "reporting/FormFile.h"
#include "reporting/DesignerDesk.h"
#include "reporting/ReportFixtures.h"
#include "reporting/ReportPreview.h"
#include "reports/DescriptionFiles.h"
#include "reports/TfmRep1.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarCustomizeDialog.h"
#include "ui/bars/BarManager.h"
#include "ui/grid/DbTreeList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace tavun;
using namespace tavun::test;
using namespace tavun::reporting;
using namespace tavun::reporting::test;
using reports::TfmRep1;

namespace {

const QString kPeople = QStringLiteral(
    "INSERT INTO PEOPLE (FIO, SEX, DATAR) VALUES ('ИВАНОВ ИВАН', 1, '2020-01-02'), "
    "('ПЕТРОВ ПЕТР', 1, '2019-03-04')");

// A switch the test turns on to make the database refuse every change of Reports.
QStringList refusal(Engine engine)
{
    QStringList sql {QStringLiteral("CREATE TABLE REFUSAL (ON_ INTEGER)"),
                     QStringLiteral("INSERT INTO REFUSAL VALUES (0)")};
    if (engine == Engine::Sqlite) {
        sql << QStringLiteral("CREATE TRIGGER REFUSE BEFORE UPDATE ON Reports "
                              "WHEN (SELECT ON_ FROM REFUSAL) = 1 "
                              "BEGIN SELECT RAISE(ABORT, 'изменение запрещено'); END");
    } else {
        sql << QStringLiteral("CREATE FUNCTION REFUSE() RETURNS trigger AS $$ BEGIN "
                              "IF (SELECT ON_ FROM REFUSAL) = 1 THEN "
                              "RAISE EXCEPTION 'изменение запрещено'; END IF; RETURN NEW; END "
                              "$$ LANGUAGE plpgsql")
            << QStringLiteral("CREATE TRIGGER REFUSE BEFORE UPDATE ON Reports "
                              "FOR EACH ROW EXECUTE FUNCTION REFUSE()");
    }
    return sql;
}

QByteArray storedForm(ReportsDesk& desk, int id)
{
    const QVariant v = desk.scalar(QStringLiteral("SELECT Report FROM Reports WHERE Id = %1").arg(id));
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

// F1 with the designer's work done by `work`, which closes it; false when no designer opened.
bool design(TfmRep1& window, const std::function<void(ReportDesigner&, DesignerHands&)>& work)
{
    bool opened = false;
    QTimer poll; // lives only while F1 runs
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        if (!designer || opened)
            return;
        opened = true;
        poll.stop();
        designer->resize(1600, 1000);
        DesignerHands hands;
        hands.attach(*designer);
        work(*designer, hands);
        if (designer->isVisible())
            designer->close();
    });
    poll.start();
    QTest::keyClick(window.TL, Qt::Key_F1);
    return opened;
}

// F5: the texts of the preview's pages; empty when no preview opened.
QStringList previewTexts(TfmRep1& window)
{
    QStringList texts;
    ModalWatcher watcher([&](QWidget* w) {
        if (auto* p = qobject_cast<ReportPreview*>(w)) {
            for (const QString& line : dumpPages(p->report()))
                texts << line.section(QLatin1Char(' '), 3);
        }
        w->close();
    });
    QTest::keyClick(window.TL, Qt::Key_F5);
    return texts;
}

// F1 is in no bar as the window opens: the user adds it to the toolbar by customizing.
void putF1OnTheToolbar(TfmRep1& window)
{
    ModalWatcher watcher([](QWidget* w) {
        auto* dialog = qobject_cast<ui::BarCustomizeDialog*>(w);
        QVERIFY(dialog);
        dialog->selectTarget(1);
        dialog->selectLink(0);
        dialog->selectCategory(QStringLiteral("Отчет"));
        dialog->selectCommand(QStringLiteral("dxBarButton2"));
        dialog->addCommand();
        dialog->reject();
    });
    window.dxBarManager1->customize();
    QVERIFY(watcher.fired());
}

} // namespace

class DesignerWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A title and a data band over frDS, FIO dragged onto it, a title typed, Ctrl+S and close:
    // the row holds the form, F1 shows it again and F5 prints a line per person.
    void designedFormIsStoredAndShown()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine, {kPeople});
            MessageRecorder recorder;
            TfmRep1 window;
            QVERIFY(showActive(&window));
            storeReport(window, 11, QStringLiteral("SELECT FIO FROM PEOPLE ORDER BY FIO"), {});
            putF1OnTheToolbar(window);

            ReportForm designed;
            const bool opened = design(window, [&](ReportDesigner& designer, DesignerHands& h) {
                QCOMPARE(designer.windowTitle(), QStringLiteral("Дизайнер отчета - Отчет 1"));
                QVERIFY(designer.form() == ReportForm());
                h.trigger("insertBand_0"); // report title
                h.trigger("insertBand_4"); // data
                QCOMPARE(h.form().bands.at(1).dataset, QStringLiteral("frDS"));
                QVERIFY(h.dropField(QStringLiteral("FIO"), h.inBand(1, 2, 2)));
                designer.chooseTool(ObjectKind::Text);
                h.drag(h.inBand(0, 0, 0), h.inBand(0, 80, 6));
                h.typeInto("text", QStringLiteral("Список людей"));
                h.key(Qt::Key_S, Qt::ControlModifier);
                designed = designer.form();
                designer.close();
                QVERIFY(!designer.isVisible());
            });
            QVERIFY(opened);
            QCOMPARE(designed.bands.size(), size_t(2));
            QCOMPARE(designed.bands[0].objects.at(0).text, QStringLiteral("Список людей"));
            QCOMPARE(designed.bands[1].objects.at(0).text, QStringLiteral("[FIO]"));
            QVERIFY(readForm(storedForm(desk, 11)) == designed);

            ReportForm reopened;
            QVERIFY(design(window, [&](ReportDesigner& designer, DesignerHands&) {
                reopened = designer.form();
                designer.close();
            }));
            QVERIFY(reopened == designed);
            QCOMPARE(previewTexts(window),
                     (QStringList {"Список людей", "ИВАНОВ ИВАН", "ПЕТРОВ ПЕТР"}));
            QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
        }
    }

    // A row without a form: closing the untouched designer still stores (the empty form) and
    // posts.
    void closeWithoutChangesStores()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine);
            TfmRep1 window;
            QVERIFY(showActive(&window));
            QVERIFY(window.taRep.locate(QStringLiteral("Id"), 11));
            QVERIFY(storedForm(desk, 11).isEmpty());
            putF1OnTheToolbar(window);
            QVERIFY(design(window, [](ReportDesigner& designer, DesignerHands&) {
                designer.close();
            }));
            const QByteArray stored = storedForm(desk, 11);
            QVERIFY(!stored.isEmpty());
            QVERIFY(readForm(stored) == ReportForm());
            QVERIFY(!window.quRep.isOpen());
        }
    }

    // A refused post: the error, the designer open with the form; once the database takes the
    // change, closing stores it.
    void refusedStoreKeepsTheDesignerOpen()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine, refusal(engine));
            MessageRecorder recorder;
            TfmRep1 window;
            QVERIFY(showActive(&window));
            QVERIFY(window.taRep.locate(QStringLiteral("Id"), 11));
            ReportForm edited;
            putF1OnTheToolbar(window);
            QVERIFY(design(window, [&](ReportDesigner& designer, DesignerHands& h) {
                h.trigger("insertBand_4");
                edited = designer.form();
                desk.db.exec(QStringLiteral("UPDATE REFUSAL SET ON_ = 1"));
                designer.close();
                QCOMPARE(recorder.messages().size(), 1);
                QVERIFY2(recorder.texts().front().contains(QStringLiteral("изменение запрещено")),
                         qPrintable(recorder.texts().front()));
                QVERIFY(designer.isVisible());
                QVERIFY(designer.form() == edited);
                QVERIFY(storedForm(desk, 11).isEmpty());
                desk.db.exec(QStringLiteral("UPDATE REFUSAL SET ON_ = 0"));
                designer.close();
                QVERIFY(!designer.isVisible());
            }));
            QVERIFY(readForm(storedForm(desk, 11)) == edited);
        }
    }

    // A damaged stored form: F5 and F4 say so and change nothing; F1 asks, and on "Нет" leaves
    // the row as it was; on "Да" the designer opens on an empty form, the form made there is
    // stored with the query text kept, and F4 then writes the pair.
    void damagedFormIsMadeAgain()
    {
        for (Engine engine : engines()) {
            ReportsDesk desk(engine, {kPeople});
            MessageRecorder recorder;
            TfmRep1 window;
            QVERIFY(showActive(&window));
            const QString sql = QStringLiteral("SELECT FIO FROM PEOPLE ORDER BY FIO");
            storeReport(window, 11, sql, "not a form");
            putF1OnTheToolbar(window);
            QTemporaryDir dir;
            reports::setDescriptionFolder(dir.path());

            {
                ModalWatcher noPreview([](QWidget* w) { w->close(); }, 300);
                QTest::keyClick(window.TL, Qt::Key_F5);
                QVERIFY(!noPreview.fired());
            }
            QTest::keyClick(window.TL, Qt::Key_F4);
            QCOMPARE(recorder.messages().size(), 2);
            for (const QString& text : recorder.texts())
                QVERIFY2(text.startsWith(QStringLiteral(
                             "Форма отчета «Отчет 1», сохраненная в базе, повреждена")),
                         qPrintable(text));
            QVERIFY(QDir(dir.path()).isEmpty());
            recorder.clear();

            recorder.answer({false});
            QVERIFY(!design(window, [](ReportDesigner& designer, DesignerHands&) {
                designer.close();
            }));
            QCOMPARE(recorder.messages().size(), 1);
            QCOMPARE(storedForm(desk, 11), QByteArray("not a form"));
            recorder.clear();

            recorder.answer({true});
            ReportForm made;
            QVERIFY(design(window, [&](ReportDesigner& designer, DesignerHands& h) {
                QVERIFY(designer.form().bands.empty());
                h.trigger("insertBand_4");
                made = designer.form();
                designer.close();
            }));
            QVERIFY(!made.bands.empty());
            QVERIFY(readForm(storedForm(desk, 11)) == made);
            QCOMPARE(desk.scalar(QStringLiteral("SELECT SQL FROM Reports WHERE Id = 11")).toString(),
                     sql);
            recorder.clear();
            QTest::keyClick(window.TL, Qt::Key_F4);
            QCOMPARE(recorder.texts(), QStringList {"Отчет Отчет 1 успешно сохранен!"});
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Отчет 1.frf"))));
            recorder.clear();
        }
    }
};

TAVUN_TEST(DesignerWindowTest);
#include "DesignerWindowTest.moc"
