/*
 * Builds the four address pickers (region, district, settlement, street) over the shared lookup
 * queries in dmS and keeps them consistent. City codes nest by prefix: the first 2 characters give
 * the region and the first 8 the district. Closing a picker therefore narrows the next query,
 * through its parameter S, to that prefix. When clearsStaleChoices is set, it also empties lower
 * pickers whose codes fall outside the prefix. position walks the same chain from the top to show
 * a stored address.
 */
#include "forms/address/AddressCascade.h"

#include "datamodule/TdmS.h"
#include "ui/editors/DBLookupComboDlg.h"

namespace tavun::app {

namespace {

const QString kCityCode = QStringLiteral("CITY_CODE");

// The picker's value as a code; empty when it has none.
QString codeIn(const ui::LookupEdit* picker)
{
    return picker ? picker->value().toString() : QString();
}

// Empties a picker that holds a value; true when it did.
bool clearPicker(ui::LookupEdit* picker)
{
    if (!picker || picker->value().isNull())
        return false;
    picker->setValue(QVariant());
    return true;
}

ui::DBLookupComboDlg* makePicker(data::Query& lookup, const QString& key,
                                 const QList<ui::LookupColumn>& columns, const char* caption,
                                 QWidget* parent)
{
    auto* picker = new ui::DBLookupComboDlg(parent);
    picker->setLookupDataset(&lookup);
    picker->setKeyField(key);
    picker->setColumns(columns);
    picker->setDialogCaption(QString::fromUtf8(caption));
    picker->setAutoDropDown(true);
    picker->setClearable(false);
    return picker;
}

QList<ui::LookupColumn> cityColumns(const char* nameTitle, const char* codeTitle)
{
    return {{QStringLiteral("CITY_NAME"), 40, QString::fromUtf8(nameTitle)},
            {QStringLiteral("CITY_SOCR"), 10, QString()},
            {kCityCode, 11, QString::fromUtf8(codeTitle)}};
}

} // namespace

ui::DBLookupComboDlg* makeRegionPicker(QWidget* parent)
{
    auto* picker = makePicker(dmS->taObl, kCityCode, cityColumns("Область", "Код области"),
                              "Выберите область", parent);
    picker->setObjectName(QStringLiteral("OBLEDIT"));
    return picker;
}

ui::DBLookupComboDlg* makeDistrictPicker(QWidget* parent)
{
    auto* picker = makePicker(dmS->quRn, kCityCode, cityColumns("Район", "Код района"),
                              "Выберите район", parent);
    picker->setObjectName(QStringLiteral("RNEDIT"));
    return picker;
}

ui::DBLookupComboDlg* makeSettlementPicker(QWidget* parent)
{
    auto* picker = makePicker(dmS->quNasp, kCityCode, cityColumns("Населенный пункт", "Код"),
                              "Выберите населенный пункт", parent);
    picker->setObjectName(QStringLiteral("NASPEDIT"));
    return picker;
}

ui::DBLookupComboDlg* makeStreetPicker(QWidget* parent)
{
    auto* picker = makePicker(dmS->quStreet, QStringLiteral("STREET_ID"),
                              {{QStringLiteral("STREET_NAME"), 40, QStringLiteral("Улица")},
                               {QStringLiteral("STREET_SOCR"), 10, QStringLiteral("*")}},
                              "Выберите улицу", parent);
    picker->setObjectName(QStringLiteral("STREETEDIT"));
    return picker;
}

QString regionPrefix(const QString& cityCode)
{
    return cityCode.left(2);
}

QString districtPrefix(const QString& cityCode)
{
    return cityCode.left(8);
}

QString districtCodeOf(const QString& cityCode)
{
    // Keeps the first 8 characters and pads them with "000", so "12345678901" gives "12345678000";
    // regionCodeOf pads the first 2 with nine zeros and gives "12000000000".
    return districtPrefix(cityCode) + QStringLiteral("000");
}

QString regionCodeOf(const QString& cityCode)
{
    return regionPrefix(cityCode) + QStringLiteral("000000000");
}

AddressCascade::AddressCascade(const Pickers& pickers)
    : m_pickers(pickers)
{
    // settlementClosed narrows the streets by whatever this returns; by default that is the code
    // in the current row of the settlement query.
    settlementCode = [] { return dmS->quNasp.field(kCityCode).asString(); };
}

void AddressCascade::narrow(data::Query& lookup, const QString& prefix, bool onlyWhenChanged)
{
    data::Param& s = lookup.param(QStringLiteral("S"));
    // With onlyWhenChanged, an open query whose S already equals the prefix is left alone, which
    // spares a refresh when position repeats a prefix. Otherwise S is set and the query is
    // refreshed, or opened if it is closed.
    if (onlyWhenChanged && lookup.isOpen() && s.value().toString() == prefix)
        return;
    s.setText(prefix);
    if (lookup.isOpen())
        lookup.refresh();
    else
        lookup.open();
}

void AddressCascade::refreshShown(ui::LookupEdit* picker)
{
    if (picker)
        picker->showValue();
}

void AddressCascade::show(ui::LookupEdit* picker, const QVariant& key)
{
    if (!picker)
        return;
    // A bound picker shows its field; an unbound one is given the key to show.
    if (picker->link()->dataSource())
        picker->showValue();
    else
        picker->setValue(key);
}

void AddressCascade::keepSettlementWithin(const QString& prefix)
{
    // An empty settlement fails the prefix test. clearPicker then finds nothing to clear and
    // onSettlementCleared does not fire, but the street is still cleared.
    if (!clearsStaleChoices || codeIn(m_pickers.settlement).startsWith(prefix))
        return;
    if (clearPicker(m_pickers.settlement) && onSettlementCleared)
        onSettlementCleared();
    clearStreet();
}

void AddressCascade::clearStreet()
{
    if (clearPicker(m_pickers.street) && onStreetCleared)
        onStreetCleared();
}

void AddressCascade::regionClosed()
{
    // The prefix is read from the current row of taObl, not from the picker's value.
    const QString region = regionPrefix(dmS->taObl.field(kCityCode).asString());
    narrow(dmS->quRn, region);
    // A district outside the new region is cleared here without any callback; the settlement and
    // street follow through keepSettlementWithin.
    if (clearsStaleChoices && !codeIn(m_pickers.district).startsWith(region))
        clearPicker(m_pickers.district);
    keepSettlementWithin(region);
    refreshShown(m_pickers.district);
}

void AddressCascade::districtClosed()
{
    const QString district = districtPrefix(dmS->quRn.field(kCityCode).asString());
    narrow(dmS->quNasp, district);
    keepSettlementWithin(district);
    refreshShown(m_pickers.settlement);
}

void AddressCascade::settlementClosed()
{
    if (onSettlementClosed)
        onSettlementClosed();
    narrow(dmS->quStreet, settlementCode());
    // The street list now holds the settlement's streets only.
    ui::LookupEdit* street = m_pickers.street;
    // A street is kept only while the narrowed list still has a row for its key, and rowOfKey
    // below zero means that row is gone.
    if (clearsStaleChoices && street && !street->value().isNull()
        && street->rowOfKey(street->value()) < 0)
        clearStreet();
    refreshShown(m_pickers.street);
}

void AddressCascade::position(const QString& regionCode, const QString& cityCode,
                              const QVariant& streetId)
{
    show(m_pickers.region, regionCode);
    // Each query is narrowed before its picker shows a value, and the true flag skips any query
    // already narrowed to the same prefix. For example, city code "12345678901" narrows districts
    // to "12", settlements to "12345678" and streets to the full code.
    narrow(dmS->quRn, regionPrefix(cityCode), true);
    show(m_pickers.district, districtCodeOf(cityCode));
    narrow(dmS->quNasp, districtPrefix(cityCode), true);
    show(m_pickers.settlement, cityCode);
    narrow(dmS->quStreet, cityCode, true);
    show(m_pickers.street, streetId);
}

} // namespace tavun::app
