// The record-view dialog: OK posts only a changed record, Отмена and the close box cancel, the
// editors the dataset names, and its two warnings.
#include "CardTables.h"
#include "support/ui/WidgetTestUtil.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

class RecordViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingDecidesTheRecordsFate_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("start"); // edit or insert
        QTest::addColumn<QString>("typed"); // into FIO; empty: nothing typed
        QTest::addColumn<QString>("close"); // ok, cancel or closeBox
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("rows");
        for (Engine e : engines()) {
            newEngineRow(e, "OK posts a changed record") << "edit"
                                                         << "СИДОРОВ"
                                                         << "ok" << 1 << "СИДОРОВ" << 2;
            newEngineRow(e, "OK only releases an unchanged record") << "edit"
                                                                    << ""
                                                                    << "ok" << 0 << "ИВАНОВ" << 2;
            newEngineRow(e, "Отмена cancels the change") << "edit"
                                                         << "СИДОРОВ"
                                                         << "cancel" << 0 << "ИВАНОВ" << 2;
            newEngineRow(e, "the close box cancels the change") << "edit"
                                                                << "СИДОРОВ"
                                                                << "closeBox" << 0 << "ИВАНОВ" << 2;
            newEngineRow(e, "OK posts a new record") << "insert"
                                                     << "НОВИКОВ"
                                                     << "ok" << 1 << "ИВАНОВ" << 3;
            newEngineRow(e, "Отмена drops a new record") << "insert"
                                                         << "НОВИКОВ"
                                                         << "cancel" << 0 << "ИВАНОВ" << 2;
        }
    }

    void closingDecidesTheRecordsFate()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, close);
        QFETCH(int, posts);
        QFETCH(QString, storedName);
        QFETCH(int, rows);
        CardTables t(engine);
        t.cards.open();
        int posted = 0;
        t.cards.afterPost = [&](data::Dataset&) { ++posted; };
        start == QLatin1String("edit") ? t.cards.edit() : t.cards.insert();

        QWidget owner;
        ui::RecordViewDialog view(&owner);
        view.setDataSource(&t.dsCards);
        view.setCaption(QStringLiteral("Изменение записи"));
        QString caption;
        ModalWatcher watcher([&](QWidget* modal) {
            caption = modal->windowTitle();
            auto* fio = modal->findChild<ui::DBEdit*>(QStringLiteral("FIO"));
            QVERIFY(fio);
            if (!typed.isEmpty()) {
                fio->setFocus();
                fio->selectAll();
                typeText(fio, typed);
            }
            if (close == QLatin1String("ok"))
                modal->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            else if (close == QLatin1String("cancel"))
                modal->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
            else
                modal->close();
        });
        const bool accepted = view.execute();
        QVERIFY(watcher.fired());
        QCOMPARE(accepted, close == QLatin1String("ok"));
        QCOMPARE(caption, QStringLiteral("Изменение записи"));
        QCOMPARE(t.cards.state(), data::DatasetState::Browse);
        QCOMPARE(posted, posts);
        QCOMPARE(t.scalar(QStringLiteral("SELECT FIO FROM CARDS_T WHERE ID = 1")).toString(),
                 storedName);
        QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM CARDS_T")).toInt(), rows);
    }

    void warnsWithoutDataSourceOrOpenDataset()
    {
        CardTables t;
        MessageRecorder recorder;
        QWidget owner;
        ui::RecordViewDialog view(&owner);
        QVERIFY(!view.execute());
        view.setDataSource(&t.dsCards);
        QVERIFY(!view.execute());
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("DataSource or DataSource.DataSet not defined."),
                               QStringLiteral("DataSet must be active.")}));
    }

    void editorsNamedByTheDataset()
    {
        CardTables t;
        t.cards.open();
        // The window's hidden upper-case edit named for FIO, lent to the dialog.
        QWidget owner;
        auto* fioEdit = new ui::DBEdit(&owner);
        fioEdit->setObjectName(QStringLiteral("FIOEDIT"));
        fioEdit->setUpperCase(true);
        fioEdit->setDataSource(&t.dsCards);
        fioEdit->setDataField(QStringLiteral("FIO"));
        fioEdit->hide();
        t.cards.field(QStringLiteral("FIO"))
            .setEditor(data::RecordViewEditor::control(QStringLiteral("FIOEDIT")));

        ui::RecordViewDialog view(&owner);
        view.setDataSource(&t.dsCards);
        view.setFields({{QStringLiteral("ID"), 10, QString(), true},
                        {QStringLiteral("FIO"), 40, QStringLiteral("Фамилия"), false},
                        {QStringLiteral("FLAG"), 5, QString(), false}});
        ModalWatcher watcher([&](QWidget* modal) {
            QCOMPARE(fioEdit->window(), modal);
            QVERIFY(fioEdit->isVisible());
            fioEdit->setFocus();
            fioEdit->selectAll();
            typeText(fioEdit, QStringLiteral("сидоров"));
            auto* flag = modal->findChild<ui::DBCheckBox*>(QStringLiteral("FLAG"));
            QVERIFY(flag && flag->isChecked());
            flag->click();
            auto* id = modal->findChild<ui::DBEdit*>(QStringLiteral("ID"));
            QVERIFY(id && id->isReadOnly());
            QVERIFY(!modal->findChild<QWidget*>(QStringLiteral("NOTE"))); // not in the list
            modal->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
        QVERIFY(view.execute());
        QVERIFY(watcher.fired());
        QCOMPARE(fioEdit->parentWidget(), &owner);
        QVERIFY(fioEdit->isHidden());
        QCOMPARE(t.scalar(QStringLiteral("SELECT FIO FROM CARDS_T WHERE ID = 1")).toString(),
                 QStringLiteral("СИДОРОВ"));
        QCOMPARE(t.scalar(QStringLiteral("SELECT FLAG FROM CARDS_T WHERE ID = 1")).toInt(), 0);
    }
};

TAVUN_TEST(RecordViewTest);
#include "RecordViewTest.moc"
