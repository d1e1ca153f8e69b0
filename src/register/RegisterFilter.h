#pragma once

// The register filter's conditions: from the marks and values of the filter dialog, the lines
// that follow lines 0 and 1 of the register list quVk. Every value the user gave is checked and
// bound: numbers are parsed (ages whole numbers from 0; district and house lists whole numbers
// separated by commas), the chosen keys and codes go in as parameters, the dates and ages as
// macros made from the parsed values.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <stdexcept>

namespace tavun::data {
class Query;
}

namespace tavun::reg {

// The items of the filter's check list, in their order.
enum FilterItem {
    ItemRewritten,
    ItemAge,
    ItemDistricts,
    ItemSex,
    ItemWorkplace,
    ItemGroup,
    ItemService,
    ItemClinic,
    ItemSettlement,
    ItemStreet,
    ItemHouses,
    ItemSocialGroup,
    ItemOrgType,
    ItemInfection,
    ItemVaccination,
    ItemEpidemic,
    ItemNationalProject,
    ItemEmergency,
    ItemVaccine,
    FilterItemCount
};

// What the dialog holds. A lookup value is the chosen row's key, null when none is chosen.
struct FilterInput
{
    std::array<bool, FilterItemCount> checked {};
    QDate periodFrom;
    QDate periodTo;
    bool rewritten = true;
    // Lower age ("с") and upper age ("по"): years, months, days as typed.
    std::array<QString, 3> ageFrom {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    std::array<QString, 3> ageTo {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QDate ageDate;
    QString districts;
    std::optional<int> sex;
    QVariant workplace;
    QVariant group;
    QVariant service;
    QVariant clinic;
    QVariant settlement;
    QVariant street;
    QString houses;
    QVariant socialGroup;
    QVariant orgType;
    QVariant infection; // the infection's key, INF_ID of a nosology
    QVariant vaccination;
    bool epidemic = false;
    bool nationalProject = false;
    bool emergency = false;
    QVariant vaccine;
};

// A value the user gave that cannot be used: the message and the item it belongs to.
class FilterInputError : public std::runtime_error
{
public:
    FilterInputError(FilterItem item, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_item(item)
        , m_message(message)
    {
    }
    FilterItem item() const { return m_item; }
    const QString& message() const { return m_message; }

private:
    FilterItem m_item;
    QString m_message;
};

// The condition lines with the values they need.
struct FilterLines
{
    QStringList lines;
    QList<QPair<QString, QVariant>> params;
    QList<QPair<QString, QVariant>> dateMacros;
    QList<QPair<QString, int>> numberMacros;
};

// Throws FilterInputError for a value that does not parse; nothing is touched then.
FilterLines buildFilterLines(const FilterInput& input);
// Closes quVk, keeps lines 0 and 1, appends the condition lines and "ORDER BY FIO", sets the
// values, and opens it when there is at least one condition line.
void applyFilter(data::Query& quVk, const FilterLines& filter);

} // namespace tavun::reg
