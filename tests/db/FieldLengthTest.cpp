// A text longer than its field is refused on both engines with the same message naming the
// field: PostgreSQL would refuse it on saving and SQLite keep it, so a name saved in the local
// edition would later stop its copy to the server.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"

using namespace tavun;
using namespace tavun::test;

class FieldLengthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textLongerThanItsFieldIsRefused_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        const QString eighty(80, QChar(u'Ж'));
        for (Engine e : engines()) {
            newEngineRow(e, "the field's size") << eighty << true;
            // A character beyond the basic plane is one character, as the engines count it.
            newEngineRow(e, "with a character of two units")
                << eighty.left(79) + QString::fromUcs4(U"\U0001D11E", 1) << true;
            newEngineRow(e, "one character more") << eighty + QStringLiteral("Ж") << false;
            newEngineRow(e, "a hundred thousand characters")
                << QString(100000, QChar(u'Ж')) << false;
        }
    }
    void textLongerThanItsFieldIsRefused()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, text);
        QFETCH(bool, kept);
        TavunDb t(engine);
        data::Connection connection(t.scratch().params());
        data::Query people(&connection);
        people.sql().setLines({QStringLiteral("select ID, FIO from PEOPLE")});
        people.declareFields(
            {{QStringLiteral("ID"), data::FieldType::Integer},
             {QStringLiteral("FIO"), data::FieldType::Text, 80, QStringLiteral("Ф.И.О.")}});
        people.open();
        people.insert();
        data::Field& fio = people.field(QStringLiteral("FIO"));
        QString message;
        try {
            fio.setValue(text);
        } catch (const data::DataError& e) {
            message = e.message();
        }
        if (kept) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(fio.asString(), text);
        } else {
            QCOMPARE(message, QStringLiteral("Значение поля «Ф.И.О.» длиннее 80 знаков"));
            QVERIFY(fio.isNull());
        }
    }
};

TAVUN_TEST(FieldLengthTest);
#include "FieldLengthTest.moc"
