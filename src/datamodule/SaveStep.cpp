// The save step of the cached datasets and the relocation of the tree books that write at once.

#include "datamodule/TdmS.h"

#include "data/Transaction.h"
#include "datamodule/RefusedSave.h"

namespace tavun::app {

namespace {

// The key of the row to show once the changes are applied. A new row's key is the one this
// connection's insert produced (the dataset layer writes it into the row), so another
// workstation's insert into the same table never moves the user to a foreign row.
std::optional<int> keyAfterApply(const data::Dataset& D, const QString& keyField)
{
    if (D.isEmpty())
        return std::nullopt;
    const data::Field& key = D.field(keyField);
    switch (D.updateStatus()) {
    case data::UpdateStatus::Inserted:
        if (key.isNull())
            return D.lastInsertKey().isNull() ? 0 : D.lastInsertKey().toInt();
        return key.asInteger();
    case data::UpdateStatus::Deleted:
        return key.asInteger() - 1;
    case data::UpdateStatus::Modified:
    case data::UpdateStatus::Unmodified:
        // After a delete the row that became current is shown again.
        return key.asInteger();
    }
    return std::nullopt;
}

} // namespace

std::optional<int> TdmS::applyAndCommit(data::Dataset& D, const QString& keyField,
                                        const std::function<void()>& afterApply,
                                        const std::function<void(int)>& onInserted, KeyRule rule)
{
    // The dataset's writes and what follows them are one piece of work: an error anywhere
    // rolls all of it back and the error that made the save fail is the one reported. The
    // refused change leaves the cache, so that it never goes with a later save.
    const RefusedSave refused(D, keyField);
    try {
        data::TransactionScope transaction(dbS);
        D.applyUpdates();
        if (afterApply)
            afterApply();
        std::optional<int> key;
        if (rule == KeyRule::ByStatus)
            key = keyAfterApply(D, keyField);
        else if (!D.isEmpty())
            key = D.field(keyField).asInteger();
        if (key && onInserted && D.updateStatus() == data::UpdateStatus::Inserted)
            onInserted(*key);
        transaction.commit();
        D.commitUpdates();
        return key;
    } catch (const data::DataError& error) {
        refused.takeBack(D, error);
        throw;
    }
}

void TdmS::reopenAndLocate(data::Dataset& D, const QString& keyField, const std::optional<int>& key)
{
    D.close();
    D.open();
    if (key)
        D.locate(keyField, *key);
}

void TdmS::ApplyAndRelocate(data::Dataset& D, const QString& keyField)
{
    reopenAndLocate(D, keyField, applyAndCommit(D, keyField));
}

void TdmS::taOrgAfterPost(data::Dataset& D)
{
    ApplyAndRelocate(D, QStringLiteral("ORG_ID"));
}

void TdmS::taSovmAfterPost(data::Dataset& D)
{
    ApplyAndRelocate(D, QStringLiteral("IDS"));
}

void TdmS::taNeprAfterPost(data::Dataset& D)
{
    ApplyAndRelocate(D, QStringLiteral("IDS"));
}

void TdmS::taSserAfterPost(data::Dataset& D)
{
    ApplyAndRelocate(D, QStringLiteral("SER_CODE"));
}

void TdmS::taSerolAfterPost(data::Dataset& D)
{
    ApplyAndRelocate(D, QStringLiteral("SEROL_IDS"));
}

void TdmS::taPrAfterPost(data::Dataset& D)
{
    ApplyAndRelocate(D, QStringLiteral("PRI_IDS"));
}

// A vaccine type linked to a nosology is found again by its code and the nosology's key.
void TdmS::taGrAfterPost(data::Dataset& D)
{
    int parent = 0;
    const std::optional<int> key = applyAndCommit(D, QStringLiteral("CODE"), [&] {
        if (!D.isEmpty())
            parent = D.field(QStringLiteral("PARENT")).asInteger();
    });
    D.close();
    D.open();
    if (!key)
        return;
    if (parent <= 0)
        D.locate(QStringLiteral("CODE"), *key);
    else
        D.locate(QStringLiteral("CODE;PARENT"), QVariantList {*key, parent});
}

// The person is refreshed rather than reopened (a new card becomes the one loaded), and the
// open search lists are reopened on the person.
void TdmS::quPeopleAfterPost(data::Dataset& D)
{
    const QString id = QStringLiteral("ID");
    const std::optional<int> key = applyAndCommit(D, id, {}, [this](int newKey) {
        quPeople.param(QStringLiteral("IDP")).setInteger(newKey);
    });
    D.refresh();
    if (key)
        D.locate(id, *key);
    for (data::Dataset* list :
         {static_cast<data::Dataset*>(&quVybPeople), static_cast<data::Dataset*>(&quVk)}) {
        if (!list->isOpen())
            continue;
        reopenAndLocate(*list, id, key);
    }
}

// The medications of a vaccine type are only inserted and deleted: the key is the current row's
// medication, whatever its status.
void TdmS::taVacmedAfterPost(data::Dataset& D)
{
    const QString drug = QStringLiteral("DRUG_ID");
    reopenAndLocate(D, drug, applyAndCommit(D, drug, {}, {}, KeyRule::CurrentRow));
}

void TdmS::relocateAfterWrite(data::Dataset& D, const QString& keyField, int key)
{
    if (const auto held = m_heldRelocations.find(&D); held != m_heldRelocations.end()) {
        *held = {keyField, key};
        return;
    }
    D.close();
    D.open();
    D.locate(keyField, key);
}

void TdmS::holdRelocation(data::Dataset& D)
{
    m_heldRelocations.insert(&D, {});
}

void TdmS::releaseRelocation(data::Dataset& D)
{
    const HeldRelocation held = m_heldRelocations.take(&D);
    if (held.key)
        relocateAfterWrite(D, held.keyField, *held.key);
}

// The book's keys are 32-bit: a key above 32767 is found again like any other.
void TdmS::taSinfAfterPost(data::Dataset& D)
{
    relocateAfterWrite(D, QStringLiteral("INF_ID"), D.field(QStringLiteral("INF_ID")).asInteger());
}

// The list shows the entry as stored, in its place among the codes.
void TdmS::taSprAfterPost(data::Dataset& D)
{
    relocateAfterWrite(D, QStringLiteral("COD_ID"), D.field(QStringLiteral("COD_ID")).asInteger());
}

// The kind's name of a district is the database's.
void TdmS::taUchAfterPost(data::Dataset& D)
{
    relocateAfterWrite(D, QStringLiteral("UCH_ID"), D.field(QStringLiteral("UCH_ID")).asInteger());
}

void TdmS::taMestorabAfterPost(data::Dataset& D)
{
    relocateAfterWrite(D, QStringLiteral("SPRRAB_ID"),
                       D.field(QStringLiteral("SPRRAB_ID")).asInteger());
}

} // namespace tavun::app
