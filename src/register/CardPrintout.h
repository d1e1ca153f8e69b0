#pragma once

// The printout of a person's medical card: the form "Карта.frf" over the rows of the query in
// "63.sql" (the person's key its first parameter: the person with the vaccinations), both read
// from the program's folder each time, and the variables "Фамилия", "Имя", "Отчество" and "Пол"
// from the person query. The query is written for both engines, so both editions print alike.

#include "data/Query.h"
#include "reporting/PreparedReport.h"
#include "reporting/Report.h"

#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

namespace tavun::reg {

class CardPrintout
{
public:
    CardPrintout();

    // The folder both files are read from; the program's folder unless set.
    void setFolder(const QString& folder) { m_folder = folder; }
    const QString& folder() const { return m_folder; }

    // The card of the person loaded in the person query, prepared into pages. A missing or
    // unreadable file, a form that cannot be read and a query the server rejects throw with a
    // message (naming the file); nothing of an earlier printout is used then.
    reporting::PreparedReport prepare(int personId);
    // Prepares the card and shows it in the preview, from which the user prints.
    void show(int personId, QWidget* parent);

    // A variable of the card from the person's name and sex; nothing for other names.
    static std::optional<QVariant> frKartGetValue(const QString& name, const QString& fio,
                                                  const QVariant& sex);

    data::Query qu63;

private:
    void readQuery(int personId);
    void readForm();

    reporting::Report frKart;
    QString m_folder;
};

} // namespace tavun::reg
