// The locate, filter, incremental-search and memo dialogs over a real dataset.
#include "CardTables.h"
#include "support/ui/WidgetTestUtil.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/FilterDialogWindow.h"
#include "ui/dialogs/LocateDialog.h"
#include "ui/dialogs/MemoDialog.h"
#include "ui/dialogs/SearchDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;
using ui::FilterCriterion;

namespace {

// CARDS_T with a few more people for the searches.
struct People : CardTables
{
    // Three rows are added to the two from CardTables before the dataset opens, so the open
    // dataset holds five records in the order given by the comment below.
    People()
    {
        scratch.exec(
            QStringLiteral("INSERT INTO CARDS_T (FIO, STREET, FLAG) VALUES "
                           "('ИВАНОВА', 10, 1), ('сидоров', 30, 0), ('ПЕТРОВСКИЙ', 20, 1)"));
        cards.open(); // ИВАНОВ, ПЕТРОВ, ИВАНОВА, сидоров, ПЕТРОВСКИЙ
    }

    // Reads FIO from every record the dataset currently holds, so the result of a filter shows up
    // as the names that are left.
    QStringList names()
    {
        QStringList out;
        for (int row = 0; row < cards.recordCount(); ++row)
            out << cards.valueAt(row, cards.field(QStringLiteral("FIO")).index()).toString();
        return out;
    }
};

// Builds a criterion that matches text on one field. By default it matches from the start and
// ignores case.
FilterCriterion byValue(const char* field, const QString& text,
                        data::MatchKind kind = data::MatchKind::FromStart,
                        bool caseSensitive = false)
{
    FilterCriterion c;
    c.field = QString::fromLatin1(field);
    c.value = text;
    c.kind = kind;
    c.caseSensitive = caseSensitive;
    return c;
}

// Builds a criterion for a range of values. An empty bound leaves that end open, as the open-ended
// row below does with "" to "10".
FilterCriterion byRange(const char* field, const QString& from, const QString& to)
{
    FilterCriterion c;
    c.field = QString::fromLatin1(field);
    c.byRange = true;
    c.rangeFrom = from;
    c.rangeTo = to;
    return c;
}

// People with the filter dialog a window over them has.
struct FilteredPeople : People
{
    // The filter dialog is tied to the cards source as soon as it is built, so each test only has
    // to set criteria and apply them.
    FilteredPeople() { filter.setDataSource(&dsCards); }

    // Declared before filter, so owner already exists when filter is built with it as its owner.
    QWidget owner;
    ui::FilterDialog filter {&owner};
};

// Fills in a range from the given value on the field in the open filter window, as the user
// would, and presses OK.
void submitRangeFrom(ui::FilterDialogWindow* window, const QString& field, const QString& from)
{
    window->selectField(field);
    window->findChild<QRadioButton*>(QStringLiteral("byRange"))->setChecked(true);
    auto* fromEdit = window->findChild<QLineEdit*>(QStringLiteral("rangeFrom"));
    fromEdit->setText(from);
    // setText does not emit textEdited, so the signal is emitted by hand to mimic typing.
    Q_EMIT fromEdit->textEdited(fromEdit->text());
    window->findChild<QPushButton*>(QStringLiteral("ok"))->click();
}

} // namespace

class SearchDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void locateFindsFirstAndNext()
    {
        People t;
        MessageRecorder recorder;
        QWidget owner;
        ui::LocateDialog locate(&owner);
        locate.setDataSource(&t.dsCards);
        locate.fieldName = QStringLiteral("FIO");
        locate.value = QStringLiteral("иван");
        // "иван" ignores case and matches from the start. It finds ИВАНОВ at record 0, then
        // ИВАНОВА at record 2.
        QVERIFY(locate.findFirst());
        QCOMPARE(t.cards.recNo(), 0);
        QVERIFY(locate.findNext());
        QCOMPARE(t.cards.recNo(), 2);
        // When findNext has no further match, it stays on the current record and shows "Нет больше
        // совпадений".
        QVERIFY(!locate.findNext());
        QCOMPARE(t.cards.recNo(), 2);
        locate.caseSensitive = true;
        // With case sensitivity on, the lower-case value matches no name, which shows "Совпадений
        // не найдено".
        QVERIFY(!locate.findFirst());
        locate.caseSensitive = false;
        locate.matchKind = data::MatchKind::Exact;
        locate.value = QStringLiteral("Сидоров");
        // An exact match that ignores case finds сидоров at record 3 from the value "Сидоров".
        QVERIFY(locate.findFirst());
        QCOMPARE(t.cards.recNo(), 3);
        locate.fieldName = QStringLiteral("STREET");
        locate.value = QStringLiteral("10");
        // A numeric field is searched by its text. ИВАНОВА is the first record with STREET 10, at
        // record 2.
        QVERIFY(locate.findFirst());
        QCOMPARE(t.cards.recNo(), 2);
        // Each of the two failed searches above left one box, in the order they happened.
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("Нет больше совпадений"),
                               QStringLiteral("Совпадений не найдено")}));
    }

    void locateDialogUsesWhatTheUserEntered()
    {
        People t;
        QWidget owner;
        ui::LocateDialog locate(&owner);
        locate.setDataSource(&t.dsCards);
        QStringList offered;
        ModalWatcher watcher([&](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Поиск"));
            auto* fields = modal->findChild<QComboBox*>(QStringLiteral("field"));
            for (int i = 0; i < fields->count(); ++i)
                offered << fields->itemText(i);
            fields->setCurrentText(QStringLiteral("FIO"));
            modal->findChild<QRadioButton*>(QStringLiteral("anywhere"))->setChecked(true);
            // "ОВСК" matched anywhere in the name fits only ПЕТРОВСКИЙ, which is record 4.
            modal->findChild<QLineEdit*>(QStringLiteral("value"))->setText(QStringLiteral("ОВСК"));
            QVERIFY(modal->findChild<QPushButton*>(QStringLiteral("findNext"))->isDefault());
            modal->findChild<QPushButton*>(QStringLiteral("findNext"))->click();
        });
        QVERIFY(locate.execute());
        QVERIFY(watcher.fired());
        // The field list offers every field of CARDS_T, sorted by name.
        QCOMPARE(offered, (QStringList {"DATAR", "FIO", "FLAG", "ID", "NOTE", "STREET"}));
        QCOMPARE(t.cards.recNo(), 4);
    }

    void filterSetsTheDatasetsOwnFilter_data()
    {
        QTest::addColumn<QList<FilterCriterion>>("criteria");
        QTest::addColumn<bool>("nonMatching");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("from the start, any case")
            << QList<FilterCriterion> {byValue("FIO", "петров")} << false
            << QStringList {"ПЕТРОВ", "ПЕТРОВСКИЙ"};
        QTest::newRow("exact") << QList<FilterCriterion> {byValue("FIO", "ПЕТРОВ",
                                                                  data::MatchKind::Exact)}
                               << false << QStringList {"ПЕТРОВ"};
        QTest::newRow("anywhere with case")
            << QList<FilterCriterion> {byValue("FIO", "ОВ", data::MatchKind::Anywhere, true)}
            << false << QStringList {"ИВАНОВ", "ПЕТРОВ", "ИВАНОВА", "ПЕТРОВСКИЙ"};
        // The value holds two alternatives joined by "or". Each one is matched from the start and
        // ignores case.
        QTest::newRow("or") << QList<FilterCriterion> {byValue("FIO", "сид or ИВАНОВА")} << false
                            << QStringList {"ИВАНОВА", "сидоров"};
        // The leading % lets "СКИ" follow any beginning, and only ПЕТРОВСКИЙ fits.
        QTest::newRow("wildcard") << QList<FilterCriterion> {byValue("FIO", "%СКИ")} << false
                                  << QStringList {"ПЕТРОВСКИЙ"};
        // The word "null" matches rows that have no NOTE. ПЕТРОВ is the only row left out, so it
        // is the only one with a note.
        QTest::newRow("null") << QList<FilterCriterion> {byValue("NOTE", "null")} << false
                              << QStringList {"ИВАНОВ", "ИВАНОВА", "сидоров", "ПЕТРОВСКИЙ"};
        // Both bounds are inclusive. сидоров at 30 and ПЕТРОВСКИЙ at 20 fall inside the range,
        // while ИВАНОВА at 10 falls below it.
        QTest::newRow("range of numbers")
            << QList<FilterCriterion> {byRange("STREET", "15", "30")} << false
            << QStringList {"ИВАНОВ", "сидоров", "ПЕТРОВСКИЙ"};
        QTest::newRow("open-ended range") << QList<FilterCriterion> {byRange("STREET", "", "10")}
                                          << false << QStringList {"ИВАНОВА"};
        // Both criteria must hold: the name begins with ИВАН and FLAG is 1.
        QTest::newRow("two fields")
            << QList<FilterCriterion> {byValue("FIO", "ИВАН"), byValue("FLAG", "1")} << false
            << QStringList {"ИВАНОВ", "ИВАНОВА"};
        // nonMatching turns the criteria around, keeping only the rows they reject.
        QTest::newRow("rows not matching")
            << QList<FilterCriterion> {byValue("FIO", "ИВАН")} << true
            << QStringList {"ПЕТРОВ", "сидоров", "ПЕТРОВСКИЙ"};
    }

    void filterSetsTheDatasetsOwnFilter()
    {
        QFETCH(QList<FilterCriterion>, criteria);
        QFETCH(bool, nonMatching);
        QFETCH(QStringList, names);
        FilteredPeople t;
        // The query text is saved first, so the check below can show that the filter works on the
        // dataset without rewriting its SQL.
        const QString sql = t.cards.sql().text();
        t.filter.setCriteria(criteria);
        t.filter.nonMatching = nonMatching;
        t.filter.apply();
        QCOMPARE(t.names(), names);
        QCOMPARE(t.cards.sql().text(), sql); // the query is never changed
    }

    void filterDialogRoundTrip()
    {
        FilteredPeople t;
        MessageRecorder recorder;

        // OK without any criterion and without a filter asks for criteria and stays open.
        ModalWatcher empty([&](QWidget* modal) {
            auto* window = static_cast<ui::FilterDialogWindow*>(modal);
            QCOMPARE(window->windowTitle(), QStringLiteral("Установка/Снятие фильтра"));
            // With no criteria set, the summary shows the single entry "НЕТ".
            QCOMPARE(window->summary(), QStringList {QStringLiteral("НЕТ")});
            window->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            QVERIFY(window->isVisible());
            // After the refused OK the window is still open, so a range of STREET from 20 is
            // entered. That drops ИВАНОВА, whose STREET is 10.
            submitRangeFrom(window, QStringLiteral("STREET"), QStringLiteral("20"));
        });
        QVERIFY(t.filter.execute());
        // The refused OK produced exactly one box.
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Введите критерии для поиска")});
        QCOMPARE(t.names(), (QStringList {"ИВАНОВ", "ПЕТРОВ", "сидоров", "ПЕТРОВСКИЙ"}));

        // Отмена after a change keeps the filter as it was; the criteria are shown again.
        ModalWatcher cancelled([&](QWidget* modal) {
            auto* window = static_cast<ui::FilterDialogWindow*>(modal);
            QCOMPARE(window->criteria().size(), 1);
            // newSearch clears the window's criteria, but Отмена throws that change away, so the
            // four filtered rows stay.
            window->newSearch();
            window->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        });
        QVERIFY(!t.filter.execute());
        QCOMPARE(t.cards.recordCount(), 4);

        // "Новый поиск" and OK take the filter off.
        ModalWatcher cleared([&](QWidget* modal) {
            auto* window = static_cast<ui::FilterDialogWindow*>(modal);
            window->newSearch();
            window->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
        QVERIFY(t.filter.execute());
        // All five rows come back once the filter is taken off.
        QCOMPARE(t.cards.recordCount(), 5);
    }

    void badRangeIsRefusedAndKeepsTheFilter()
    {
        FilteredPeople t;
        MessageRecorder recorder;
        ModalWatcher watcher([&](QWidget* modal) {
            auto* window = static_cast<ui::FilterDialogWindow*>(modal);
            // "31.02.80" is no real date, so the DATAR range is refused with a box and the window
            // stays open.
            submitRangeFrom(window, QStringLiteral("DATAR"), QStringLiteral("31.02.80"));
            QVERIFY(window->isVisible());
            window->reject();
        });
        QVERIFY(!t.filter.execute());
        QCOMPARE(recorder.messages().size(), 1);
        // After the window is rejected, the dataset has no filter and the dialog has no criteria.
        QVERIFY(!t.cards.filter());
        QVERIFY(t.filter.criteria().isEmpty());
    }

    void incrementalSearchFollowsTheTypedText_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("row");
        // The search starts on row 1, ПЕТРОВ. Typing "С" finds сидоров at row 3 without regard to
        // case. OK stays on row 3, while Отмена returns to row 1.
        QTest::newRow("OK stays on the row found") << true << 3;
        QTest::newRow("Отмена goes back") << false << 1;
    }

    void incrementalSearchFollowsTheTypedText()
    {
        QFETCH(bool, ok);
        QFETCH(int, row);
        People t;
        t.cards.setRecNo(1);
        QWidget owner;
        ui::SearchDialog search(&owner);
        search.setDataSource(&t.dsCards);
        search.fieldName = QStringLiteral("FIO");
        QString status;
        ModalWatcher watcher([&](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Пошаговый поиск"));
            auto* text = modal->findChild<QLineEdit*>(QStringLiteral("text"));
            typeText(text, QStringLiteral("С"));
            QCOMPARE(t.cards.recNo(), 3);
            status = modal->findChild<QLabel*>(QStringLiteral("status"))->text();
            typeText(text, QStringLiteral("Я")); // nothing begins with "СЯ": stays
            QCOMPARE(t.cards.recNo(), 3);
            modal->findChild<QPushButton*>(ok ? QStringLiteral("ok") : QStringLiteral("cancel"))
                ->click();
        });
        QCOMPARE(search.execute(), ok);
        QVERIFY(watcher.fired());
        // The status counts from one, so record number 3 shows as "Запись #4 из 5".
        QCOMPARE(status, QStringLiteral("Запись #4 из 5"));
        QCOMPARE(t.cards.recNo(), row);
    }

    void memoDialogAsksBeforeDroppingChanges()
    {
        People t;
        MessageRecorder recorder;
        // The answers are used in order: No to the first close and Yes to the second.
        recorder.answer({false, true});
        QWidget owner;
        ui::MemoDialog memo(&owner);
        memo.setDataSource(&t.dsCards);
        memo.setDataField(QStringLiteral("NOTE"));
        ModalWatcher watcher([&](QWidget* modal) {
            modal->findChild<QPlainTextEdit*>(QStringLiteral("text"))
                ->setPlainText(QStringLiteral("текст"));
            modal->close(); // No: stays open
            QVERIFY(modal->isVisible());
            modal->close(); // Yes: changes dropped
        });
        // Dropping the change makes execute() return false and leaves the dataset in browse state.
        QVERIFY(!memo.execute());
        QCOMPARE(
            recorder.texts(),
            QStringList(
                2, QStringLiteral("Были сделаны изменения! Вы уверены, что хотите их отменить?")));
        QCOMPARE(t.cards.state(), data::DatasetState::Browse);

        ModalWatcher ok([&](QWidget* modal) {
            modal->findChild<QPlainTextEdit*>(QStringLiteral("text"))
                ->setPlainText(QStringLiteral("текст"));
            modal->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
        QVERIFY(memo.execute());
        // OK writes the edited text into NOTE of the current record.
        QCOMPARE(t.cards.field(QStringLiteral("NOTE")).asString(), QStringLiteral("текст"));
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }
};

TAVUN_TEST(SearchDialogsTest);
#include "SearchDialogsTest.moc"
