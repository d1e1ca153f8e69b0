#pragma once

#include "reporting/designer/DesignerDocument.h"
#include "reporting/designer/DesignerHost.h"
#include "reporting/designer/ExpressionEditor.h"
#include "ui/forms/ModalForm.h"

#include <QHash>

#include <optional>

class QAction;
class QComboBox;
class QMainWindow;
class QScrollArea;

namespace tavun::reporting::designer {

class DesignerCanvas;
class FieldList;
class PropertyPanel;

// The report designer: a form laid out with the mouse on its page, with menus for files, editing,
// inserting bands and objects and the view, the object tools, the list of fields and variables,
// and the property panel. Closing it, in any way, stores the form through the host; when storing
// fails, the error is shown and the designer stays open with the form.
class ReportDesigner : public ui::ModalForm
{
    Q_OBJECT

public:
    ReportDesigner(ReportForm form, DesignerHost host, const QString& reportName,
                   QWidget* parent = nullptr);
    ~ReportDesigner() override;

    static QString clipboardMimeType()
    {
        return QStringLiteral("application/x-tavun-report-objects");
    }

    const ReportForm& form() const;
    DesignerDocument* document() const { return m_doc; }
    DesignerCanvas* canvas() const { return m_canvas; }
    PropertyPanel* propertyPanel() const { return m_properties; }
    FieldList* fieldList() const { return m_fields; }
    // A command by its object name ("undo", "paste", "insertBand_MasterData" ...).
    QAction* action(const QString& name) const;

    // The commands, as the menus run them.
    void newForm();
    void openFormFile(const QString& path);
    void saveFormFile(const QString& path);
    void editPageSetup();
    void preview();
    void store();
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();
    void bringToFront();
    void sendToBack();
    void insertBand(BandKind kind);
    void chooseTool(ObjectKind kind);
    void editVariables();
    void setZoom(double zoom);
    void fitPageWidth();
    // Opens the expression editor with the form's names; nullopt when cancelled.
    std::optional<QString> editExpression(const QString& text, ExpressionEditor::Mode mode);

protected:
    void FormClose(int modalResult) override;

private:
    QAction* addAction(const QString& name, const QString& caption, QKeySequence key,
                       std::function<void()> handler, const QString& icon = {});
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildDocks();
    void restackSelection(bool onTop);
    void editTextOf(ObjectRef ref);
    void refreshFieldList();
    void updateActions();
    void chooseOpenFile();
    void chooseSaveFile();

    DesignerHost m_host;
    DesignerDocument* m_doc;
    QMainWindow* m_main;
    QScrollArea* m_scroll;
    DesignerCanvas* m_canvas;
    PropertyPanel* m_properties;
    FieldList* m_fields;
    QComboBox* m_zoomBox = nullptr;
    QHash<QString, QAction*> m_actions;
    QList<QAction*> m_toolActions;
    std::vector<FormVariable> m_listedVariables;
};

} // namespace tavun::reporting::designer
