// The personal-data dialog driven as a user would: an existing card shows its stored address,
// a new card starts with the defaults; OK posts, Отмена and Esc cancel, a refused save keeps the
// dialog open with everything typed; the settlement picker narrows the streets.
#include "CardFixture.h"

#include "forms/WindowRegistry.h"
#include "register/CardEditors.h"
#include "register/TfmPedit.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"

#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

reg::TfmPedit* pedit(QWidget* dialog)
{
    return static_cast<reg::TfmPedit*>(dialog);
}

void type(ui::DBEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
}

} // namespace

class CardEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void existingCardShowsItsAddressAndSaves_data() { addEngineRows(); }

    void existingCardShowsItsAddressAndSaves()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ ИВАН"), 1234, 77, {2});
        s.editPerson(id);
        QStringList shown;
        bool riskGroupsEnabled = false;
        ModalWatcher dialog([&](QWidget* d) {
            reg::CardEditors* card = pedit(d)->card;
            shown << d->windowTitle() << card->OBLEDIT->text() << card->RNEDIT->text()
                  << card->NASPEDIT->text() << card->NASP_SOCREDIT->text()
                  << card->STREETEDIT->text() << pedit(d)->FIOEDIT->text();
            riskGroupsEnabled = card->GRISKEDIT->isEnabled() && card->GRISKEDIT->isChecked();
            type(pedit(d)->FIOEDIT, QStringLiteral("петров петр"));
            QTest::keyClick(pedit(d)->FIOEDIT, Qt::Key_Return);
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(shown,
                 QStringList({"Ввод/корректировка личных данных", "ЮЖНОУРАЛЬСКАЯ", "СЕВЕРНЫЙ",
                              "БЕРЕЗОВКА", "с", "ЦЕНТРАЛЬНАЯ", "ИВАНОВ ИВАН"}));
        QVERIFY(riskGroupsEnabled);
        QCOMPARE(s.scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = %1").arg(id)),
                 QVariant(QStringLiteral("ПЕТРОВ ПЕТР")));
        QCOMPARE(s.dm.quPeople.state(), data::DatasetState::Browse);
        QVERIFY(recorder.messages().isEmpty());
    }

    void newCardTakesDefaultsAndCancelWritesNothing_data() { addEngineRows(); }

    // A new card: its caption, no risk groups before it has a key; Esc leaves no row, OK one
    // with the data module's defaults.
    void newCardTakesDefaultsAndCancelWritesNothing()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const auto newCard = [&] {
            s.dm.quPeople.close();
            s.dm.quPeople.param(QStringLiteral("IDP")).setInteger(-1);
            s.dm.quPeople.open();
            s.dm.quPeople.insert();
        };
        newCard();
        QString caption;
        bool riskGroups = true;
        ModalWatcher esc([&](QWidget* d) {
            caption = d->windowTitle();
            riskGroups = pedit(d)->card->GRISKEDIT->isEnabled();
            type(pedit(d)->FIOEDIT, QStringLiteral("СИДОРОВ"));
            QTest::keyClick(pedit(d)->FIOEDIT, Qt::Key_Escape);
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(esc.fired());
        QCOMPARE(caption, QStringLiteral("Новая карта пациента"));
        QVERIFY(!riskGroups);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 0);

        newCard();
        ModalWatcher ok([&](QWidget* d) {
            type(pedit(d)->FIOEDIT, QStringLiteral("СИДОРОВ"));
            pedit(d)->BitBtn1->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(ok.fired());
        QCOMPARE(s.scalar(QStringLiteral("SELECT FIO || '/' || CITY_CODE || '/' || SER || '/' || "
                                         "ORG_ID FROM PEOPLE"))
                     .toString(),
                 QStringLiteral("СИДОРОВ/74000001000/ЗЛ/1"));
        QCOMPARE(s.dm.quPeople.field(QStringLiteral("FIO")).asString(), QStringLiteral("СИДОРОВ"));
        QVERIFY(recorder.messages().isEmpty());
    }

    void refusedSaveKeepsTheDialogOpen_data() { addEngineRows(); }

    // The server refuses the save: its message is shown, the dialog stays with the typed
    // name; OK again once the server accepts saves it, and nothing is left pending.
    void refusedSaveKeepsTheDialogOpen()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        s.blockWrites(QStringLiteral("PEOPLE"), QStringLiteral("UPDATE"));
        s.block();
        s.editPerson(id);
        bool openAfterRefusal = false;
        QString typedAfterRefusal;
        ModalWatcher dialog([&](QWidget* d) {
            type(pedit(d)->FIOEDIT, QStringLiteral("ИВАНОВА"));
            pedit(d)->BitBtn1->click();
            openAfterRefusal = d->isVisible() && s.dm.quPeople.isEditing();
            typedAfterRefusal = pedit(d)->FIOEDIT->text();
            s.unblock();
            pedit(d)->BitBtn1->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QVERIFY(openAfterRefusal);
        QCOMPARE(typedAfterRefusal, QStringLiteral("ИВАНОВА"));
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(recorder.texts().first().contains(QStringLiteral("запись заблокирована")));
        QCOMPARE(s.scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = %1").arg(id)),
                 QVariant(QStringLiteral("ИВАНОВА")));
        QVERIFY(!s.dm.quPeople.hasPendingUpdates());
    }

    void settlementPickerNarrowsTheStreets_data() { addEngineRows(); }

    // Choosing the town through its district picker: the abbreviation follows at once, the
    // streets are the town's without the house row, the card keeps its street. A picker closed
    // without a choice still narrows.
    void settlementPickerNarrowsTheStreets()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        s.editPerson(id);
        QString abbreviation;
        int streets = -1;
        int streetsAfterNoChoice = -1;
        ModalWatcher dialog([&](QWidget* d) {
            reg::CardEditors* card = pedit(d)->card;
            const auto choose = [&](ui::DBLookupComboDlg* picker, const QString& code) {
                ModalWatcher pickDialog([&](QWidget* p) {
                    auto* lookup = static_cast<ui::LookupDialog*>(p);
                    lookup->setCurrentRow(picker->rowOfKey(code));
                    lookup->accept();
                });
                picker->showDialog();
                QVERIFY(pickDialog.fired());
            };
            choose(card->RNEDIT, QStringLiteral("74000001000"));
            choose(card->NASPEDIT, QStringLiteral("74000001000"));
            abbreviation = card->NASP_SOCREDIT->text();
            streets = s.dm.quStreet.recordCount();
            // Back to the stored settlement, then the picker closed without a choice.
            s.dm.quPeople.setValue(QStringLiteral("CITY_CODE"), QStringLiteral("74001000001"));
            ModalWatcher cancel([](QWidget* p) { static_cast<QDialog*>(p)->reject(); });
            card->NASPEDIT->showDialog();
            streetsAfterNoChoice = s.dm.quStreet.recordCount();
            pedit(d)->BitBtn2->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(abbreviation, QStringLiteral("г"));
        QCOMPARE(streets, 8);
        QCOMPARE(streetsAfterNoChoice, 2);
        QCOMPARE(s.scalar(QStringLiteral("SELECT STREET_ID FROM PEOPLE WHERE ID = %1").arg(id))
                     .toInt(),
                 12);
        QVERIFY(recorder.messages().isEmpty());
    }

    void riskGroupBoxOpensTheRiskGroups_data() { addEngineRows(); }

    // A press on the box never toggles it; it opens the risk groups of the card.
    void riskGroupBoxOpensTheRiskGroups()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        s.editPerson(id);
        QString opened;
        bool checked = true;
        ModalWatcher dialog([&](QWidget* d) {
            ModalWatcher groups([&](QWidget* g) {
                opened = g->windowTitle();
                static_cast<QDialog*>(g)->reject();
            });
            QTest::mouseClick(pedit(d)->card->GRISKEDIT, Qt::LeftButton);
            checked = pedit(d)->card->GRISKEDIT->isChecked();
            pedit(d)->BitBtn2->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(opened, QStringLiteral("Выбор групп риска"));
        QVERIFY(!checked);
    }
};

TAVUN_TEST(CardEditTest);

#include "CardEditTest.moc"
