// The card printout: the variables from the person's name and sex, the shipped form and query
// read from the program's folder whatever the working folder, the person's vaccinations on
// both engines (read back from the PDF too), and a missing form.
#include "PeopleFixture.h"

#include "register/CardPrintout.h"
#include "register/TfmPeople.h"
#include "reporting/ReportExport.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBButtonEdit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// Where the build puts the shipped card files: beside the programs.
QString shippedFolder()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../src")).absolutePath();
}

QString pageText(const reporting::PreparedReport& report)
{
    QStringList texts;
    for (const reporting::PreparedPage& page : report.pages)
        for (const reporting::PreparedItem& item : page.items)
            texts << item.text;
    return texts.join(u'|');
}

// Runs the test from another working folder, holding a form of another kind under the same
// name, so that a read from the working folder would show.
struct ElsewhereFolder
{
    ElsewhereFolder()
        : previous(QDir::currentPath())
    {
        QFile stray(dir.filePath(QStringLiteral("Карта.frf")));
        stray.open(QIODevice::WriteOnly);
        stray.write("not a form");
        QDir::setCurrent(dir.path());
    }
    ~ElsewhereFolder() { QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
};

} // namespace

class PeopleCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void variables_data()
    {
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QVariant>("sex");
        QTest::addColumn<QStringList>("expected"); // surname, name, patronymic, sex
        QTest::newRow("two spaces after the surname")
            << "ИВАНОВ  ИВАН ИВАНОВИЧ" << QVariant(1)
            << QStringList {"ИВАНОВ", "ИВАН", "ИВАНОВИЧ", "М"};
        QTest::newRow("one word") << "ИВАНОВА" << QVariant(0)
                                  << QStringList {"ИВАНОВА", "", "", "Ж"};
        QTest::newRow("no sex") << " ПЕТРОВ  П " << QVariant()
                                << QStringList {"ПЕТРОВ", "П", "", "Ж"};
        QTest::newRow("empty") << "" << QVariant(2) << QStringList {"", "", "", "Ж"};
    }
    void variables()
    {
        QFETCH(QString, fio);
        QFETCH(QVariant, sex);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const char* name : {"Фамилия", "Имя", "Отчество", "Пол"})
            got << reg::CardPrintout::frKartGetValue(QString::fromUtf8(name), fio, sex)->toString();
        QCOMPARE(got, expected);
        QVERIFY(!reg::CardPrintout::frKartGetValue(QStringLiteral("фамилия"), fio, sex));
    }

    void shippedCard_data() { addEngineRows(); }

    // The shipped form and query print the person's card with the vaccinations from the
    // program's folder, alike on the local edition's store and the server; the working folder
    // plays no part. The PDF of the card holds them too.
    void shippedCard()
    {
        QFETCH(Engine, engine);
        PeopleDesk desk(engine);
        const int id = desk.addPerson(QStringLiteral("ИВАНОВА  МАРИЯ ПЕТРОВНА"), 4455, 321, 0);
        const int other = desk.addPerson(QStringLiteral("ДРУГОЙ ЧЕЛОВЕК"));
        const int vaccination = desk.scalar(QStringLiteral("SELECT min(INF_ID) FROM S_INF WHERE "
                                                           "PARENT > 0"))
                                    .toInt();
        for (const auto& [person, series] :
             {std::pair {id, "СЕР-17"}, std::pair {id, "СЕР-18"}, std::pair {other, "ЧУЖАЯ-1"}})
            desk.db.exec(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE, SERIA) VALUES "
                                        "(%1, %2, '2026-02-03', '%3')")
                             .arg(vaccination)
                             .arg(person)
                             .arg(QString::fromUtf8(series)));
        desk.dm.dbS.open();
        desk.dm.quPeople.param(QStringLiteral("IDP")).setInteger(id);
        desk.dm.quPeople.open();

        ElsewhereFolder elsewhere;
        reg::CardPrintout card;
        QCOMPARE(card.folder(), QCoreApplication::applicationDirPath() + QDir::separator());
        card.setFolder(shippedFolder());
        const reporting::PreparedReport pages = card.prepare(id);
        QVERIFY(!pages.pages.empty());
        const QString text = pageText(pages);
        for (const char* expected :
             {"ИВАНОВА", "МАРИЯ", "ПЕТРОВНА", "|Ж|", "321", "4455", "СЕР-17", "СЕР-18"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("ДРУГОЙ")));
        QVERIFY(!text.contains(QStringLiteral("ЧУЖАЯ")));
        QVERIFY(!card.qu63.isOpen());

        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = elsewhere.dir.filePath(QStringLiteral("карта.pdf"));
        reporting::exportReport(pages, reporting::ExportFormat::Pdf, pdf);
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(30000));
        const QString printed = QString::fromUtf8(reader.readAllStandardOutput());
        for (const char* expected : {"ИВАНОВА", "СЕР-17", "СЕР-18"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
    }

    void aPersonWithoutVaccinationsStillPrints_data() { addEngineRows(); }
    void aPersonWithoutVaccinationsStillPrints()
    {
        QFETCH(Engine, engine);
        PeopleDesk desk(engine);
        const int id = desk.addPerson(QStringLiteral("СИДОРОВ СИДОР"), 1, 2);
        desk.dm.dbS.open();
        desk.dm.quPeople.param(QStringLiteral("IDP")).setInteger(id);
        desk.dm.quPeople.open();
        reg::CardPrintout card;
        card.setFolder(shippedFolder());
        const QString text = pageText(card.prepare(id));
        QVERIFY(text.contains(QStringLiteral("СИДОРОВ")));
        QVERIFY(text.contains(QStringLiteral("|М|")));
    }

    // A missing form is named in a message and nothing is shown, also after a card printed
    // well before; with no row nothing is printed at all.
    void aMissingFileIsNamedAndNothingShows()
    {
        PeopleDesk desk(Engine::Sqlite);
        desk.addPerson(QStringLiteral("ИВАНОВ ИВАН"));
        QTemporaryDir folder;
        for (const QString& name : {QStringLiteral("Карта.frf"), QStringLiteral("63.sql")})
            QVERIFY(QFile::copy(QDir(shippedFolder()).filePath(name), folder.filePath(name)));
        MessageRecorder messages;
        reg::TfmPeople window;
        window.show();
        window.dxBarButton5->click(); // no row: nothing
        QCOMPARE(messages.texts(), QStringList());

        typeText(window.SBtn, QStringLiteral("ИВАНОВ"));
        window.SBtnButtonClick();
        window.cardPrintout().setFolder(folder.path());
        int previews = 0;
        ModalWatcher first([&](QWidget* preview) {
            ++previews;
            static_cast<QDialog*>(preview)->reject();
        });
        window.dxBarButton5->click();
        QVERIFY(first.fired());
        QCOMPARE(previews, 1);

        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("Карта.frf"))));
        ModalWatcher second(
            [&](QWidget* preview) {
                ++previews;
                static_cast<QDialog*>(preview)->reject();
            },
            500);
        // F5 as the user presses it: the error goes to the error box.
        QTest::keyClick(&window, Qt::Key_F5);
        QVERIFY(!second.fired());
        QCOMPARE(previews, 1);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().constFirst().contains(QStringLiteral("Карта.frf")));
        window.close();
    }
};

TAVUN_TEST(PeopleCardTest);
#include "PeopleCardTest.moc"
