#pragma once

#include "ui/MessageService.h"

#include <QString>

namespace tavun::ui {

// The confirmation dialog: its own caption, a description and a question with the buttons
// Да and Нет; true on Да.
struct ConfirmDialog
{
    QString caption;
    QString description;
    QString question;

    bool execute(QWidget* parent = nullptr) const
    {
        return MessageService::instance().confirm(caption, description, question, parent);
    }

    // The list windows' delete confirmation (Deldlg).
    static ConfirmDialog deleteRecord()
    {
        return {QStringLiteral("Подтвердите удаление записи"),
                QStringLiteral("Это действие приведет к невосполнимой потере информации !!!"),
                QStringLiteral("Удалить запись?")};
    }
};

} // namespace tavun::ui
