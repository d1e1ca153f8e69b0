// The three tree books driven as a user drives them, the keys of new rows and copies taken from
// the table (also when another workstation took the proposed key), moves and copies by drop,
// the protected districts and the rows in use, the highlight after an insert, and expand and
// collapse.
#include "BooksDesk.h"

#include "refbooks/TfmAdm.h"
#include "refbooks/TfmOtv.h"
#include "refbooks/TfmRab.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/grid/DbTreeList.h"

#include <QSignalSpy>

#include <memory>

using namespace tavun;
using namespace tavun::test;

namespace {

enum class Book { Adm, Otv, Rab };

struct BookTable
{
    QString table, key, parent, name;
};

BookTable tableOf(Book book)
{
    switch (book) {
    case Book::Adm:
        return {QStringLiteral("SPRRN"), QStringLiteral("RN_ID"), QStringLiteral("PARENT"),
                QStringLiteral("RN_NAME")};
    case Book::Otv:
        return {QStringLiteral("SPROTV"), QStringLiteral("OTV_CODE"),
                QStringLiteral("OTV_PARENT"), QStringLiteral("OTV_NAME")};
    case Book::Rab:
        break;
    }
    return {QStringLiteral("SPRRAB"), QStringLiteral("SPRRAB_ID"), QStringLiteral("PARENT"),
            QStringLiteral("SPRRAB_NAME")};
}

std::unique_ptr<refbooks::TreeBookWindow> openBook(Book book)
{
    switch (book) {
    case Book::Adm:
        return std::make_unique<refbooks::TfmAdm>();
    case Book::Otv:
        return std::make_unique<refbooks::TfmOtv>();
    case Book::Rab:
        break;
    }
    return std::make_unique<refbooks::TfmRab>();
}

// Statements that empty a book (the organizations refer to the districts).
QStringList emptied(Book book)
{
    QStringList sql;
    if (book == Book::Adm)
        sql << QStringLiteral("DELETE FROM SPRORG WHERE ORG_ID <> 0");
    return sql << QStringLiteral("DELETE FROM ") + tableOf(book).table;
}

void focusNode(refbooks::TreeBookWindow& window, int key)
{
    const QModelIndex index = window.TL->treeModel()->indexOfKey(key);
    QVERIFY2(index.isValid(), qPrintable(QString::number(key)));
    window.TL->setCurrentIndex(index);
    QCOMPARE(window.TL->focusedKey().value_or(-100), qint64(key));
}

// Presses the key over the tree; the record dialog that opens gets OK or Отмена untouched.
// Returns the key and parent the new row had while the dialog was shown.
std::pair<QVariant, QVariant> pressAndAnswer(refbooks::TreeBookWindow& window, Qt::Key key,
                                             const BookTable& t, const char* button)
{
    QVariant shownKey, shownParent;
    ModalWatcher dialog([&](QWidget* rd) {
        data::Dataset& D = *window.RD->dataSource()->dataset();
        shownKey = D.value(t.key);
        shownParent = D.value(t.parent);
        clickButton(rd, button);
    });
    QTest::keyClick(window.TL, key);
    if (!dialog.fired())
        return {};
    return {shownKey, shownParent};
}

} // namespace

Q_DECLARE_METATYPE(Book)

class TreeBooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRowsHangWhereTheyShould_data()
    {
        addEngineColumn();
        QTest::addColumn<Book>("book");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("parent");
        QTest::addColumn<int>("newKey");
        QTest::addColumn<int>("type"); // workplaces only: the new row's organisation type
        const auto ins = int(Qt::Key_Insert);
        const auto f6 = int(Qt::Key_F6);
        struct Row
        {
            const char* name;
            Book book;
            bool empty;
            int focus, key, parent, newKey, type;
        };
        const Row rows[] {
            {"districts: Ins on a top node", Book::Adm, false, 1, ins, -1, 6, 0},
            {"districts: Ins on a nested node", Book::Adm, false, 2, ins, 1, 6, 0},
            {"districts: F6 on a top node", Book::Adm, false, 1, f6, 1, 6, 0},
            {"districts: F6 on a nested node", Book::Adm, false, 2, f6, 2, 6, 0},
            {"districts: Ins in an empty book", Book::Adm, true, -1, ins, -1, 0, 0},
            {"districts: F6 in an empty book", Book::Adm, true, -1, f6, -1, 0, 0},
            {"reasons: Ins on a nested node", Book::Otv, false, 11, ins, 10, 31, 0},
            {"reasons: F6 on a top node", Book::Otv, false, 10, f6, 10, 31, 0},
            {"reasons: Ins in an empty book", Book::Otv, true, -1, ins, -1, 0, 0},
            {"reasons: F6 in an empty book", Book::Otv, true, -1, f6, -1, 0, 0},
            {"workplaces: Ins on a top node", Book::Rab, false, 20, ins, -1, 22, 0},
            {"workplaces: F6 on a top node", Book::Rab, false, 20, f6, 20, 22, 3},
            {"workplaces: F6 on a nested node", Book::Rab, false, 2, f6, 2, 22, 1},
            {"workplaces: F6 in an empty book", Book::Rab, true, -1, f6, -1, 0, 0},
        };
        for (Engine engine : engines())
            for (const Row& r : rows)
                newEngineRow(engine, r.name)
                    << r.book << r.empty << r.focus << r.key << r.parent << r.newKey << r.type;
    }

    // Ins adds beside the focused node, F6 under it (with the parent's type for a workplace);
    // in an empty book both add a top-level row keyed 0. OK with nothing typed adds the row.
    void newRowsHangWhereTheyShould()
    {
        QFETCH(Engine, engine);
        QFETCH(Book, book);
        QFETCH(bool, empty);
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(int, parent);
        QFETCH(int, newKey);
        QFETCH(int, type);
        const BookTable t = tableOf(book);
        BooksDesk desk(engine, empty ? emptied(book) : QStringList());
        MessageRecorder recorder;
        auto window = openBook(book);
        QVERIFY(showActive(window.get()));
        if (focus >= 0)
            focusNode(*window, focus);

        const auto [shownKey, shownParent] = pressAndAnswer(*window, Qt::Key(key), t, "ok");
        QCOMPARE(shownKey.toInt(), newKey);
        QCOMPARE(shownParent.toInt(), parent);
        const QString row = QStringLiteral(" FROM %1 WHERE %2 = %3").arg(t.table, t.key).arg(newKey);
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*)") + row), 1);
        QCOMPARE(desk.scalar(QStringLiteral("SELECT %1").arg(t.parent) + row).toInt(), parent);
        if (book == Book::Rab)
            QCOMPARE(desk.scalar(QStringLiteral("SELECT ORGTYPE_ID") + row).toInt(), type);
        QCOMPARE(window->TL->focusedKey().value_or(-100), qint64(newKey));
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
    }

    void cancelLeavesNothing_data()
    {
        addEngineColumn();
        QTest::addColumn<Book>("book");
        for (Engine engine : engines()) {
            newEngineRow(engine, "districts") << Book::Adm;
            newEngineRow(engine, "reasons") << Book::Otv;
            newEngineRow(engine, "workplaces") << Book::Rab;
        }
    }

    void cancelLeavesNothing()
    {
        QFETCH(Engine, engine);
        QFETCH(Book, book);
        const BookTable t = tableOf(book);
        BooksDesk desk(engine);
        auto window = openBook(book);
        QVERIFY(showActive(window.get()));
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM ") + t.table;
        const int before = desk.count(rows);
        const int shown = window->RD->dataSource()->dataset()->recordCount();
        for (Qt::Key key : {Qt::Key_Insert, Qt::Key_F6})
            QVERIFY(pressAndAnswer(*window, key, t, "cancel").first.isValid());
        QCOMPARE(desk.count(rows), before);
        QCOMPARE(window->RD->dataSource()->dataset()->recordCount(), shown);
    }

    void anotherWorkstationTookTheProposedKey_data()
    {
        addEngineColumn();
        QTest::addColumn<Book>("book");
        for (Engine engine : engines()) {
            newEngineRow(engine, "reasons") << Book::Otv;
            newEngineRow(engine, "workplaces (reopened after each post)") << Book::Rab;
        }
    }

    // While the dialog is open another workstation writes a row under the key the window
    // proposed. The post takes the next free key, the window lands on its own row and the other
    // row is intact.
    void anotherWorkstationTookTheProposedKey()
    {
        QFETCH(Engine, engine);
        QFETCH(Book, book);
        const BookTable t = tableOf(book);
        BooksDesk desk(engine);
        auto window = openBook(book);
        QVERIFY(showActive(window.get()));
        data::Dataset& D = *window->RD->dataSource()->dataset();
        int proposed = -1;
        ModalWatcher dialog([&](QWidget* rd) {
            proposed = D.value(t.key).toInt();
            desk.db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (%5, 'ЧУЖАЯ', -1)")
                             .arg(t.table, t.key, t.name, t.parent)
                             .arg(proposed));
            QLineEdit* name = editorOf(rd, book == Book::Rab ? QStringLiteral("RABEDIT")
                                                             : QStringLiteral("OTVNAMEEDIT"));
            QVERIFY(name);
            name->setFocus();
            typeText(name, QStringLiteral("СВОЯ"));
            clickButton(rd, "ok");
        });
        QTest::keyClick(window->TL, Qt::Key_Insert);
        QVERIFY(dialog.fired());
        const auto nameOf = [&](int key) {
            return desk.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                   .arg(t.name, t.table, t.key)
                                   .arg(key))
                .toString();
        };
        QCOMPARE(nameOf(proposed), QStringLiteral("ЧУЖАЯ"));
        QCOMPARE(nameOf(proposed + 1), QStringLiteral("СВОЯ"));
        QCOMPARE(D.value(t.key).toInt(), proposed + 1);
        QCOMPARE(D.value(t.name).toString(), QStringLiteral("СВОЯ"));
        QCOMPARE(window->TL->focusedKey().value_or(-100), qint64(proposed + 1));
    }

    void dropsMoveAndCopy_data() { addEngineRows(); }

    // A move changes the parent only; a drop onto the dragged node's own descendant is refused;
    // a Ctrl-copy of a three-level subtree copies it whole under keys taken from the table,
    // each child under its parent's copy, even when another workstation took a proposed key,
    // and the book is reopened once at the end, not after every post.
    void dropsMoveAndCopy()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine, {QStringLiteral("INSERT INTO SPRRAB (SPRRAB_ID, SPRRAB_NAME, "
                                               "PARENT, ORGTYPE_ID) VALUES (4, 'ЯСЛИ', 2, 1)")});
        refbooks::TfmRab window;
        QVERIFY(showActive(&window));
        ui::DbTreeList& tl = *window.TL;
        const auto parentOf = [&](int key) {
            return desk.scalar(QStringLiteral("SELECT PARENT FROM SPRRAB WHERE SPRRAB_ID = %1")
                                   .arg(key))
                .toInt();
        };
        const QString all = QStringLiteral("SELECT COUNT(*) FROM SPRRAB");
        const int before = desk.count(all);

        QVERIFY(tl.dropNodes({11}, 1, ui::DbTreeList::DropPlace::Onto, false));
        QCOMPARE(parentOf(11), 1);
        QCOMPARE(desk.count(all), before);

        QVERIFY(!tl.dropNodes({1}, 4, ui::DbTreeList::DropPlace::Onto, false));
        QCOMPARE(parentOf(1), -1);

        // The other workstation takes the key the second copy would be proposed.
        desk.db.exec(QStringLiteral("INSERT INTO SPRRAB (SPRRAB_ID, SPRRAB_NAME, PARENT) VALUES "
                                    "(23, 'ЧУЖАЯ', -1)"));
        QSignalSpy reads(&desk.dm.taMestorab, &data::Dataset::datasetChanged);
        // Node 1 with its subtree (2 with 4, 3 and now 11), and node 2 again: it goes along.
        QVERIFY(tl.dropNodes({1, 2}, 20, ui::DbTreeList::DropPlace::Onto, true));
        QVERIFY2(reads.count() <= 2, qPrintable(QString::number(reads.count())));
        QCOMPARE(desk.count(all), before + 1 + 5);
        QCOMPARE(desk.scalar(QStringLiteral("SELECT SPRRAB_NAME FROM SPRRAB WHERE SPRRAB_ID = 23"))
                     .toString(),
                 QStringLiteral("ЧУЖАЯ"));
        const auto copyOf = [&](const char* name, int parent) {
            return desk
                .scalar(QStringLiteral("SELECT SPRRAB_ID FROM SPRRAB WHERE SPRRAB_NAME = '%1' "
                                       "AND PARENT = %2")
                            .arg(QString::fromUtf8(name))
                            .arg(parent))
                .toInt();
        };
        const int garden = copyOf("ДЕТСКИЙ САД №5", 20);
        QCOMPARE(garden, 24); // 22 and 23 were taken when it was written
        const int young = copyOf("МЛАДШАЯ ГРУППА", garden);
        QVERIFY(young > 0);
        QVERIFY(copyOf("ЯСЛИ", young) > 0);
        QVERIFY(copyOf("СТАРШАЯ ГРУППА", garden) > 0);
        QVERIFY(copyOf("1А КЛАСС", garden) > 0);
        // The originals stay where they were.
        QCOMPARE(parentOf(1), -1);
        QCOMPARE(parentOf(4), 2);
    }

    void protectedDistricts_data() { addEngineRows(); }

    // The program's own districts are refused after the question; a district the user added
    // (keyed next to them, far below 10000) is deleted while nothing uses it, one that an
    // organization names is not.
    void protectedDistricts()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine, {QStringLiteral("INSERT INTO SPRRN (RN_ID, RN_NAME, PARENT) VALUES "
                                               "(6, 'НАЗВАН', 1), (7, 'СВОЙ', 1)"),
                                QStringLiteral("UPDATE SPRORG SET RN_ID = 6 WHERE ORG_ID = 5")});
        MessageRecorder recorder;
        recorder.answer({true, true, true});
        refbooks::TfmAdm window;
        QVERIFY(showActive(&window));
        const QString left = QStringLiteral("SELECT COUNT(*) FROM SPRRN WHERE RN_ID = %1");
        for (int key : {5, 6, 7}) {
            focusNode(window, key);
            QTest::keyClick(window.TL, Qt::Key_Delete, Qt::ControlModifier);
        }
        QCOMPARE(desk.count(left.arg(5)), 1);
        QCOMPARE(desk.count(left.arg(6)), 1);
        QCOMPARE(desk.count(left.arg(7)), 0);
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("Удалить запись?"),
                               QStringLiteral("Данный район не может быть удален!!!"),
                               QStringLiteral("Удалить запись?"),
                               QStringLiteral("Запись нельзя удалить: район указан у 1 "
                                              "организации."),
                               QStringLiteral("Удалить запись?")}));
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }

    void highlightIsTheNewRow_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("focus");
        for (const auto& [name, book, focus] :
             {std::tuple {"districts", Book::Adm, 2}, {"reasons", Book::Otv, 1},
              {"workplaces", Book::Rab, 10}}) {
            QTest::addRow("%s, Ins", name) << book << int(Qt::Key_Insert) << focus;
            QTest::addRow("%s, F6", name) << book << int(Qt::Key_F6) << focus;
        }
    }

    // After a new row is entered the highlight marks it alone, the row the commands act on:
    // Ctrl+Del then deletes that new row and nothing else.
    void highlightIsTheNewRow()
    {
        QFETCH(Book, book);
        QFETCH(int, key);
        QFETCH(int, focus);
        const BookTable t = tableOf(book);
        BooksDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        recorder.answer({true});
        auto window = openBook(book);
        QVERIFY(showActive(window.get()));
        focusNode(*window, focus);
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM ") + t.table;
        const int before = desk.count(rows);
        const QVariant newKey = pressAndAnswer(*window, Qt::Key(key), t, "ok").first;
        QVERIFY(newKey.isValid());
        QCOMPARE(desk.count(rows), before + 1);
        QCOMPARE(window->TL->focusedKey().value_or(-100), newKey.toLongLong());
        QCOMPARE(window->TL->selectedKeys(), QList<qint64> {newKey.toLongLong()});

        QVERIFY(showActive(window.get())); // back from the record dialog
        QTest::keyClick(window->TL, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(desk.count(rows), before);
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                .arg(t.table, t.key)
                                .arg(newKey.toInt())),
                 0);
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Удалить запись?")});
    }

    // F7 expands every node at every depth, F8 collapses them; the state images follow.
    void expandAndCollapseAll()
    {
        BooksDesk desk(Engine::Sqlite);
        refbooks::TfmAdm window;
        QVERIFY(showActive(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Административно-территориальное деление"));
        QTest::keyClick(window.TL, Qt::Key_F7);
        for (int key : {1, 2})
            QCOMPARE(window.TL->stateIndex(key), 1);
        QTest::keyClick(window.TL, Qt::Key_F8);
        for (int key : {1, 2})
            QCOMPARE(window.TL->stateIndex(key), 0);
        QTest::keyClick(window.TL, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // The workplace book's choose item never becomes enabled.
    void workplaceChooseStaysDisabled()
    {
        BooksDesk desk(Engine::Sqlite);
        refbooks::TfmRab window;
        QVERIFY(showActive(&window));
        QCOMPARE(window.VybBtn->caption(), QStringLiteral("Выбор из справочника"));
        QVERIFY(!window.VybBtn->isEnabled());
        focusNode(window, 10);
        QVERIFY(!window.VybBtn->isEnabled());
    }
};

TAVUN_TEST(TreeBooksTest);
#include "TreeBooksTest.moc"
