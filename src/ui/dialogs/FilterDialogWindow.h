#pragma once

#include "ui/dialogs/FilterDialog.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;

namespace tavun::ui {

// The window of the filter dialog: the fields on the left, the selected field's criterion on
// the right (by value or by range), and the buttons. It edits a copy of the criteria; OK hands
// them to `accepting`, which may refuse them (the window then stays open).
class FilterDialogWindow : public QDialog
{
    Q_OBJECT

public:
    FilterDialogWindow(const data::Dataset& dataset, QList<FilterCriterion> criteria,
                       bool nonMatching, bool alphabetic, QWidget* parent = nullptr);

    std::function<bool(const QList<FilterCriterion>&, bool nonMatching)> accepting;

    void selectField(const QString& name);
    // Lists only these fields, in this order, and selects startField.
    void offerFields(const QStringList& fields, const QString& startField);
    const QList<FilterCriterion>& criteria() const { return m_criteria; }
    // "Новый поиск": every criterion dropped.
    void newSearch();
    // The lines of the criteria summary ("НЕТ" alone when there are none).
    QStringList summary() const;
    void showSummary();

private:
    // The criterion of a field, made when first stored; found() only reads.
    FilterCriterion& criterion(const QString& field);
    FilterCriterion found(const QString& field) const;
    void fillFields();
    void loadEditors();
    void storeEditors();
    void tryAccept();

    const data::Dataset& m_dataset;
    QList<FilterCriterion> m_criteria;
    QString m_current;
    QStringList m_offered;
    bool m_loading = false;

    QListWidget* m_fields;
    QRadioButton* m_showAll;
    QRadioButton* m_alphabetic;
    QRadioButton* m_byValue;
    QRadioButton* m_byRange;
    QStackedWidget* m_pages;
    QLineEdit* m_value;
    QRadioButton* m_exact;
    QRadioButton* m_fromStart;
    QRadioButton* m_anywhere;
    QCheckBox* m_case;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QCheckBox* m_nonMatching;
};

} // namespace tavun::ui
