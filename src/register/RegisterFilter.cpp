/*
 * Turns the filter dialog's input into condition lines for quVk. Builder walks the items in a
 * fixed order, and each condition it adds starts with "AND (", so the lines chain after the base
 * lines of quVk. Chosen keys and codes become parameters named "F_" plus their column. Dates and
 * ages become macros. Lists of numbers are parsed and written back into the text as plain
 * integers. build throws FilterInputError at the first value that does not parse, and because the
 * result is local to the Builder, nothing reaches the query then. applyFilter resets quVk to its
 * base lines, appends the conditions and the order line, sets every value and opens the query only
 * when there is a condition.
 */
#include "register/RegisterFilter.h"

#include "data/Query.h"
#include "register/RegisterQuery.h"

namespace tavun::reg {

namespace {

// A whole number from 0, or nothing.
std::optional<int> countOf(const QString& text)
{
    // Example: " 12 " gives 12, while "-3", "abc" and "" give nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// "1, 3,5" as "1,3,5"; nothing when any piece is not a whole number.
std::optional<QString> numberList(const QString& text)
{
    QStringList numbers;
    // Empty pieces are kept, so "1,,3" or a trailing comma is refused; " 007, 2" becomes "7,2",
    // rebuilt from the parsed numbers.
    for (const QString& piece : text.split(u',')) {
        bool ok = false;
        const int value = piece.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        numbers << QString::number(value);
    }
    return numbers.join(u',');
}

bool isSet(const QVariant& value)
{
    // An invalid value, a null value or an empty string counts as not chosen, so the condition is
    // dropped instead of comparing with nothing.
    return value.isValid() && !value.isNull() && !value.toString().isEmpty();
}

class Builder
{
public:
    explicit Builder(const FilterInput& input)
        : in(input)
    {
    }

    FilterLines build()
    {
        rewritten();
        age();
        list(ItemDistricts, QStringLiteral("UCH_ID"), in.districts,
             QStringLiteral("Номера участков вводятся целыми числами через запятую!!!"));
        if (on(ItemSex) && in.sex)
            out.lines << QStringLiteral("AND (SEX=%1)").arg(*in.sex == 1 ? 1 : 0);
        equals(ItemWorkplace, QStringLiteral("RAB_ID"), in.workplace);
        equals(ItemGroup, QStringLiteral("PGR"), in.group);
        equals(ItemService, QStringLiteral("V_OBS"), in.service);
        equals(ItemClinic, QStringLiteral("ORG_ID"), in.clinic);
        equals(ItemSettlement, QStringLiteral("CITY_CODE"), in.settlement);
        equals(ItemStreet, QStringLiteral("STREET_ID"), in.street);
        list(ItemHouses, QStringLiteral("HOUSE"), in.houses,
             QStringLiteral("Номера домов вводятся целыми числами через запятую!!!"));
        equals(ItemSocialGroup, QStringLiteral("STATUS"), in.socialGroup);
        equals(ItemOrgType, QStringLiteral("RAB_TYPE"), in.orgType);
        vaccinations();
        return out;
    }

private:
    bool on(FilterItem item) const { return in.checked[item]; }

    QString bind(const QString& column, const QVariant& value)
    {
        // Each column is bound at most once per build and all bound columns differ, so the
        // parameter names never collide.
        const QString name = QStringLiteral("F_") + column;
        out.params << qMakePair(name, value);
        return QLatin1Char(':') + name;
    }

    void rewritten()
    {
        if (on(ItemRewritten))
            out.lines << QStringLiteral("AND (PEREP=%1)").arg(in.rewritten ? 1 : 0);
    }

    void age()
    {
        if (!on(ItemAge))
            return;
        // If any of the six age boxes is blank, the whole age condition is dropped without an
        // error; for example, ageTo {"5", "", "0"} adds no line.
        for (const auto* texts : {&in.ageFrom, &in.ageTo})
            for (const QString& text : *texts)
                if (text.trimmed().isEmpty())
                    return;
        const QString names[2][3]
            = {{QStringLiteral("YY1"), QStringLiteral("MM1"), QStringLiteral("DD1")},
               {QStringLiteral("YY2"), QStringLiteral("MM2"), QStringLiteral("DD2")}};
        const std::array<QString, 3>* texts[2] = {&in.ageFrom, &in.ageTo};
        for (int bound = 0; bound < 2; ++bound) {
            for (int part = 0; part < 3; ++part) {
                // Every part is parsed before the line is added, so "-1" or "abc" in any box
                // throws and no half-built age condition is added.
                const std::optional<int> count = countOf((*texts[bound])[part]);
                if (!count)
                    throw FilterInputError(
                        ItemAge,
                        QStringLiteral("Возраст вводится целыми числами от 0 (лет, мес, дней)!!!"));
                out.numberMacros << qMakePair(names[bound][part], *count);
            }
        }
        // The lower bound on DATAR takes the upper age's macros (YY2, MM2, DD2) and the upper
        // bound takes the lower age's. Both bounds use the same ageDate, under the names D1 and
        // D2.
        out.lines << QStringLiteral("AND (DATAR>=retdatr(&D1,&YY2,&MM2,&DD2)) AND "
                                    "(DATAR<=retdatr(&D2,&YY1,&MM1,&DD1))");
        out.dateMacros << qMakePair(QStringLiteral("D1"), QVariant(in.ageDate))
                       << qMakePair(QStringLiteral("D2"), QVariant(in.ageDate));
    }

    void list(FilterItem item, const QString& column, const QString& text, const QString& error)
    {
        // A checked but blank list adds nothing, while a checked list with a bad piece throws.
        if (!on(item) || text.trimmed().isEmpty())
            return;
        const std::optional<QString> numbers = numberList(text);
        if (!numbers)
            throw FilterInputError(item, error);
        out.lines << QStringLiteral("AND (%1 IN (%2))").arg(column, *numbers);
    }

    void equals(FilterItem item, const QString& column, const QVariant& value)
    {
        if (on(item) && isSet(value))
            out.lines << QStringLiteral("AND (%1=%2)").arg(column, bind(column, value));
    }

    // One line for the vaccinations in the period, with the conditions of items 13 to 18.
    void vaccinations()
    {
        bool any = false;
        // Checking any item from ItemInfection to ItemVaccine adds the line, even with none of
        // their values set; the filter then keeps everyone with any vaccination in the period.
        for (int item = ItemInfection; item <= ItemVaccine; ++item)
            any = any || on(FilterItem(item));
        if (!any)
            return;
        QString line = QStringLiteral("AND (ID IN (SELECT DISTINCT ID FROM PRIVV WHERE "
                                      "(PRI_DATE>=&DP1) AND (PRI_DATE<=&DP2)");
        // The people vaccinated against the chosen infection: its key is the vaccination's
        // PARENT.
        if (on(ItemInfection) && isSet(in.infection))
            line += QStringLiteral(" AND (PARENT=%1)")
                        .arg(bind(QStringLiteral("PARENT"), in.infection));
        if (on(ItemVaccination) && isSet(in.vaccination))
            line += QStringLiteral(" AND (INF_ID=%1)")
                        .arg(bind(QStringLiteral("INF_ID"), in.vaccination));
        // A checked flag that is false adds nothing; only a checked, true flag narrows the list.
        if (on(ItemEpidemic) && in.epidemic)
            line += QStringLiteral(" AND (EPID=1)");
        if (on(ItemNationalProject) && in.nationalProject)
            line += QStringLiteral(" AND (NP=1)");
        if (on(ItemEmergency) && in.emergency)
            line += QStringLiteral(" AND (EKSTR=1)");
        if (on(ItemVaccine) && isSet(in.vaccine))
            line += QStringLiteral(" AND (GRCODE=%1)")
                        .arg(bind(QStringLiteral("GRCODE"), in.vaccine));
        // Closes both the "IN (" of the subquery and the "AND (" that opens the line.
        line += QStringLiteral("))");
        out.lines << line;
        // The period macros are added only together with the line that uses them.
        out.dateMacros << qMakePair(QStringLiteral("DP1"), QVariant(in.periodFrom))
                       << qMakePair(QStringLiteral("DP2"), QVariant(in.periodTo));
    }

    const FilterInput& in;
    FilterLines out;
};

} // namespace

FilterLines buildFilterLines(const FilterInput& input)
{
    return Builder(input).build();
}

void applyFilter(data::Query& quVk, const FilterLines& filter)
{
    // quVk is closed before its text changes, so the new text and values apply when it reopens.
    quVk.close();
    // Dropping the lines after the base lines keeps the conditions of an earlier filter from
    // piling up.
    keepBaseLines(quVk);
    for (const QString& line : filter.lines)
        quVk.sql().append(line);
    quVk.sql().append(orderLine(quVk));
    for (const auto& [name, value] : filter.params)
        quVk.param(name).setValue(value);
    for (const auto& [name, value] : filter.dateMacros)
        quVk.macro(name).setDate(value.toDate());
    for (const auto& [name, value] : filter.numberMacros)
        quVk.macro(name).setInteger(value);
    // Parameters and macros exist only alongside condition lines, so with no lines quVk simply
    // stays closed.
    if (!filter.lines.isEmpty())
        quVk.open();
}

} // namespace tavun::reg
