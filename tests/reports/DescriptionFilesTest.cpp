// Report descriptions: the pair written by F4 and read back by the loading dialog, the names
// that make no file name, folders that cannot be written, the files' modes, files that are no
// form of ours, and the half pair.
#include "ReportsDesk.h"

#include "reporting/FormFile.h"
#include "reporting/ReportFixtures.h"
#include "reports/DescriptionFiles.h"
#include "reports/TfmLoadrep.h"
#include "reports/TfmRep1.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/grid/DbTreeList.h"
#include "ui/export/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tavun;
using namespace tavun::test;
using namespace tavun::reports;
using reporting::test::bandOf;
using reporting::test::smallPageForm;
using reporting::test::textAt;

namespace {

// QVERIFY here only returns from this helper on failure. The calling test goes on, but the failure
// is already recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An unreadable or missing file reads as an empty array, so a comparison fails instead of
// throwing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The form is rebuilt and serialized on each call, and the tests compare file bytes with it. That
// relies on writeForm giving the same bytes for the same form every time.
QByteArray someForm()
{
    reporting::ReportForm form = smallPageForm();
    form.bands.push_back(bandOf(reporting::BandKind::MasterData, 5,
                                {textAt(0, 0, 20, 5, QStringLiteral("[N]"))},
                                QStringLiteral("frDS")));
    return reporting::writeForm(form);
}

// The loading dialog over the window: the file chosen, then "Загрузить".
void load(TfmRep1& window, const QString& chosen)
{
    // Runs when the dialog becomes modal. The empty field must show the placeholder, and the
    // dialog must stay open after a load so that a second pair can be chosen; BitBtn2 then closes
    // it.
    ModalWatcher dialog([&](QWidget* w) {
        auto* loader = qobject_cast<TfmLoadrep*>(w);
        QVERIFY(loader);
        QCOMPARE(loader->FN->text(), TfmLoadrep::placeholderText());
        loader->chooseFile(chosen);
        loader->BitBtn3->click();
        QVERIFY(loader->isVisible()); // stays open for the next pair
        loader->BitBtn2->click();
    });
    // F3 on the tree opens the loading dialog.
    QTest::keyClick(window.TL, Qt::Key_F3);
    // Without this check a dialog that never opened would pass silently, since the checks inside
    // the watcher would never run.
    QVERIFY(dialog.fired());
}

} // namespace

class DescriptionFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Characters a file name cannot hold become underscores; blanks and dots at either end are
    // trimmed. A name that trims to nothing gives an empty base, which refusedWrites relies on.
    void baseNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("plain") << "Отчет 1" << "Отчет 1";
        QTest::newRow("up a folder") << "../x" << "_x";
        QTest::newRow("every forbidden character")
            << "a\\b/c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("control character") << QStringLiteral("a\tb\nc") << "a_b_c";
        QTest::newRow("outer blanks and dots") << " . итоги. " << "итоги";
        QTest::newRow("nothing left") << " ... " << "";
    }
    void baseNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(descriptionBaseName(name), base);
    }

    void queryFileEncodings()
    {
        // Mixed CRLF and LF line ends must survive decoding from both UTF-8 and CP1251 bytes.
        const QString text = QStringLiteral("select 'Иванов'\r\nfrom PEOPLE\n");
        QCOMPARE(decodeQueryText(text.toUtf8()), text);
        QCOMPARE(decodeQueryText(ui::toCp1251(text)), text);
    }

    // F4 writes the pair into the folder; loading it gives a second row with the same name,
    // the same text bytes and a form the engine reads as the same form.
    void roundTrip()
    {
        // The same steps are repeated for each database engine, with a fresh folder, desk and
        // window.
        for (Engine engine : engines()) {
            QTemporaryDir dir;
            setDescriptionFolder(dir.path());
            ReportsDesk desk(engine);
            MessageRecorder recorder;
            TfmRep1 window;
            QVERIFY(showActive(&window));
            const QString sql = QStringLiteral("select 1 AS N\r\n-- «итог»\n");
            data::Dataset& D = window.taRep;
            // Row 11 is named "Отчет 1", which gives the pair its file names and the message its
            // text.
            QVERIFY(D.locate(QStringLiteral("Id"), 11));
            D.edit();
            D.setValue(QStringLiteral("SQL"), sql);
            D.setValue(QStringLiteral("Report"), QString::fromUtf8(someForm()));
            D.post();
            QTest::keyClick(window.TL, Qt::Key_F4);
            QCOMPARE(recorder.texts(), QStringList {"Отчет Отчет 1 успешно сохранен!"});
            // The query text is written as UTF-8 bytes, with its line ends as they were.
            QCOMPARE(readFile(dir.filePath("Отчет 1.sql")), sql.toUtf8());
            QCOMPARE(readFile(dir.filePath("Отчет 1.frf")), someForm());

            recorder.clear();
            // Pointing the folder elsewhere first lets the check after the load show that choosing
            // a file moved the folder to that file's directory.
            setDescriptionFolder(QDir::tempPath()); // choosing the file sets the folder
            load(window, dir.filePath("Отчет 1.frf"));
            QCOMPARE(recorder.texts(), QStringList {"Отчет успешно загружен"});
            QCOMPARE(descriptionFolder(), dir.path());
            // The loaded pair is inserted as a new row; the original keeps its name, so two rows
            // share it.
            QCOMPARE(desk.count("SELECT COUNT(*) FROM Reports WHERE Name = 'Отчет 1'"), 2);
            QCOMPARE(D.value("Id").toInt(), 51);
            QCOMPARE(D.value("Name").toString(), QStringLiteral("Отчет 1"));
            QCOMPARE(D.value("SQL").toString(), sql);
            // The form is compared after a read and a fresh write, so the check does not depend on
            // how the stored text is laid out.
            QCOMPARE(reporting::writeForm(reporting::readForm(D.value("Report").toString().toUtf8())),
                     someForm());
            recorder.clear();
        }
    }

    // A row without a form writes the empty form, whatever was previewed before.
    void rowWithoutFormWritesTheEmptyForm()
    {
        QTemporaryDir dir;
        setDescriptionFolder(dir.path());
        ReportsDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        TfmRep1 window;
        QVERIFY(showActive(&window));
        // A form left in the report engine must not leak into the file written for a row that has
        // none.
        window.frRep.loadForm(someForm());
        QVERIFY(window.taRep.locate(QStringLiteral("Id"), 12));
        window.dxBarButton8->click();
        QCOMPARE(readFile(dir.filePath("Подотчет.frf")), reporting::writeForm({}));
        recorder.clear();
    }

    // The pair gets the mode an editor would give it: the umask's for new files, the old
    // files' own when they are replaced.
    void writtenFileModes_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("existing"); // -1: no pair yet
        QTest::addColumn<int>("expected");
        // New files get 0666 with the umask's bits cleared: 0666 with 022 cleared is 0644, and
        // with 077 it is 0600.
        QTest::newRow("umask 022") << 022 << -1 << 0644;
        QTest::newRow("umask 077") << 077 << -1 << 0600;
        QTest::newRow("umask 002") << 002 << -1 << 0664;
        // With umask 022 a new file would be 0644; the existing 0640 wins.
        QTest::newRow("replaced pair keeps its mode") << 022 << 0640 << 0640;
    }
    void writtenFileModes()
    {
        QFETCH(int, mask);
        QFETCH(int, existing);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QStringList files {dir.filePath("Отчет.sql"), dir.filePath("Отчет.frf")};
        if (existing >= 0) {
            for (const QString& file : files) {
                writeFile(file, "old");
                // Both old files get the mode under test before the pair is replaced.
                QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(existing)) == 0);
            }
        }
        // The umask is process-wide, so it is restored right after the write, before any check can
        // return early.
        const mode_t before = ::umask(mode_t(mask));
        writeDescription(dir.path(), QStringLiteral("Отчет"), someForm(), QStringLiteral("text"));
        ::umask(before);
        for (const QString& file : files) {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
            // Only the permission bits are compared; the file-type bits are masked off.
            QCOMPARE(int(st.st_mode & 0777), expected);
        }
        // Hidden files are counted too, so any temporary file left beside the pair would fail this
        // check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A name with characters no file name holds: the message names the files as written.
    void messageNamesTheFilesWritten()
    {
        QTemporaryDir dir;
        setDescriptionFolder(dir.path());
        ReportsDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        TfmRep1 window;
        QVERIFY(showActive(&window));
        data::Dataset& D = window.taRep;
        QVERIFY(D.locate(QStringLiteral("Id"), 11));
        D.edit();
        D.setValue(QStringLiteral("Name"), QStringLiteral("Имя/с:знаками?"));
        D.post();
        QTest::keyClick(window.TL, Qt::Key_F4);
        // The message keeps the row's own name, but names the files by their base name, where each
        // of / : ? became an underscore.
        QCOMPARE(recorder.texts(),
                 QStringList {"Отчет Имя/с:знаками? успешно сохранен в файлы Имя_с_знаками_.frf и "
                              "Имя_с_знаками_.sql!"});
        // The .sql file must exist under the base name; the .frf is named in the message.
        QVERIFY(QFile::exists(dir.filePath("Имя_с_знаками_.sql")));
        recorder.clear();
    }

    void refusedWrites_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("message");
        // " .. " trims to an empty base name, as the "nothing left" row of baseNames shows.
        QTest::newRow("name without a file name")
            << " .. " << true << "Имя отчета не годится для имени файла!!!";
        // A file where the folder should be: nothing can be written into it.
        QTest::newRow("folder not writable") << "Отчет" << false << "Не удалось записать файл";
    }
    // Nothing of the old pair changes and no half pair appears.
    void refusedWrites()
    {
        QFETCH(QString, name);
        QFETCH(bool, writable);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeFile(dir.filePath("Отчет.sql"), "old text");
        writeFile(dir.filePath("Отчет.frf"), "old form");
        // When the folder must not be writable, the path of the existing .sql file is used as the
        // folder, so nothing can be created inside it.
        const QString folder = writable ? dir.path() : dir.filePath("Отчет.sql");
        try {
            writeDescription(folder, name, someForm(), QStringLiteral("new text"));
            // The write must throw DataError; returning normally fails the test.
            QFAIL("written");
        } catch (const data::DataError& error) {
            // Only the start of the message is fixed; the rest may carry detail, which is printed
            // if the check fails.
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
        }
        // Still just the old two files, with their old bytes: no half pair and no overwrite.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(readFile(dir.filePath("Отчет.sql")), QByteArray("old text"));
        QCOMPARE(readFile(dir.filePath("Отчет.frf")), QByteArray("old form"));
    }

    void pairsThatLoadNothing_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("Невозможно загрузить описание отчета!!!");
        QTest::newRow("form file missing") << QStringList {"a.sql"} << "a.sql" << missing;
        QTest::newRow("query file missing") << QStringList {"a.frf"} << "a.frf" << missing;
        // The placeholder is joined to the folder as a file name, and no such file exists.
        QTest::newRow("nothing chosen") << QStringList {} << "Выберите имя файла" << missing;
        // Entries read "name:content"; an entry without a colon gets "select 1". The form file
        // here holds foreign text, and the reader's own message is left unchecked.
        QTest::newRow("not a form of ours")
            << QStringList {"a.sql", "a.frf:FastReport"} << "a.sql" << "";
    }
    // Nothing is inserted; a file that is no form gives the form reader's message.
    void pairsThatLoadNothing()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Only the part before the colon names the file.
        for (const QString& file : files)
            writeFile(dir.filePath(file.section(':', 0, 0)),
                      file.contains(':') ? file.section(':', 1).toUtf8() : QByteArray("select 1"));
        ReportsDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        TfmRep1 window;
        QVERIFY(showActive(&window));
        load(window, dir.filePath(chosen));
        // Exactly one message each time, whatever its text.
        QCOMPARE(recorder.messages().size(), 1);
        if (!message.isEmpty())
            QCOMPARE(recorder.texts().value(0), message);
        // The existing comment says nothing is inserted; this count check is how the test confirms
        // it.
        QCOMPARE(desk.count("SELECT COUNT(*) FROM Reports"), 5);
        recorder.clear();
    }

    // ab.sql.sql names the pair ab.sql; an empty form file loads a report without a form; a
    // long name is cut to 50 characters; loading twice gives two rows.
    void pairsThatLoad()
    {
        QTemporaryDir dir;
        const QString longName = QString(60, QChar(u'я'));
        writeFile(dir.filePath("ab.sql.sql"), "select 1");
        // An empty .frf still loads, and gives a row whose Report is empty.
        writeFile(dir.filePath("ab.sql.frf"), "");
        writeFile(dir.filePath(longName + ".sql"), "select 2");
        writeFile(dir.filePath(longName + ".frf"), someForm());
        ReportsDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        TfmRep1 window;
        QVERIFY(showActive(&window));
        // Only the last extension is dropped, so the row is named "ab.sql".
        load(window, dir.filePath("ab.sql.sql"));
        QCOMPARE(window.taRep.value("Name").toString(), QStringLiteral("ab.sql"));
        QCOMPARE(window.taRep.value("Report").toString(), QString());
        // Choosing either file of the long pair loads the same pair, so both loads add a row with
        // the name cut to its first 50 characters.
        load(window, dir.filePath(longName + ".sql"));
        load(window, dir.filePath(longName + ".frf"));
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM Reports WHERE Name = '%1'")
                                .arg(longName.left(50))),
                 2);
        recorder.clear();
    }
};

TAVUN_TEST(DescriptionFilesTest);
#include "DescriptionFilesTest.moc"
