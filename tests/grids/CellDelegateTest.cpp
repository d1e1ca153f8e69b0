// The grids' cell painter draws every cell exactly as the standard delegate does, pixel for
// pixel: the cells it draws itself under Fusion, and those it leaves to the standard way.
#include "support/TestRegistry.h"

#include "ui/grid/CellDelegate.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace tavun;
using ui::CellDelegate;

namespace {

// A view whose item option a cell starts from, as the view itself would give it.
struct OptionView : QTreeView
{
    // Exposes the view's protected initViewItemOption, so each case starts from the option this
    // view fills from its own style, font, palette and state, as it would before a real paint.
    QStyleOptionViewItem itemOption() const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return option;
    }
};

// Paints one cell into an image 4 pixels wider and taller than the cell, on a fixed pale fill, so
// paint that spills outside the rect shows in the comparison, and so does a cell left unpainted;
// e.g. a 180x22 cell at (2,2) gives a 184x26 image with a 2-pixel frame.
QImage drawn(const QAbstractItemDelegate& delegate, const QStyleOptionViewItem& option,
             const QModelIndex& index)
{
    // Both delegates paint into the same format and the same fill, so equal images mean equal
    // pixels and not a format conversion.
    QImage image(option.rect.size() + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 240, 200));
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// Where two pictures first differ, for the failure message.
QString firstDifference(const QImage& a, const QImage& b)
{
    // Scans row by row, so the pixel reported is the first in reading order; values are shown as 8
    // hex digits.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
    // Reached when no pixel within a's bounds differs, so the images can only differ in size.
    return QStringLiteral("sizes %1x%2 vs %3x%4")
        .arg(a.width())
        .arg(a.height())
        .arg(b.width())
        .arg(b.height());
}

using State = QStyle::StateFlag;
// An ordinary cell in an enabled, active window; rows add Selected or HasFocus to it, and the
// "disabled" row uses State_None instead.
constexpr int kActive = State::State_Enabled | State::State_Active;

} // namespace

class CellDelegateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case is added once under Fusion and once under Windows; the last column says whether
    // the cell qualifies for the delegate's short path, and under Windows the test expects that
    // path refused whatever it says.
    void drawsCellsAsTheStandardDelegate_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("gridFont"); // QFont::toString(); empty: the default
        QTest::addColumn<QVariant>("cellFont");
        QTest::addColumn<QVariant>("checkState");
        QTest::addColumn<bool>("plain"); // drawn by the short path

        // Both alignments centre vertically; the tall-cell rows use top and bottom alignment
        // instead to move the text within the cell.
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        const int right = int(Qt::AlignRight | Qt::AlignVCenter);
        const QString name = QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ");
        const QString address = QStringLiteral("г. Челябинск, ул. Ленина, д. 5, кв. 12 (Ёлкин)");
        const QSize cell(180, 22);
        // italic is set on the whole grid through QFont::toString in the "font set on the grid"
        // row; big is the item's own font in "font of the cell".
        QFont italic;
        italic.setItalic(true);
        italic.setPointSize(13);
        QFont big;
        big.setPointSize(16);
        big.setBold(true);
        // An invalid QVariant: no cell font and no check state.
        const QVariant none;
        for (const char* style : {"Fusion", "Windows"}) {
            const QString styleName = QString::fromLatin1(style);
            // Names the row "style, what" and streams the style first; the other values must
            // follow in the order the columns were added.
            auto row = [&](const char* what) -> QTestData& {
                return QTest::addRow("%s, %s", style, what) << styleName;
            };
            row("plain") << name << left << kActive << false << cell << QString() << none << none
                         << true;
            row("selected") << name << left << (kActive | State::State_Selected) << false << cell
                            << QString() << none << none << true;
            row("selected, window inactive")
                << name << left << int(State::State_Enabled | State::State_Selected) << false
                << cell << QString() << none << none << true;
            row("focused current") << name << left << (kActive | State::State_HasFocus) << false
                                   << cell << QString() << none << none << true;
            row("selected and focused")
                << name << left << (kActive | State::State_Selected | State::State_HasFocus)
                << false << cell << QString() << none << none << true;
            row("alternate row") << name << left << kActive << true << cell << QString() << none
                                 << none << true;
            row("alternate row, selected") << name << left << (kActive | State::State_Selected)
                                           << true << cell << QString() << none << none << true;
            row("disabled") << name << left << int(State::State_None) << false << cell << QString()
                            << none << none << true;
            // 120 pixels is narrower than the address, so the delegate has to elide it, left- and
            // right-aligned.
            row("elided long text") << address << left << kActive << false << QSize(120, 22)
                                    << QString() << none << none << true;
            row("elided, right-aligned") << address << right << kActive << false << QSize(120, 22)
                                         << QString() << none << none << true;
            // The cell is the text's advance in the default font plus 6 pixels, so the text sits
            // at the edge of being elided.
            row("as wide as the cell")
                << QStringLiteral("ИВАН") << left << kActive << false
                << QSize(QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("ИВАН")) + 6, 22)
                << QString() << none << none << true;
            row("right-aligned number") << QStringLiteral("1234567890") << right << kActive << false
                                        << cell << QString() << none << none << true;
            row("centred") << QStringLiteral("12.03.1987") << int(Qt::AlignCenter) << kActive
                           << false << cell << QString() << none << none << true;
            row("top-aligned, tall cell")
                << name << int(Qt::AlignLeft | Qt::AlignTop) << kActive << false << QSize(180, 40)
                << QString() << none << none << true;
            row("bottom-aligned, tall cell")
                << name << int(Qt::AlignRight | Qt::AlignBottom) << kActive << false
                << QSize(180, 40) << QString() << none << none << true;
            // 14 and 7 pixels test cells lower than a line of text; the check that text was drawn
            // skips cells of 10 pixels or less.
            row("row just lower than the line")
                << name << left << (kActive | State::State_Selected) << false << QSize(180, 14)
                << QString() << none << none << true;
            row("lower than its text") << name << left << kActive << false << QSize(180, 7)
                                       << QString() << none << none << true;
            // QString() is null, so no text is set on the item at all.
            row("empty") << QString() << left << kActive << false << cell << QString() << none
                         << none << true;
            row("empty, selected") << QString() << left << (kActive | State::State_Selected)
                                   << false << cell << QString() << none << none << true;
            row("Latin and spaces") << QStringLiteral("  Smith,  John  ") << left << kActive
                                    << false << cell << QString() << none << none << true;
            row("font set on the grid")
                << address << left << (kActive | State::State_Selected) << false << QSize(260, 26)
                << italic.toString() << none << none << true;
            row("font of the cell") << name << right << kActive << false << QSize(260, 30)
                                    << QString() << QVariant(big) << none << true;
            // Cells the short path leaves to the standard one.
            row("check box") << QString() << int(Qt::AlignCenter) << kActive << false << cell
                             << QString() << none << QVariant(int(Qt::Checked)) << false;
            // A line break and a tab are among the cells the short path leaves to the standard
            // delegate.
            row("two lines") << QStringLiteral("ИВАНОВ\nИВАН") << left << kActive << false
                             << QSize(180, 40) << QString() << none << none << false;
            row("tab") << QStringLiteral("ИВАНОВ\tИВАН") << left << kActive << false << cell
                       << QString() << none << none << false;
        }
    }

    // Builds a one-cell model and view in the row's style, then paints the cell with CellDelegate
    // and with QStyledItemDelegate and requires identical images.
    void drawsCellsAsTheStandardDelegate()
    {
        QFETCH(QString, style);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(int, state);
        QFETCH(bool, alternate);
        QFETCH(QSize, size);
        QFETCH(QString, gridFont);
        QFETCH(QVariant, cellFont);
        QFETCH(QVariant, checkState);
        QFETCH(bool, plain);

        // The style is owned here; the view, declared after it, is destroyed first, so it never
        // holds a deleted style.
        const std::unique_ptr<QStyle> look(QStyleFactory::create(style));
        QVERIFY(look);
        OptionView view;
        view.setStyle(look.get());
        if (!gridFont.isEmpty()) {
            QFont font;
            QVERIFY(font.fromString(gridFont));
            view.setFont(font);
        }
        // setItem gives the item to the model, which deletes it.
        QStandardItemModel model(1, 1);
        auto* item = new QStandardItem;
        // Rows with a null text leave the item without display text, as opposed to an empty
        // string.
        if (!text.isNull())
            item->setText(text);
        item->setTextAlignment(Qt::Alignment(alignment));
        if (cellFont.isValid())
            item->setFont(cellFont.value<QFont>());
        if (checkState.isValid()) {
            item->setCheckable(true);
            item->setCheckState(Qt::CheckState(checkState.toInt()));
        }
        model.setItem(0, 0, item);
        view.setModel(&model);
        const QModelIndex index = model.index(0, 0);

        // The rect starts at (2,2), inside the 2-pixel frame drawn() leaves around it.
        QStyleOptionViewItem option = view.itemOption();
        option.rect = QRect(QPoint(2, 2), size);
        option.state = QStyle::State(state);
        if (alternate)
            option.features |= QStyleOptionViewItem::Alternate;

        const CellDelegate cells;
        // filled goes through QStyledItemDelegate's initStyleOption, re-exported by Filler, so
        // drawsPlainly judges the text, font and check state the delegate sees while painting; the
        // unfilled option goes to both painters, each filling it itself.
        QStyleOptionViewItem filled = option;
        struct Filler : QStyledItemDelegate
        {
            using QStyledItemDelegate::initStyleOption;
        };
        Filler().initStyleOption(&filled, index);
        // Only Fusion gives an item's text the whole cell; other styles go the standard way.
        QCOMPARE(CellDelegate::drawsPlainly(filled), plain && style == QLatin1String("Fusion"));

        // Both pictures come from the same option and index, so any difference is the delegate's.
        const QImage standard = drawn(QStyledItemDelegate(), option, index);
        const QImage own = drawn(cells, option, index);
        QVERIFY2(own == standard, qPrintable(firstDifference(own, standard)));
        // With text and a cell over 10 pixels high, the standard picture must differ from the
        // blank fill, so two empty paints cannot pass as equal.
        if (!text.isEmpty() && size.height() > 10) {
            QImage blank(standard.size(), standard.format());
            blank.fill(QColor(250, 240, 200));
            QVERIFY2(standard != blank, "the cell's text was drawn");
        }
    }
};

TAVUN_TEST(CellDelegateTest);
#include "CellDelegateTest.moc"
