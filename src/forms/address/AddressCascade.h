#pragma once

// The address pickers (region, district, settlement, street) and the rules that narrow the data
// module's address lookups by code prefix (taObl, quRn, quNasp, quStreet). A settlement code has 11 characters: 2 of the region,
// 3 of the district, 3 of the town, 3 of the settlement; a street's code begins with its
// settlement's code.
//
// The lookups are shared by every window: whatever narrowing one window leaves in them is what
// the next one finds. Each window makes the pickers it has and binds their close-up to its own
// handlers, which run the steps here: the close-up steps always re-run their lookup, the
// positioning step only when the prefix changes.

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace tavun::data {
class Query;
}

namespace tavun::ui {
class DBLookupComboDlg;
class LookupEdit;
} // namespace tavun::ui

namespace tavun::app {

// The pickers, configured over the lookups (columns, captions, drop-down on typing, not
// clearable).
ui::DBLookupComboDlg* makeRegionPicker(QWidget* parent);
ui::DBLookupComboDlg* makeDistrictPicker(QWidget* parent);
ui::DBLookupComboDlg* makeSettlementPicker(QWidget* parent);
ui::DBLookupComboDlg* makeStreetPicker(QWidget* parent);

// The prefixes that select an entry's children.
QString regionPrefix(const QString& cityCode);   // 2 characters
QString districtPrefix(const QString& cityCode); // 8 characters
// The code of the district or town entry a settlement belongs to.
QString districtCodeOf(const QString& cityCode);
// The code of the region entry a settlement belongs to.
QString regionCodeOf(const QString& cityCode);

class AddressCascade
{
public:
    struct Pickers
    {
        ui::DBLookupComboDlg* region = nullptr;
        ui::DBLookupComboDlg* district = nullptr;
        ui::DBLookupComboDlg* settlement = nullptr;
        ui::DBLookupComboDlg* street = nullptr;
    };

    explicit AddressCascade(const Pickers& pickers);

    const Pickers& pickers() const { return m_pickers; }

    // The code the settlement step narrows the streets to: by default the settlement lookup's
    // current entry (the one shown or just chosen).
    std::function<QString()> settlementCode;
    // What the window copies into its own record when the settlement picker closes, before the
    // streets are narrowed.
    std::function<void()> onSettlementClosed;

    // With a record that holds the address: a choice clears the pickers below it whose value
    // lies outside the chosen entry (a settlement of another district, a street of another
    // settlement), so that no address of two places is stored. The window clears what goes
    // with them.
    bool clearsStaleChoices = false;
    std::function<void()> onSettlementCleared;
    std::function<void()> onStreetCleared;

    // Close-up steps: always re-run the narrowed lookup with the current entry's prefix.
    void regionClosed();
    void districtClosed();
    void settlementClosed();

    // Shows a stored address in the pickers, narrowing the lists on the way; a lookup is re-run
    // only when its prefix changes.
    void position(const QString& regionCode, const QString& cityCode,
                  const QVariant& streetId = QVariant());

    // Sets the lookup's prefix parameter S and re-runs it; with onlyWhenChanged, nothing happens
    // when the lookup is open on that prefix already.
    static void narrow(data::Query& lookup, const QString& prefix, bool onlyWhenChanged = false);

private:
    void refreshShown(ui::LookupEdit* picker);
    // Clears the settlement (and with it the street) unless it begins with the prefix.
    void keepSettlementWithin(const QString& prefix);
    void clearStreet();
    static void show(ui::LookupEdit* picker, const QVariant& key);

    Pickers m_pickers;
};

} // namespace tavun::app
