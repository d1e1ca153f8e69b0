#pragma once

#include <QListWidget>

namespace tavun::ui {

// A list of items with check marks; checkChanged tells which item's mark the user changed.
class CheckListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CheckListBox(QWidget* parent = nullptr);

    int addCheckItem(const QString& text, bool checked = false);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

Q_SIGNALS:
    void checkChanged(int row);

private:
    bool m_settingByCode = false;
};

} // namespace tavun::ui
