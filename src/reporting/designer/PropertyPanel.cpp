/*
 * Drives the designer's property panel. A stacked widget shows one of three pages: an empty note,
 * an object page or a band page, picked from the document's selection each time the document
 * signals. Editors are filled inside refresh with m_filling set, so the watch helpers and guarded
 * slots ignore the signals that filling causes. A user's edit goes through applyToObjects or
 * applyToBand, which wrap it in one DesignerDocument::change call. For several selected objects
 * each editor shows the value they all share, found by common, and is blank or partly checked
 * where they differ; bad input throws ReportError before the form changes.
 */
#include "reporting/designer/PropertyPanel.h"

#include "reporting/Expression.h"
#include "reporting/ReportError.h"
#include "reporting/designer/ColourButton.h"
#include "reporting/designer/FormParts.h"
#include "reporting/designer/SettingsEditors.h"
#include "reporting/designer/TypedValue.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavun::reporting::designer {

namespace {

// The enumerators are used as the stacked widget's page indices, so the constructor must add the
// pages in this same order.
enum Page { Empty, Objects, BandPage };

// The value every selected object shares; nullopt when they differ.
template<typename Get>
auto common(const DesignerDocument& doc, Get get) -> std::optional<decltype(get(
    std::declval<const ReportObject&>()))>
{
    // Starts empty: with no selected object the loop never runs and nullopt comes back.
    std::optional<decltype(get(std::declval<const ReportObject&>()))> value;
    for (ObjectRef ref : doc.selectedObjects()) {
        auto v = get(doc.object(ref));
        // The first object seeds the value, and the first one that differs ends the search.
        // Example: x values of 10 and 10 give 10, while 10 and 12 give nullopt and the editor is
        // left blank. Only operator== is used, so the getter's result type needs it.
        if (!value)
            value = v;
        else if (!(*value == v))
            return std::nullopt;
    }
    return value;
}

void setCheck(QCheckBox* box, std::optional<bool> value)
{
    // The box is tristate only while the objects disagree, and then it shows the partly checked
    // state; a shared value gives a plain two-state box.
    box->setTristate(!value.has_value());
    box->setCheckState(!value ? Qt::PartiallyChecked : *value ? Qt::Checked : Qt::Unchecked);
}

} // namespace

PropertyPanel::PropertyPanel(DesignerDocument* document, QWidget* parent)
    : QWidget(parent)
    , m_doc(document)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("PropertyPanel"));
    auto* empty = new QLabel(QStringLiteral("Ничего не выделено"), this);
    empty->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    empty->setMargin(6);
    // Added in the Page enum's order: Empty, then Objects, then BandPage.
    m_pages->addWidget(empty);
    m_pages->addWidget(buildObjectPage());
    m_pages->addWidget(buildBandPage());

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_pages);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // As wide as its widest page: editors show their values whole, nothing scrolls sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Example: pages hinting 280, 310 and 240 pixels, with a 15-pixel scroll bar, give a minimum
    // width of 310 + 15 + 4 = 329.
    int widest = 0;
    for (int i = 0; i < m_pages->count(); ++i)
        widest = std::max(widest, m_pages->widget(i)->sizeHint().width());
    setMinimumWidth(widest + scroll->verticalScrollBar()->sizeHint().width() + 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Inside the designer's dialog a push button would take Enter from the editors.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Each of these three document signals re-reads the whole selection into the editors.
    connect(m_doc, &DesignerDocument::selectionChanged, this, [this] { refresh(); });
    connect(m_doc, &DesignerDocument::formChanged, this, [this] { refresh(); });
    connect(m_doc, &DesignerDocument::liveFormChanged, this, [this] { refresh(); });
    // Fills the panel once so it matches the document before any signal arrives.
    refresh();
}

QLineEdit* PropertyPanel::addEdit(QFormLayout* form, const char* name, const QString& label)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(label, edit);
    return edit;
}

QCheckBox* PropertyPanel::addCheck(QFormLayout* form, const char* name, const QString& label)
{
    auto* box = new QCheckBox(label, this);
    box->setObjectName(QString::fromLatin1(name));
    // The check box carries its own caption, so the form's label column is left empty.
    form->addRow(QString(), box);
    return box;
}

QPushButton* PropertyPanel::colourButton(const char* name)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void PropertyPanel::watchEdit(QLineEdit* edit, std::function<void(const QString&)> apply)
{
    // The predicate reads m_filling, so a value written while refresh fills the panel is not taken
    // as the user's.
    takeTypedValue(this, edit, std::move(apply), [this] { return m_filling; });
}

void PropertyPanel::watchCheck(QCheckBox* box, std::function<void(bool)> apply)
{
    ui::connectGuarded(box, &QCheckBox::clicked, this, [this, box, apply](bool on) {
        // Clicks that arrive while the panel is being filled are ignored.
        if (m_filling)
            return;
        // A user click drops the mixed state, so the box stays two-state from then on. The one
        // value is then applied to every selected object.
        box->setTristate(false);
        apply(on);
    });
}

QWidget* PropertyPanel::buildObjectPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    // Kept so showObjects can hide or show whole rows of this form.
    m_objectForm = form;
    m_title = new QLabel(page);
    m_title->setObjectName(QStringLiteral("title"));
    form->addRow(m_title);
    m_name = addEdit(form, "name", QStringLiteral("Имя"));
    m_x = addEdit(form, "x", QStringLiteral("X, мм"));
    m_y = addEdit(form, "y", QStringLiteral("Y, мм"));
    m_width = addEdit(form, "width", QStringLiteral("Ширина, мм"));
    m_height = addEdit(form, "height", QStringLiteral("Высота, мм"));
    // A cross-tab's and a chart's own settings come first, where they are seen without scrolling.
    auto change = [this](const std::function<void(ReportObject&)>& c) { applyToObjects(c); };
    m_crossTab = new CrossTabEditor(change, page);
    form->addRow(m_crossTab);
    m_chart = new ChartEditor(change, page);
    form->addRow(m_chart);

    m_text = new QLineEdit(page);
    m_text->setObjectName(QStringLiteral("text"));
    m_textButton = new QToolButton(page);
    m_textButton->setObjectName(QStringLiteral("textButton"));
    m_textButton->setText(QStringLiteral("..."));
    // The text field and its button share one row layout. It is kept in m_textRow so showObjects
    // can hide the whole row.
    m_textRow = new QHBoxLayout;
    m_textRow->addWidget(m_text, 1);
    m_textRow->addWidget(m_textButton);
    m_textLabel = new QLabel(QStringLiteral("Текст"), page);
    form->addRow(m_textLabel, m_textRow);

    m_fontFamily = new QFontComboBox(page);
    m_fontFamily->setObjectName(QStringLiteral("fontFamily"));
    form->addRow(QStringLiteral("Шрифт"), m_fontFamily);
    m_fontSize = addEdit(form, "fontSize", QStringLiteral("Размер, пт"));
    m_bold = addCheck(form, "bold", QStringLiteral("Жирный"));
    m_italic = addCheck(form, "italic", QStringLiteral("Курсив"));
    m_underline = addCheck(form, "underline", QStringLiteral("Подчеркнутый"));
    m_textColor = colourButton("textColor");
    form->addRow(QStringLiteral("Цвет текста"), m_textColor);
    m_fillColor = colourButton("fillColor");
    m_noFill = new QPushButton(QStringLiteral("Без заливки"), page);
    m_noFill->setObjectName(QStringLiteral("noFill"));
    auto* fillRow = new QHBoxLayout;
    fillRow->addWidget(m_fillColor, 1);
    fillRow->addWidget(m_noFill);
    form->addRow(QStringLiteral("Заливка"), fillRow);

    auto* sides = new QGridLayout;
    const char* sideNames[] = {"frameLeft", "frameTop", "frameRight", "frameBottom"};
    const QString sideCaptions[] = {QStringLiteral("слева"), QStringLiteral("сверху"),
                                    QStringLiteral("справа"), QStringLiteral("снизу")};
    const unsigned sideBits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    // The four sides go into a 2×2 grid, with i / 2 as the row and i % 2 as the column. Left and
    // top fill the first row, right and bottom the second.
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(sideCaptions[i], page);
        m_frame[i]->setObjectName(QString::fromLatin1(sideNames[i]));
        sides->addWidget(m_frame[i], i / 2, i % 2);
        const unsigned bit = sideBits[i];
        watchCheck(m_frame[i], [this, bit](bool on) {
            applyToObjects([&](ReportObject& o) {
                // Sets or clears only this side's bit. Example: with left and top set, unchecking
                // top leaves left. Each object keeps its own other sides.
                o.style.frame.sides = on ? (o.style.frame.sides | bit) : (o.style.frame.sides & ~bit);
            });
        });
    }
    form->addRow(QStringLiteral("Рамка"), sides);
    m_frameColor = colourButton("frameColor");
    form->addRow(QStringLiteral("Цвет рамки"), m_frameColor);
    m_frameWidth = addEdit(form, "frameWidth", QStringLiteral("Толщина рамки, мм"));

    m_hAlign = new QComboBox(page);
    m_hAlign->setObjectName(QStringLiteral("hAlign"));
    m_hAlign->addItems({QStringLiteral("влево"), QStringLiteral("по центру"),
                        QStringLiteral("вправо")});
    form->addRow(QStringLiteral("По горизонтали"), m_hAlign);
    m_vAlign = new QComboBox(page);
    m_vAlign->setObjectName(QStringLiteral("vAlign"));
    m_vAlign->addItems({QStringLiteral("вверху"), QStringLiteral("по центру"),
                        QStringLiteral("внизу")});
    form->addRow(QStringLiteral("По вертикали"), m_vAlign);
    m_wordWrap = addCheck(form, "wordWrap", QStringLiteral("Перенос слов"));
    m_stretch = addCheck(form, "stretch", QStringLiteral("Растягивать"));
    m_picture = new QPushButton(QStringLiteral("Загрузить..."), page);
    m_picture->setObjectName(QStringLiteral("picture"));
    form->addRow(QStringLiteral("Рисунок"), m_picture);

    watchEdit(m_name, [this](const QString& text) {
        // Surrounding spaces are dropped. A name that is empty after that is refused before any
        // object changes.
        const QString name = text.trimmed();
        if (name.isEmpty())
            throw ReportError(QStringLiteral("Имя объекта не может быть пустым."));
        // Every selected object gets this same name.
        applyToObjects([&](ReportObject& o) { o.name = name; });
    });
    // X and Y pass false as size, so zero and negative positions are taken. Width and height must
    // be above zero, apart from the line case in applyLength.
    watchEdit(m_x, [this](const QString& t) {
        applyLength(m_x, t, false, [](ReportObject& o, double v) { o.rectMm.moveLeft(v); });
    });
    watchEdit(m_y, [this](const QString& t) {
        applyLength(m_y, t, false, [](ReportObject& o, double v) { o.rectMm.moveTop(v); });
    });
    watchEdit(m_width, [this](const QString& t) {
        applyLength(m_width, t, true, [](ReportObject& o, double v) { o.rectMm.setWidth(v); });
    });
    watchEdit(m_height, [this](const QString& t) {
        applyLength(m_height, t, true, [](ReportObject& o, double v) { o.rectMm.setHeight(v); });
    });
    watchEdit(m_text, [this](const QString& t) {
        applyToObjects([&](ReportObject& o) { o.text = t; });
    });
    ui::connectGuarded(m_textButton, &QToolButton::clicked, this, [this] { editText(); });
    ui::connectGuarded(m_fontFamily, &QFontComboBox::currentFontChanged, this,
                       [this](const QFont& font) {
                           // This signal also fires when the font is set in code. So besides the
                           // signal blocker in showObjects, the slot checks m_filling itself.
                           if (m_filling)
                               return;
                           applyToObjects([&](ReportObject& o) {
                               o.style.font.family = font.family();
                           });
                       });
    // The font size is parsed with parseMm, like the lengths. Only a number above zero reaches the
    // objects.
    watchEdit(m_fontSize, [this](const QString& t) {
        const std::optional<double> size = parseMm(t);
        if (!size)
            throw ReportError(QStringLiteral("Размер шрифта должен быть числом."));
        if (*size <= 0)
            throw ReportError(QStringLiteral("Размер шрифта должен быть больше нуля."));
        applyToObjects([&](ReportObject& o) { o.style.font.sizePt = *size; });
    });
    watchCheck(m_bold, [this](bool on) {
        applyToObjects([&](ReportObject& o) { o.style.font.bold = on; });
    });
    watchCheck(m_italic, [this](bool on) {
        applyToObjects([&](ReportObject& o) { o.style.font.italic = on; });
    });
    watchCheck(m_underline, [this](bool on) {
        applyToObjects([&](ReportObject& o) { o.style.font.underline = on; });
    });
    ui::connectGuarded(m_textColor, &QPushButton::clicked, this, [this] {
        chooseColour([](const ReportObject& o) { return o.style.textColor; },
                     [](ReportObject& o, const QColor& c) { o.style.textColor = c; });
    });
    ui::connectGuarded(m_fillColor, &QPushButton::clicked, this, [this] {
        chooseColour([](const ReportObject& o) { return o.style.fillColor; },
                     [](ReportObject& o, const QColor& c) { o.style.fillColor = c; });
    });
    ui::connectGuarded(m_noFill, &QPushButton::clicked, this, [this] {
        // Stores an invalid QColor; chooseColour replaces such a colour with white as the dialog's
        // starting colour.
        applyToObjects([](ReportObject& o) { o.style.fillColor = QColor(); });
    });
    ui::connectGuarded(m_frameColor, &QPushButton::clicked, this, [this] {
        chooseColour([](const ReportObject& o) { return o.style.frame.color; },
                     [](ReportObject& o, const QColor& c) { o.style.frame.color = c; });
    });
    // Frame width is checked as a size. The zero-for-lines case in applyLength covers only the
    // width and height edits, so a frame width of 0 is refused.
    watchEdit(m_frameWidth, [this](const QString& t) {
        applyLength(m_frameWidth, t, true,
                    [](ReportObject& o, double v) { o.style.frame.widthMm = v; });
    });
    // activated fires only on a user's choice, so setCurrentIndex in showObjects never comes back
    // here. The row index is cast straight to HAlign, so the items must keep the enum's order; the
    // same holds for VAlign below.
    ui::connectGuarded(m_hAlign, &QComboBox::activated, this, [this](int index) {
        applyToObjects([&](ReportObject& o) { o.style.hAlign = HAlign(index); });
    });
    ui::connectGuarded(m_vAlign, &QComboBox::activated, this, [this](int index) {
        applyToObjects([&](ReportObject& o) { o.style.vAlign = VAlign(index); });
    });
    watchCheck(m_wordWrap, [this](bool on) {
        applyToObjects([&](ReportObject& o) { o.style.wordWrap = on; });
    });
    watchCheck(m_stretch, [this](bool on) {
        applyToObjects([&](ReportObject& o) { o.stretch = on; });
    });
    ui::connectGuarded(m_picture, &QPushButton::clicked, this, [this] { choosePicture(); });
    return page;
}

QWidget* PropertyPanel::buildBandPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_bandKind = new QComboBox(page);
    m_bandKind->setObjectName(QStringLiteral("bandKind"));
    // Each item stores its BandKind as item data. The row and the enum value therefore need not
    // match, and both the slot and showBand go through the data.
    for (BandKind kind : allBandKinds())
        m_bandKind->addItem(bandCaption(kind), int(kind));
    form->addRow(QStringLiteral("Полоса"), m_bandKind);
    m_bandHeight = addEdit(form, "bandHeight", QStringLiteral("Высота, мм"));
    m_dataset = new QComboBox(page);
    m_dataset->setObjectName(QStringLiteral("dataset"));
    form->addRow(QStringLiteral("Набор данных"), m_dataset);
    m_condition = new QLineEdit(page);
    m_condition->setObjectName(QStringLiteral("condition"));
    m_conditionButton = new QToolButton(page);
    m_conditionButton->setObjectName(QStringLiteral("conditionButton"));
    m_conditionButton->setText(QStringLiteral("..."));
    auto* row = new QHBoxLayout;
    row->addWidget(m_condition, 1);
    row->addWidget(m_conditionButton);
    form->addRow(QStringLiteral("Условие"), row);
    m_bandStretch = addCheck(form, "bandStretch", QStringLiteral("Растягивать"));

    ui::connectGuarded(m_bandKind, &QComboBox::activated, this, [this](int index) {
        const auto kind = BandKind(m_bandKind->itemData(index).toInt());
        applyToBand([&](Band& b) { b.kind = kind; });
    });
    watchEdit(m_bandHeight, [this](const QString& t) {
        const std::optional<double> height = parseMm(t);
        if (!height)
            throw ReportError(QStringLiteral("Высота полосы должна быть числом."));
        if (*height <= 0)
            throw ReportError(QStringLiteral("Высота полосы должна быть больше нуля."));
        applyToBand([&](Band& b) { b.heightMm = *height; });
    });
    // The dataset is stored by the text shown. Choosing the first, empty item stores an empty
    // name.
    ui::connectGuarded(m_dataset, &QComboBox::activated, this, [this](int index) {
        const QString name = m_dataset->itemText(index);
        applyToBand([&](Band& b) { b.dataset = name; });
    });
    watchEdit(m_condition, [this](const QString& t) {
        // An empty condition is checked as the expression 0 but stored as typed, so an empty field
        // stays empty in the band. If parsing refuses the text, the band is left as it was.
        Expression::parse(t.trimmed().isEmpty() ? QStringLiteral("0") : t); // refuses bad text
        applyToBand([&](Band& b) { b.condition = t; });
    });
    ui::connectGuarded(m_conditionButton, &QToolButton::clicked, this,
                       [this] { editCondition(); });
    watchCheck(m_bandStretch, [this](bool on) { applyToBand([&](Band& b) { b.stretch = on; }); });
    return page;
}

void PropertyPanel::setDatasetNames(const QStringList& names)
{
    // The list always starts with one empty item, followed by the host's names. refresh then
    // selects the band's dataset again.
    m_dataset->clear();
    m_dataset->addItem(QString());
    m_dataset->addItems(names);
    refresh();
}

void PropertyPanel::applyToObjects(const std::function<void(ReportObject&)>& change)
{
    // The selection is read once, before the change. An empty selection changes nothing and opens
    // no change step.
    const std::vector<ObjectRef> refs = m_doc->selectedObjects();
    if (refs.empty())
        return;
    // All objects change inside one change call, so an edit on several objects is a single step.
    // Each ref indexes first the band and then the object within it.
    m_doc->change([&](ReportForm& form) {
        for (ObjectRef ref : refs)
            change(form.bands[size_t(ref.band)].objects[size_t(ref.index)]);
    });
}

void PropertyPanel::applyToBand(const std::function<void(Band&)>& change)
{
    // A negative index means no band is selected, and nothing changes.
    const int band = m_doc->selectedBand();
    if (band < 0)
        return;
    m_doc->change([&](ReportForm& form) { change(form.bands[size_t(band)]); });
}

void PropertyPanel::applyLength(QLineEdit* edit, const QString& text, bool size,
                                  const std::function<void(ReportObject&, double)>& set)
{
    const std::optional<double> value = parseMm(text);
    if (!value)
        throw ReportError(QStringLiteral("Значение должно быть числом."));
    // Example: a width of 0 with only lines selected is kept. A width of 0 with a line and a text
    // box selected is refused, and so is a width of -1 on lines alone.
    if (size && *value <= 0) {
        // A line is a flat box: one of its sides may be naught.
        const bool allLines = std::all_of(
            m_doc->selectedObjects().begin(), m_doc->selectedObjects().end(),
            [this](ObjectRef r) { return m_doc->object(r).kind == ObjectKind::Line; });
        if (!(allLines && *value == 0 && (edit == m_width || edit == m_height)))
            throw ReportError(QStringLiteral("Размер должен быть больше нуля."));
    }
    applyToObjects([&](ReportObject& o) { set(o, *value); });
}

void PropertyPanel::chooseColour(const std::function<QColor(const ReportObject&)>& get,
                                   const std::function<void(ReportObject&, const QColor&)>& set)
{
    if (m_doc->selectedObjects().empty())
        return;
    // The dialog opens on the first selected object's colour, or on white when that colour is
    // invalid, as with no fill. A cancelled dialog returns an invalid colour, and nothing changes.
    const QColor start = get(m_doc->object(m_doc->selectedObjects().front()));
    const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white),
                                                 this, QStringLiteral("Цвет"));
    if (chosen.isValid())
        applyToObjects([&](ReportObject& o) { set(o, chosen); });
}

void PropertyPanel::choosePicture()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Рисунок"), QString(),
        QStringLiteral("Рисунки (*.png *.jpg *.jpeg);;Все файлы (*.*)"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Невозможно открыть файл «%1».").arg(path));
    const QByteArray bytes = file.readAll();
    const QImage image = QImage::fromData(bytes);
    // Qt must decode the bytes, and they must also begin with a PNG or JPEG signature. Any other
    // format Qt can read is refused.
    if (image.isNull() || !(bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8")))
        throw ReportError(QStringLiteral("Рисунок должен быть файлом PNG или JPEG."));
    // The file's raw bytes are stored, not the decoded image, and only on picture objects. Other
    // selected objects are left as they were.
    applyToObjects([&](ReportObject& o) {
        if (o.kind == ObjectKind::Picture)
            o.picture = bytes;
    });
}

void PropertyPanel::editText()
{
    // Works only with exactly one selected object, and only after setExpressionEdit has supplied
    // an editor.
    if (m_doc->selectedObjects().size() != 1 || !m_editExpression)
        return;
    const ReportObject& o = m_doc->object(m_doc->selectedObjects().front());
    // A check mark's text is its condition, so it opens in expression mode; showObjects labels
    // that row "Условие".
    const auto mode = o.kind == ObjectKind::CheckMark ? ExpressionEditor::Mode::Expression
                                                      : ExpressionEditor::Mode::Text;
    // nullopt means the user cancelled, and the object keeps its text.
    if (const std::optional<QString> text = m_editExpression(o.text, mode))
        applyToObjects([&](ReportObject& obj) { obj.text = *text; });
}

void PropertyPanel::editCondition()
{
    const int band = m_doc->selectedBand();
    if (band < 0 || !m_editExpression)
        return;
    // The editor opens on the band's stored condition. A nullopt result leaves the band unchanged.
    const QString current = m_doc->form().bands[size_t(band)].condition;
    if (const std::optional<QString> text
        = m_editExpression(current, ExpressionEditor::Mode::Expression))
        applyToBand([&](Band& b) { b.condition = *text; });
}

void PropertyPanel::refresh()
{
    // m_filling stays set for the whole fill, so no editor's signal writes back into the form.
    m_filling = true;
    // Selected objects take precedence over a selected band.
    if (!m_doc->selectedObjects().empty())
        showObjects();
    else if (m_doc->selectedBand() >= 0)
        showBand();
    else
        m_pages->setCurrentIndex(Empty);
    m_filling = false;
}

void PropertyPanel::showObjects()
{
    m_pages->setCurrentIndex(Objects);
    const DesignerDocument& d = *m_doc;
    const size_t count = d.selectedObjects().size();
    // kind is nullopt when the selected kinds differ. The text row, the picture row and both spec
    // editors then stay hidden. With count 1 there is one kind, so *kind is set for the title.
    const std::optional<ObjectKind> kind = common(d, [](const ReportObject& o) { return o.kind; });
    m_title->setText(count == 1 ? objectCaption(*kind)
                                : QStringLiteral("Выделено объектов: %1").arg(count));
    // setModified(false) marks the shown value as untouched, as opposed to typed.
    auto setText = [](QLineEdit* edit, const std::optional<QString>& value) {
        edit->setText(value.value_or(QString()));
        edit->setModified(false);
    };
    auto length = [](std::optional<double> v) {
        return v ? std::optional<QString>(formatMm(*v)) : std::nullopt;
    };
    setText(m_name, common(d, [](const ReportObject& o) { return o.name; }));
    setText(m_x, length(common(d, [](const ReportObject& o) { return o.rectMm.x(); })));
    setText(m_y, length(common(d, [](const ReportObject& o) { return o.rectMm.y(); })));
    setText(m_width, length(common(d, [](const ReportObject& o) { return o.rectMm.width(); })));
    setText(m_height, length(common(d, [](const ReportObject& o) { return o.rectMm.height(); })));
    setText(m_text, common(d, [](const ReportObject& o) { return o.text; }));
    m_textLabel->setText(kind == ObjectKind::CheckMark ? QStringLiteral("Условие")
                                                       : QStringLiteral("Текст"));
    const bool hasText = kind == ObjectKind::Text || kind == ObjectKind::CheckMark;
    // The text row shows only when every selected object is a text or a check mark. Its "..."
    // button also needs exactly one selected object.
    m_objectForm->setRowVisible(m_textRow, hasText);
    m_textButton->setEnabled(hasText && count == 1);

    const auto family = common(d, [](const ReportObject& o) { return o.style.font.family; });
    {
        // Blocking the combo's signals keeps the font set here from reaching the slot. Index -1
        // leaves the combo blank when the families differ.
        const QSignalBlocker block(m_fontFamily);
        if (family)
            m_fontFamily->setCurrentFont(QFont(*family));
        else
            m_fontFamily->setCurrentIndex(-1);
    }
    // The point size is shown with formatMm, the same formatter used for the lengths.
    setText(m_fontSize, length(common(d, [](const ReportObject& o) { return o.style.font.sizePt; })));
    setCheck(m_bold, common(d, [](const ReportObject& o) { return o.style.font.bold; }));
    setCheck(m_italic, common(d, [](const ReportObject& o) { return o.style.font.italic; }));
    setCheck(m_underline, common(d, [](const ReportObject& o) { return o.style.font.underline; }));
    const QString none = QStringLiteral("нет");
    showColour(m_textColor, common(d, [](const ReportObject& o) { return o.style.textColor; }),
               none);
    showColour(m_fillColor, common(d, [](const ReportObject& o) { return o.style.fillColor; }),
               none);
    const unsigned bits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        const unsigned bit = bits[i];
        // A side is checked when every object has it and unchecked when none has it; it is partly
        // checked otherwise.
        setCheck(m_frame[i],
                 common(d, [bit](const ReportObject& o) { return (o.style.frame.sides & bit) != 0; }));
    }
    showColour(m_frameColor, common(d, [](const ReportObject& o) { return o.style.frame.color; }),
               none);
    setText(m_frameWidth,
            length(common(d, [](const ReportObject& o) { return o.style.frame.widthMm; })));
    const auto h = common(d, [](const ReportObject& o) { return o.style.hAlign; });
    // Index -1 leaves the combo blank when the alignments differ.
    m_hAlign->setCurrentIndex(h ? int(*h) : -1);
    const auto v = common(d, [](const ReportObject& o) { return o.style.vAlign; });
    m_vAlign->setCurrentIndex(v ? int(*v) : -1);
    setCheck(m_wordWrap, common(d, [](const ReportObject& o) { return o.style.wordWrap; }));
    setCheck(m_stretch, common(d, [](const ReportObject& o) { return o.stretch; }));
    // The picture row shows only when all selected objects are pictures.
    m_objectForm->setRowVisible(m_picture, kind == ObjectKind::Picture);
    // A cross-tab's and a chart's own settings, for one object at a time.
    const ReportObject& first = d.object(d.selectedObjects().front());
    // isVisibleTo(this) tests visibility relative to the panel only, so the spec is still filled
    // while the panel itself is hidden.
    m_crossTab->setVisible(count == 1 && kind == ObjectKind::CrossTab);
    if (m_crossTab->isVisibleTo(this))
        m_crossTab->showSpec(first.crossTab);
    m_chart->setVisible(count == 1 && kind == ObjectKind::Chart);
    if (m_chart->isVisibleTo(this))
        m_chart->showSpec(first.chart);
}

void PropertyPanel::showBand()
{
    m_pages->setCurrentIndex(BandPage);
    const Band& band = m_doc->form().bands[size_t(m_doc->selectedBand())];
    // The kind is looked up by item data, not by row.
    m_bandKind->setCurrentIndex(m_bandKind->findData(int(band.kind)));
    m_bandHeight->setText(formatMm(band.heightMm));
    m_bandHeight->setModified(false);
    // MatchFixedString compares without regard to case, so "Orders" finds "orders".
    int dataset = m_dataset->findText(band.dataset, Qt::MatchFixedString);
    if (dataset < 0) {
        m_dataset->addItem(band.dataset); // a name the form has and the host does not
        // Names added here stay in the list until setDatasetNames clears it.
        dataset = m_dataset->count() - 1;
    }
    m_dataset->setCurrentIndex(dataset);
    // Only a master data band uses a dataset, and only a group header uses a condition. Other
    // kinds show these editors greyed out.
    m_dataset->setEnabled(band.kind == BandKind::MasterData);
    m_condition->setText(band.condition);
    m_condition->setModified(false);
    const bool group = band.kind == BandKind::GroupHeader;
    m_condition->setEnabled(group);
    m_conditionButton->setEnabled(group);
    // One band is shown at a time, so this box is never tristate.
    m_bandStretch->setChecked(band.stretch);
}

} // namespace tavun::reporting::designer
