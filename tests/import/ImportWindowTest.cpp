// The register import window driven as a user drives it.
#include "RegisterFiles.h"
#include "app/Workplace.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"

#include "db/import/RegisterImport.h"
#include "refbooks/TfmImport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tavun;
using namespace tavun::test;
using refbooks::TfmImport;

namespace {

// count persons with consecutive policies from firstPolicy: people(2, 11) gives policies 11 and
// 12, named N11 and N12.
QList<FileRecord> people(int count, qint64 firstPolicy)
{
    QList<FileRecord> records;
    for (int i = 0; i < count; ++i)
        records << personRecord(QStringLiteral("ОКНОВ"), QStringLiteral("N%1").arg(firstPolicy + i),
                                QStringLiteral("ИЛЬИЧ"), firstPolicy + i);
    return records;
}

// A workstation with a loaded register of policies 11 and 12, the window shown on it, and a
// folder for files.
struct ImportWorkplace
{
    // The starting register is loaded by importRegister directly, not through the window, so every
    // test begins with 2 rows and no messages from the window.
    explicit ImportWorkplace(Engine engine)
        : place(engine)
    {
        place.addOwner(1, QStringLiteral("74000001000"));
        writeRegisterFile(file(QStringLiteral("old.dbf")), people(2, 11));
        QSqlDatabase db = place.db.db();
        db::import::importRegister(db, engine, file(QStringLiteral("old.dbf")));
        window.show();
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    int registerRows() { return place.scalar(QStringLiteral("SELECT COUNT(*) FROM REESTR")).toInt(); }
    void startImport(const QString& path)
    {
        window.FE->setText(QDir::toNativeSeparators(path));
        // Without the tick the click does nothing, as uncheckedImportDoesNothing shows.
        window.CB1->setChecked(true);
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    }

    // Members are built in this order and destroyed in reverse, so the window goes before the
    // recorder, the workplace and the folder it depends on.
    QTemporaryDir dir;
    Workplace place;
    MessageRecorder messages;
    TfmImport window;
};

} // namespace

class ImportWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void activationResetsTheCounter();
    void uncheckedImportDoesNothing();
    void importConnectsAndShowsOneBox_data() { addEngineRows(); }
    void importConnectsAndShowsOneBox();
    void noFileChosen();
    void stopDuringTheRun_data();
    void stopDuringTheRun();
    void escapeDoesNotClose();
    void gaugeRoundsHalvesToEven_data();
    void gaugeRoundsHalvesToEven();
};

// First checks the window's state on show, then shows it again with the gauge and labels filled to
// see them reset.
void ImportWindowTest::activationResetsTheCounter()
{
    ImportWorkplace w(Engine::Sqlite);
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Обновление справочников"));
    QCOMPARE(w.window.FE->text(), QStringLiteral("Выберите имя файла реестра населения"));
    QVERIFY(!w.window.CB1->isChecked());
    QCOMPARE(w.window.Label3->text(), QStringLiteral("из"));
    QVERIFY(w.window.ProgramFolder.endsWith(QDir::separator()));
    QCOMPARE(w.window.fileDialogFolder(), w.window.ProgramFolder);

    // The fund's folder under the program's folder, when there is one.
    const QString fundFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/RFoms");
    // The fund's folder is looked up when the window is shown, so it still comes back after the
    // folder is removed again below.
    const bool made = QDir().mkpath(fundFolder);
    w.window.G->setValue(40);
    w.window.L1->setText(QStringLiteral("4"));
    w.window.L2->setText(QStringLiteral("10"));
    w.window.hide();
    w.window.show();
    if (made)
        QDir(fundFolder).removeRecursively();
    QCOMPARE(w.window.fileDialogFolder(), QDir::toNativeSeparators(fundFolder));
    QCOMPARE(w.window.G->value(), 0);
    QCOMPARE(w.window.L1->text(), QString());
    QCOMPARE(w.window.L2->text(), QString());
}

// With CB1 unticked the click leaves the status label, the messages and the 2-row register
// untouched.
void ImportWindowTest::uncheckedImportDoesNothing()
{
    ImportWorkplace w(Engine::Sqlite);
    writeRegisterFile(w.file(QStringLiteral("new.dbf")), people(3, 21));
    w.window.FE->setText(w.file(QStringLiteral("new.dbf")));
    w.window.L->setText(QStringLiteral("как было"));
    QTest::mouseClick(w.window.BitBtn1, Qt::LeftButton);
    QCOMPARE(w.window.L->text(), QStringLiteral("как было"));
    QVERIFY(w.messages.texts().isEmpty());
    QCOMPARE(w.registerRows(), 2);
}

// With no connection yet, "Импорт" connects first; refused rows give one box with the counts,
// and the window is ready for another run.
void ImportWindowTest::importConnectsAndShowsOneBox()
{
    QFETCH(Engine, engine);
    ImportWorkplace w(engine);
    QVERIFY(!w.place.dm.dbS.isOpen());
    QList<FileRecord> records = people(4, 31);
    // The second record's policy is refused; the message numbers records from 1, so records[1] is
    // reported as "запись 2".
    records[1].values[QStringLiteral("NUMBER")] = qlonglong(3000000000);
    writeRegisterFile(w.file(QStringLiteral("new.dbf")), records);

    w.startImport(w.file(QStringLiteral("new.dbf")));
    QVERIFY(w.place.dm.dbS.isOpen());
    const QString summary = QStringLiteral(
        "Импорт реестра населения завершен с ошибками: загружено 3 из 4, не загружено 1.");
    QCOMPARE(w.messages.texts(),
             QStringList {summary + QStringLiteral("\nНе загружены записи:\nзапись 2: Неверное "
                                                   "значение поля NUMBER: «3000000000».")});
    QCOMPARE(w.window.L->text(), summary);
    QCOMPARE(w.window.L1->text(), QString());
    QCOMPARE(w.window.L2->text(), QString());
    QCOMPARE(w.window.G->value(), 100);
    QVERIFY(w.window.FE->isEnabled() && w.window.CB1->isEnabled() && w.window.BitBtn1->isEnabled());
    // The import replaces the register: the 2 old rows give way to the 3 loaded ones, and later to
    // the 5 of next.dbf.
    QCOMPARE(w.registerRows(), 3);

    w.messages.clear();
    writeRegisterFile(w.file(QStringLiteral("next.dbf")), people(5, 41));
    w.startImport(w.file(QStringLiteral("next.dbf")));
    QCOMPARE(w.messages.texts(),
             QStringList {QStringLiteral("Импорт реестра населения успешно завершен.")});
    QCOMPARE(w.registerRows(), 5);
}

// FE still holds its prompt text, which counts as no file chosen; the box is an error and the
// register keeps its 2 rows.
void ImportWindowTest::noFileChosen()
{
    ImportWorkplace w(Engine::Sqlite);
    w.window.CB1->setChecked(true);
    QTest::mouseClick(w.window.BitBtn1, Qt::LeftButton);
    QCOMPARE(w.messages.texts(),
             QStringList {QStringLiteral("Импорт не выполнен. Реестр населения не изменен.\nНе "
                                         "выбран файл реестра населения.")});
    QCOMPARE(w.messages.messages().first().kind, MessageRecorder::Kind::Error);
    QCOMPARE(w.registerRows(), 2);
}

void ImportWindowTest::stopDuringTheRun_data()
{
    // There is no row for the close box with No.
    QTest::addColumn<bool>("closeBox"); // the close box, else "Выход"
    QTest::addColumn<bool>("yes");
    QTest::newRow("Выход, Yes") << false << true;
    QTest::newRow("close box, Yes") << true << true;
    QTest::newRow("Выход, No") << false << false;
}

// "Выход" or the close box during a run asks; Yes stops the run, leaves the register as it was
// and closes the window; No lets the run finish.
void ImportWindowTest::stopDuringTheRun()
{
    QFETCH(bool, closeBox);
    QFETCH(bool, yes);
    ImportWorkplace w(Engine::Sqlite);
    // 3000 records keep the run going long enough for the timer to fire while it is still running.
    writeRegisterFile(w.file(QStringLiteral("big.dbf")), people(3000, 51));
    // Queues the answer given to the question box.
    w.messages.answer({yes});
    bool disabledWhileRunning = false;
    // A zero-delay timer fires only when events are processed, here from inside the running
    // import, where it checks that the inputs are disabled and then asks to stop.
    QTimer::singleShot(0, &w.window, [&] {
        disabledWhileRunning = w.window.importRunning() && !w.window.FE->isEnabled()
            && !w.window.CB1->isEnabled() && !w.window.BitBtn1->isEnabled();
        if (closeBox)
            w.window.close();
        else
            QTest::mouseClick(w.window.BitBtn2, Qt::LeftButton);
    });
    w.startImport(w.file(QStringLiteral("big.dbf")));
    QVERIFY(disabledWhileRunning);
    VERIFY_NO_UNEXPECTED_BOX(w.messages);
    QCOMPARE(w.messages.texts().first(),
             QStringLiteral("Прервать импорт? Реестр населения останется прежним."));
    if (yes) {
        QCOMPARE(w.messages.texts().size(), 1);
        QVERIFY(!w.window.isVisible());
        QCOMPARE(w.registerRows(), 2);
    } else {
        // With No the run finishes, adding its completion box, and its 3000 rows replace the
        // original 2.
        QCOMPARE(w.messages.texts().size(), 2);
        QVERIFY(w.window.isVisible());
        QCOMPARE(w.registerRows(), 3000);
    }
}

void ImportWindowTest::escapeDoesNotClose()
{
    ImportWorkplace w(Engine::Sqlite);
    QTest::keyClick(&w.window, Qt::Key_Escape);
    QVERIFY(w.window.isVisible());
}

void ImportWindowTest::gaugeRoundsHalvesToEven_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("percent");
    QTest::newRow("1 of 8") << 1 << 8 << 12;
    QTest::newRow("3 of 8") << 3 << 8 << 38;
    QTest::newRow("1 of 3") << 1 << 3 << 33;
    QTest::newRow("8 of 8") << 8 << 8 << 100;
}

void ImportWindowTest::gaugeRoundsHalvesToEven()
{
    QFETCH(int, record);
    QFETCH(int, count);
    QFETCH(int, percent);
    QCOMPARE(TfmImport::gaugePercent(record, count), percent);
}

TAVUN_TEST(ImportWindowTest);
#include "ImportWindowTest.moc"
