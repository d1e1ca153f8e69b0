// The organizations' book as a user sees it: the full names whole in the width the grid has
// free.
#include "BooksDesk.h"

#include "refbooks/TfmOrg.h"
#include "support/TestRegistry.h"
#include "ui/CharWidths.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QHeaderView>

using namespace tavun;
using namespace tavun::test;

class OrganizationsWidthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void organizationsFullNameTakesTheFreeWidth_data()
    {
        QTest::addColumn<QSize>("screen"); // empty: the size the window opens with
        QTest::newRow("own size") << QSize();
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("narrower than its columns") << QSize(500, 600);
    }

    // The full name is the last column: it reaches the grid's right edge, never narrower than
    // its own width, and shows a name of the field's whole length where the window has the room.
    void organizationsFullNameTakesTheFreeWidth()
    {
        QFETCH(QSize, screen);
        const QString longest = QStringLiteral("МУНИЦИПАЛЬНОЕ ОБЩЕОБРАЗОВАТЕЛЬНОЕ УЧРЕЖДЕНИЕ СОШ 3");
        QCOMPARE(longest.size(), 50);
        BooksDesk desk(Engine::Sqlite,
                       {QStringLiteral("INSERT INTO SPRORG (ORG_NAME, ORG_FULLNAME, ORGTYPE_ID, "
                                       "RN_ID) VALUES ('СОШ 3', '%1', 2, 4)")
                            .arg(longest)});
        refbooks::TfmOrg window;
        const QHeaderView* header = window.DBGrid1->view()->header();
        const int fullName = window.DBGrid1->columnOfField(QStringLiteral("ORG_FULLNAME"));
        // Its own width: a text column's usual one.
        const int own = ui::columnPixels(window.DBGrid1->view(), ui::MaxDefaultColumnChars,
                                         window.DBGrid1->columnCaption(fullName));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(screen.isEmpty() ? window.size() : screen);
        window.DBGrid1->expandAll();
        QCoreApplication::processEvents();

        const QWidget* rows = window.DBGrid1->view()->viewport();
        const int right = header->sectionViewportPosition(fullName) + header->sectionSize(fullName);
        const QString sizes = QStringLiteral("%1 from %2, ends at %3 of %4")
                                  .arg(header->sectionSize(fullName))
                                  .arg(own)
                                  .arg(right)
                                  .arg(rows->width());
        QVERIFY2(header->sectionSize(fullName) >= own, qPrintable(sizes));
        QVERIFY2(right >= rows->width(), qPrintable(sizes));
        if (screen.isEmpty() || screen.width() >= 1280)
            QVERIFY2(header->sectionSize(fullName)
                         >= rows->fontMetrics().horizontalAdvance(longest) + 8,
                     qPrintable(sizes));
    }
};

TAVUN_TEST(OrganizationsWidthTest);
#include "OrganizationsWidthTest.moc"
