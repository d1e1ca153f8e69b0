#pragma once

#include "reporting/designer/DesignerDocument.h"
#include "reporting/designer/ExpressionEditor.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tavun::reporting::designer {

class ChartEditor;
class CrossTabEditor;

// The properties of what is selected: of one or several objects (the values they share; a
// change goes to all of them) or of a band. A value that is not a number, or a size of zero or
// less, is refused with a message and the old value comes back.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    // Opens the expression editor on a text; nullopt when the user cancels.
    using ExpressionEdit
        = std::function<std::optional<QString>(const QString& text, ExpressionEditor::Mode mode)>;

    PropertyPanel(DesignerDocument* document, QWidget* parent = nullptr);

    void setDatasetNames(const QStringList& names);
    void setExpressionEdit(ExpressionEdit edit) { m_editExpression = std::move(edit); }

    // Re-reads the selection's values.
    void refresh();

private:
    QWidget* buildObjectPage();
    QWidget* buildBandPage();
    QLineEdit* addEdit(QFormLayout* form, const char* name, const QString& label);
    QCheckBox* addCheck(QFormLayout* form, const char* name, const QString& label);
    QPushButton* colourButton(const char* name);
    void watchEdit(QLineEdit* edit, std::function<void(const QString&)> apply);
    void watchCheck(QCheckBox* box, std::function<void(bool)> apply);

    // Applies a change to every selected object, as one step.
    void applyToObjects(const std::function<void(ReportObject&)>& change);
    void applyToBand(const std::function<void(Band&)>& change);
    void applyLength(QLineEdit* edit, const QString& text, bool size,
                     const std::function<void(ReportObject&, double)>& set);
    void chooseColour(const std::function<QColor(const ReportObject&)>& get,
                      const std::function<void(ReportObject&, const QColor&)>& set);
    void choosePicture();
    void editText();
    void editCondition();

    void showObjects();
    void showBand();

    DesignerDocument* m_doc;
    ExpressionEdit m_editExpression;
    QStackedWidget* m_pages;
    bool m_filling = false;

    // objects
    QFormLayout* m_objectForm;
    QLabel* m_title;
    QLineEdit* m_name;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLabel* m_textLabel;
    QLineEdit* m_text;
    QToolButton* m_textButton;
    QHBoxLayout* m_textRow;
    QFontComboBox* m_fontFamily;
    QLineEdit* m_fontSize;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QPushButton* m_textColor;
    QPushButton* m_fillColor;
    QPushButton* m_noFill;
    QCheckBox* m_frame[4];
    QPushButton* m_frameColor;
    QLineEdit* m_frameWidth;
    QComboBox* m_hAlign;
    QComboBox* m_vAlign;
    QCheckBox* m_wordWrap;
    QCheckBox* m_stretch;
    QPushButton* m_picture;
    CrossTabEditor* m_crossTab;
    ChartEditor* m_chart;

    // band
    QComboBox* m_bandKind;
    QLineEdit* m_bandHeight;
    QComboBox* m_dataset;
    QLineEdit* m_condition;
    QToolButton* m_conditionButton;
    QCheckBox* m_bandStretch;
};

} // namespace tavun::reporting::designer
