#pragma once

#include "ui/editors/DBEdit.h"

class QAction;

namespace tavun::ui {

// A data-aware edit with a button at its right end; Enter presses the button.
class DBButtonEdit : public DBEdit
{
    Q_OBJECT

public:
    explicit DBButtonEdit(QWidget* parent = nullptr);

    QAction* button() const { return m_button; }
    void setButtonHint(const QString& hint);

Q_SIGNALS:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* m_button;
};

} // namespace tavun::ui
