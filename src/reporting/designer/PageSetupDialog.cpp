/*
 * Edits a page's paper size, orientation and margins in millimetres. The combo box lists the
 * papers of kPapers followed by an own-size entry. Choosing a paper fills in and locks the width
 * and height edits, while the own-size entry unlocks them. pageSetup() reads every edit back and
 * throws ReportError at the first bad value, and accept() uses it to keep the dialog open until
 * every value is valid.
 */
#include "reporting/designer/PageSetupDialog.h"

#include "reporting/ReportError.h"
#include "reporting/designer/FormParts.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

namespace tavun::reporting::designer {

namespace {

// A standard paper: its name, then its width and height in millimetres.
struct Paper
{
    const char* name;
    double width;
    double height;
};

// The combo box lists these in this order, so a paper's index here is its index in the box.
constexpr Paper kPapers[] = {{"A4", 210, 297},       {"A3", 297, 420},
                             {"A5", 148, 210},       {"Letter", 215.9, 279.4},
                             {"Legal", 215.9, 355.6}};
// The index of the own-size entry, one past the last paper, because the box adds it after all of
// them.
constexpr int kOwnSize = int(std::size(kPapers));

int paperOf(double width, double height)
{
    for (int i = 0; i < kOwnSize; ++i) {
        // Sizes within 0.05 mm count as equal, so 215.9 by 279.4 is Letter. Width and height are
        // compared in that order, so 297 by 210 matches no paper and shows the own size.
        if (std::abs(kPapers[i].width - width) < 0.05 && std::abs(kPapers[i].height - height) < 0.05)
            return i;
    }
    return kOwnSize;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent)
    : QDialog(parent)
    , m_paper(new QComboBox(this))
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Параметры страницы"));
    m_paper->setObjectName(QStringLiteral("paper"));
    for (const Paper& paper : kPapers)
        m_paper->addItem(QString::fromLatin1(paper.name));
    m_paper->addItem(QStringLiteral("Свой размер"));
    m_width = lengthEdit("paperWidth", page.widthMm);
    m_height = lengthEdit("paperHeight", page.heightMm);
    m_portrait = new QRadioButton(QStringLiteral("Книжная"), this);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(QStringLiteral("Альбомная"), this);
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (page.orientation == Orientation::Portrait ? m_portrait : m_landscape)->setChecked(true);
    m_left = lengthEdit("leftMargin", page.leftMm);
    m_top = lengthEdit("topMargin", page.topMm);
    m_right = lengthEdit("rightMargin", page.rightMm);
    m_bottom = lengthEdit("bottomMargin", page.bottomMm);

    auto* paperBox = new QGroupBox(QStringLiteral("Бумага"), this);
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Размер"), m_paper);
    paperForm->addRow(QStringLiteral("Ширина, мм"), m_width);
    paperForm->addRow(QStringLiteral("Высота, мм"), m_height);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    paperForm->addRow(QStringLiteral("Ориентация"), orientation);
    auto* marginBox = new QGroupBox(QStringLiteral("Поля, мм"), this);
    auto* marginForm = new QFormLayout(marginBox);
    marginForm->addRow(QStringLiteral("Левое"), m_left);
    marginForm->addRow(QStringLiteral("Верхнее"), m_top);
    marginForm->addRow(QStringLiteral("Правое"), m_right);
    marginForm->addRow(QStringLiteral("Нижнее"), m_bottom);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    ui::connectGuarded(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    ui::connectGuarded(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // activated is emitted only when the user chooses an entry. The setCurrentIndex() below
    // therefore leaves the page's own width and height as they are.
    ui::connectGuarded(m_paper, &QComboBox::activated, this,
                       [this](int index) { paperChosen(index); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);

    // Shows the paper the page's size matches. The size edits can be changed only when no paper
    // matches.
    const int chosen = paperOf(page.widthMm, page.heightMm);
    m_paper->setCurrentIndex(chosen);
    m_width->setEnabled(chosen == kOwnSize);
    m_height->setEnabled(chosen == kOwnSize);
}

QLineEdit* PageSetupDialog::lengthEdit(const char* name, double value)
{
    auto* edit = new QLineEdit(formatMm(value), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(fontMetrics().averageCharWidth() * 10);
    return edit;
}

void PageSetupDialog::paperChosen(int index)
{
    // The own-size entry keeps whatever is typed. A paper writes its sizes, so Letter fills in
    // "215,9" and "279,4".
    const bool own = index == kOwnSize;
    m_width->setEnabled(own);
    m_height->setEnabled(own);
    if (!own) {
        m_width->setText(formatMm(kPapers[index].width));
        m_height->setText(formatMm(kPapers[index].height));
    }
}

PageSetup PageSetupDialog::pageSetup() const
{
    // Reads one edit. Text that is not a number fails for any field. Width and height must be
    // above zero, while a margin may be zero but not negative.
    auto read = [](QLineEdit* edit, const QString& what, bool positive) {
        const std::optional<double> value = parseMm(edit->text());
        if (!value)
            throw ReportError(QStringLiteral("%1: нужно число.").arg(what));
        if (positive && *value <= 0)
            throw ReportError(QStringLiteral("%1: значение должно быть больше нуля.").arg(what));
        if (*value < 0)
            throw ReportError(QStringLiteral("%1: значение не может быть меньше нуля.").arg(what));
        return *value;
    };
    PageSetup page;
    page.widthMm = read(m_width, QStringLiteral("Ширина"), true);
    page.heightMm = read(m_height, QStringLiteral("Высота"), true);
    // Orientation is set before the margin check, so that check measures the page as it was
    // chosen.
    page.orientation = m_landscape->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    page.leftMm = read(m_left, QStringLiteral("Левое поле"), false);
    page.topMm = read(m_top, QStringLiteral("Верхнее поле"), false);
    page.rightMm = read(m_right, QStringLiteral("Правое поле"), false);
    page.bottomMm = read(m_bottom, QStringLiteral("Нижнее поле"), false);
    // The margins must leave some width and height to print on. Margins of 105 and 105 on a page
    // 210 wide are refused.
    if (page.leftMm + page.rightMm >= page.pageWidthMm()
        || page.topMm + page.bottomMm >= page.pageHeightMm())
        throw ReportError(QStringLiteral("Поля не оставляют места для печати."));
    return page;
}

void PageSetupDialog::accept()
{
    try {
        // The result is discarded; only whether it throws matters here.
        pageSetup();
    } catch (const ReportError& e) {
        // The first error found is shown, and the dialog stays open with the values as typed.
        ui::showError(e.message(), this);
        return;
    }
    QDialog::accept();
}

} // namespace tavun::reporting::designer
