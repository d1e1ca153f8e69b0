// The risk groups of the open card: the book's groups above 0 in the book's order with the
// person's present ones checked; OK replaces the person's rows in one transaction, Отмена
// writes nothing, and a refused insert leaves the rows as they were.
#include "CardFixture.h"

#include "forms/WindowRegistry.h"
#include "register/TfmVybgrr.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "ui/editors/CheckListBox.h"

#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;


namespace {

// Opens the risk groups of the person, sets the marks (group codes checked) and presses the
// button; returns the marks the dialog showed.
QList<int> setRiskGroups(CardStation& s, int id, const QList<int>& marks, bool ok,
                         QStringList* names = nullptr)
{
    s.editPerson(id);
    QList<int> shown;
    ModalWatcher dialog([&](QWidget* d) {
        auto* groups = static_cast<reg::TfmVybgrr*>(d);
        for (int item = 0; item < groups->CLB->count(); ++item) {
            const int code = groups->VT.at(item);
            if (groups->CLB->isChecked(item))
                shown << code;
            if (names)
                *names << groups->CLB->item(item)->text();
            groups->CLB->setChecked(item, marks.contains(code));
        }
        (ok ? groups->BitBtn1 : groups->BitBtn2)->click();
    });
    app::openWindow(app::windows::TfmVybgrr, nullptr);
    if (!dialog.fired())
        qWarning("the risk groups did not open");
    s.dm.quPeople.cancel();
    return shown;
}

} // namespace

class CardRiskGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okReplacesTheGroups_data()
    {
        addEngineColumn();
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("after");
        for (Engine engine : engines()) {
            newEngineRow(engine, "add and remove")
                << QList<int> {2} << QList<int> {1, 3} << true << QList<int> {2}
                << QList<int> {1, 3};
            newEngineRow(engine, "nothing checked")
                << QList<int> {1, 2} << QList<int> {} << true << QList<int> {1, 2}
                << QList<int> {};
            newEngineRow(engine, "codes not offered dropped by OK")
                << QList<int> {0, 4, 99} << QList<int> {4} << true << QList<int> {4}
                << QList<int> {4};
            newEngineRow(engine, "Отмена keeps everything")
                << QList<int> {0, 4, 99} << QList<int> {1} << false << QList<int> {4}
                << QList<int> {0, 4, 99};
        }
    }

    void okReplacesTheGroups()
    {
        QFETCH(Engine, engine);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, marks);
        QFETCH(bool, ok);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, after);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1, before);
        const int other = s.addPerson(QStringLiteral("ПЕТРОВ"), 2, 2, {1, 2});
        QStringList names;
        QCOMPARE(setRiskGroups(s, id, marks, ok, &names), shown);
        QCOMPARE(s.riskGroups(id), after);
        QCOMPARE(s.riskGroups(other), QList<int>({1, 2}));
        QCOMPARE(names,
                 QStringList({"МЕДИЦИНСКИЕ РАБОТНИКИ", "РАБОТНИКИ ОБРАЗОВАНИЯ",
                              "ХРОНИЧЕСКИЕ ЗАБОЛЕВАНИЯ", "КОНТАКТНЫЕ В ОЧАГЕ", "ПРИЗЫВНИКИ"}));
        QVERIFY(recorder.messages().isEmpty());
    }

    void refusedInsertLeavesTheRows_data() { addEngineRows(); }

    // The insert of the second checked group is refused: the server's message is shown and the
    // person's rows stay as they were, the deleted ones included.
    void refusedInsertLeavesTheRows()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1, {2, 5});
        s.blockWrites(QStringLiteral("GRISK"), QStringLiteral("INSERT"),
                      QStringLiteral("GRR_CODE"));
        s.block(3);
        setRiskGroups(s, id, {1, 3}, true);
        QCOMPARE(s.riskGroups(id), QList<int>({2, 5}));
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(recorder.texts().first().contains(QStringLiteral("запись заблокирована")));
    }
};

TAVUN_TEST(CardRiskGroupsTest);

#include "CardRiskGroupsTest.moc"
