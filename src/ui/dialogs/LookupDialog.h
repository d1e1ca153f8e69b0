#pragma once

#include "ui/models/DatasetRowsModel.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace tavun::ui {

// A modal pick dialog over the rows of a dataset, in the given columns: a search field that
// moves to the first row whose searched column begins with the typed text, the grid, OK and
// Отмена, and buttons of the caller's own. OK leaves the dataset on the chosen row; Отмена
// leaves it where it was.
class LookupDialog : public QDialog
{
    Q_OBJECT

public:
    LookupDialog(data::Dataset* dataset, const QList<LookupColumn>& columns, const QString& caption,
                 QWidget* parent = nullptr);

    // The column the search field searches; the first column unless set.
    void setSearchField(const QString& field) { m_searchField = field; }
    // Whether the search text is upper-cased; it is as well where the searched column's texts
    // are all in capitals.
    void setUpperCaseSearch(bool on) { m_upperCase = on; }
    // Adds a button of the caller's own beside OK and Отмена.
    QPushButton* addUserButton(const QString& caption);

    QLineEdit* searchEdit() const { return m_search; }
    QTableView* grid() const { return m_grid; }
    // The grid's current row; -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);
    // Moves to the first row whose searched column begins with this text.
    void search(const QString& text);
    // Puts the text typed before the dialog opened into the search field and searches it.
    void startSearch(const QString& typed);

    // Shows the dialog; true when the user chose a row, the dataset then standing on it.
    bool choose();

private:
    QString searchedField() const;
    bool upperCaseSearch() const;

    data::Dataset* m_dataset;
    DatasetRowsModel* m_model;
    QLineEdit* m_search;
    QTableView* m_grid;
    QWidget* m_buttons;
    QString m_searchField;
    bool m_upperCase = false;
    mutable std::optional<bool> m_upperCaseList; // found once, on the first search
};

} // namespace tavun::ui
