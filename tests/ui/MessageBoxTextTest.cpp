// The boxes of the message service show the texts they get as typed: a stored name with markup
// stays plain text, with no bold letters and no link to click.
#include "support/TestRegistry.h"
#include "support/ui/ModalDialogs.h"
#include "ui/MessageService.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <functional>

using namespace tavun;
using namespace tavun::test;

namespace {

const QString kMarkup = QStringLiteral("<b>x</b><a href=file:///etc>y</a>");

// The text format of every label in the next box, and the box's text.
struct Seen
{
    bool fired = false;
    QString text;
    QList<Qt::TextFormat> formats;
};

Seen watchNextBox(const std::function<void()>& show)
{
    Seen seen;
    ModalWatcher watcher([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        seen.fired = true;
        seen.text = box->text() + box->informativeText();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                seen.formats << label->textFormat();
        box->reject();
    });
    show();
    return seen;
}

} // namespace

class MessageBoxTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markupIsShownAsTyped_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("error") << 1;
        QTest::newRow("question") << 2;
        QTest::newRow("confirmation") << 3;
    }
    void markupIsShownAsTyped()
    {
        QFETCH(int, kind);
        ui::MessageService::install(nullptr);
        ui::MessageService& service = ui::MessageService::instance();
        const Seen seen = watchNextBox([&] {
            switch (kind) {
            case 0: service.inform(kMarkup); break;
            case 1: service.error(kMarkup); break;
            case 2: service.ask(kMarkup); break;
            default: service.confirm(QStringLiteral("Тавун"), kMarkup, kMarkup); break;
            }
        });
        QVERIFY(seen.fired);
        QVERIFY(seen.text.contains(kMarkup));
        QVERIFY(!seen.formats.isEmpty());
        for (Qt::TextFormat format : seen.formats)
            QCOMPARE(format, Qt::PlainText);
    }
};

TAVUN_TEST(MessageBoxTextTest);
#include "MessageBoxTextTest.moc"
