// The checks that keep the reference books whole: a code used once in its book, ranges whose
// lower end is not above the upper one, whole pairs of compatible infections, and rows in use
// neither deleted nor renumbered. Each refusal tells the user why and leaves the row as it was
// (being edited still, or not deleted).

#include "datamodule/Refusal.h"
#include "datamodule/TdmS.h"

#include "db/BookCodes.h"
#include "db/BookUses.h"

#include <QDateTime>

namespace tavun::app {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The fields whose value differs from the stored one; none for a new row.
QStringList changedFields(const data::Dataset& D)
{
    QStringList changed;
    if (D.state() != data::DatasetState::Edit)
        return changed;
    for (const data::Field* field : D.fields()) {
        if (field->value() != field->oldValue())
            changed << field->name();
    }
    return changed;
}

// The book table a dataset edits and the field that tells its rows apart.
struct BookOf
{
    const char* table;
    const char* rowKey;
};

// A row of a book that other rows name is neither deleted nor given another code.
void refuseDeletionInUse(data::Connection& connection, data::Dataset& D, const BookOf& book)
{
    if (D.state() == data::DatasetState::Insert || D.isEmpty())
        return;
    QSqlDatabase db = connection.db();
    const QString use = db::rowUse(db, text(book.table), D.field(text(book.rowKey)).oldValue());
    if (!use.isEmpty())
        refuse(QStringLiteral("Запись нельзя удалить: %1.").arg(use));
}

void refuseChangeInUse(data::Connection& connection, data::Dataset& D, const BookOf& book)
{
    const QStringList changed = changedFields(D);
    if (changed.isEmpty())
        return;
    QSqlDatabase db = connection.db();
    const QString use
        = db::rowUse(db, text(book.table), D.field(text(book.rowKey)).oldValue(), changed);
    if (!use.isEmpty())
        refuse(QStringLiteral("Код нельзя изменить: %1.").arg(use));
}

// A code must be free in its scope: the book, or the parent in the vaccination book.
void refuseTakenCode(data::Connection& connection, data::Dataset& D, const db::CodeScope& scope)
{
    const data::Field& code = D.field(text(scope.codeColumn));
    QSqlDatabase db = connection.db();
    const std::optional<QString> holder
        = db::codeHolder(db, scope, D.value(text(scope.scopeColumn)), code.value(),
                         D.field(text(scope.rowKey)).oldValue());
    if (holder)
        refuse(QStringLiteral("Код %1 уже занят: «%2».").arg(code.asString(), *holder));
}

// A moment a term counts from, and the moment the term's parts reach: years, months, days and
// hours count as on a calendar, so that 18 months and 1 year 6 months are the same term.
QDateTime reached(const data::Dataset& D, const QStringList& parts)
{
    static const QDateTime origin(QDate(2000, 1, 1), QTime(0, 0));
    QDateTime at = origin;
    for (int i = 0; i < parts.size(); ++i) {
        const int n = D.field(parts[i]).asInteger();
        switch (i) {
        case 0:
            at = at.addYears(n);
            break;
        case 1:
            at = at.addMonths(n);
            break;
        case 2:
            at = at.addDays(n);
            break;
        default:
            at = at.addSecs(qint64(n) * 3600);
        }
    }
    return at;
}

bool allEmpty(const data::Dataset& D, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (D.field(part).asInteger() != 0)
            return false;
    }
    return true;
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out << QLatin1String(name);
    return out;
}

} // namespace

void TdmS::bindBookGuards()
{
    // Which book table each dataset edits; the guards of protected rows come first.
    const std::pair<data::Dataset*, BookOf> books[] = {
        {&taSpr, {"CODER", "COD_ID"}},       {&taAdm, {"SPRRN", "RN_ID"}},
        {&taOrg, {"SPRORG", "ORG_ID"}},      {&taMestorab, {"SPRRAB", "SPRRAB_ID"}},
        {&taOtv, {"SPROTV", "OTV_CODE"}},    {&taUch, {"UCH", "UCH_ID"}},
        {&taSinf, {"S_INF", "INF_ID"}},      {&taSser, {"S_SER", "SER_CODE"}},
        {&taGr, {"SPRGR", "CODE"}},
    };
    for (const auto& [dataset, book] : books) {
        const auto guard = dataset->beforeDelete;
        dataset->beforeDelete = [this, guard, book = book](data::Dataset& D) {
            if (guard)
                guard(D);
            refuseDeletionInUse(dbS, D, book);
        };
        const auto check = dataset->beforePost;
        dataset->beforePost = [this, check, book = book](data::Dataset& D) {
            if (check)
                check(D);
            refuseChangeInUse(dbS, D, book);
        };
    }
    // The checks of what was typed run before the rows in use are looked at.
    const auto prepend = [](data::Dataset& dataset, std::function<void(data::Dataset&)> check) {
        const auto after = dataset.beforePost;
        dataset.beforePost = [check, after](data::Dataset& D) {
            check(D);
            if (after)
                after(D);
        };
    };
    prepend(taSpr, [this](data::Dataset& D) { taSprBeforePost(D); });
    prepend(taSinf, [this](data::Dataset& D) { taSinfBeforePost(D); });
    prepend(taSovm, [this](data::Dataset& D) { taSovmBeforePost(D); });
    prepend(taS_vozr, [this](data::Dataset& D) { taS_vozrBeforePost(D); });
}

void TdmS::taSprBeforePost(data::Dataset& D)
{
    const data::Field& code = D.field(QStringLiteral("COD_COD"));
    // Code 0 is the book's own header row, and the book lists only codes above it.
    if (code.isNull() || code.asInteger() <= 0)
        refuse(QStringLiteral("Код должен быть больше нуля."));
    refuseTakenCode(dbS, D, db::coderCodes);
}

void TdmS::taSinfBeforePost(data::Dataset& D)
{
    refuseTakenCode(dbS, D, db::vaccinationCodes);
    struct Range
    {
        QStringList lower;
        QStringList upper;
        const char* refusal;
    };
    const Range ranges[] = {
        {names({"Y_1", "M_1", "D_1", "H_1"}), names({"Y_2", "M_2", "D_2", "H_2"}),
         "Минимальный срок проведения больше максимального."},
        {names({"MIY", "MIM", "MID"}), names({"MAY", "MAM", "MAD"}),
         "Минимальный возраст больше максимального."},
        {names({"INMIY", "INMIM", "INMID"}), names({"INMAY", "INMAM", "INMAD"}),
         "Минимальный интервал больше максимального."},
    };
    for (const Range& range : ranges) {
        // An upper end left empty sets no limit.
        if (allEmpty(D, range.upper))
            continue;
        if (reached(D, range.lower) > reached(D, range.upper))
            refuse(text(range.refusal));
    }
}

void TdmS::taSovmBeforePost(data::Dataset& D)
{
    const data::Field& infection = D.field(QStringLiteral("COD"));
    const data::Field& compatible = D.field(QStringLiteral("COD_SOV"));
    if (infection.isNull())
        refuse(QStringLiteral("Укажите инфекцию."));
    if (compatible.isNull())
        refuse(QStringLiteral("Укажите совместимую инфекцию."));
    if (infection.asInteger() == compatible.asInteger())
        refuse(QStringLiteral("Инфекция не может быть совместимой сама с собой."));
    // A pair is the same whichever of its infections comes first.
    data::Query pairs(&dbS);
    pairs.sql().setText(QStringLiteral(
        "SELECT COUNT(*) FROM IN_SOV WHERE ((COD = :A AND COD_SOV = :B) OR (COD = :B2 AND "
        "COD_SOV = :A2)) AND IDS <> :IDS"));
    pairs.param(QStringLiteral("A")).setInteger(infection.asInteger());
    pairs.param(QStringLiteral("A2")).setInteger(infection.asInteger());
    pairs.param(QStringLiteral("B")).setInteger(compatible.asInteger());
    pairs.param(QStringLiteral("B2")).setInteger(compatible.asInteger());
    const data::Field& ids = D.field(QStringLiteral("IDS"));
    pairs.param(QStringLiteral("IDS")).setInteger(ids.oldValue().isNull() ? -1
                                                                           : ids.oldValue().toInt());
    pairs.open();
    if (pairs.fieldAt(0)->asInteger() > 0)
        refuse(QStringLiteral("Такая пара совместимых инфекций уже есть."));
}

void TdmS::taS_vozrBeforePost(data::Dataset& D)
{
    for (const auto& [lower, upper] :
         {std::pair {"M_MIN", "M_MAX"}, std::pair {"Y_MIN", "Y_MAX"}}) {
        const data::Field& low = D.field(QLatin1String(lower));
        const data::Field& high = D.field(QLatin1String(upper));
        if (!low.isNull() && !high.isNull() && low.asFloat() > high.asFloat())
            refuse(QStringLiteral("«%1» больше, чем «%2».")
                       .arg(low.displayLabel(), high.displayLabel()));
    }
}

} // namespace tavun::app
