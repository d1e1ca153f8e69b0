/*
 * Supplies the engine-specific SQL that engineStatements returns. SQLite gets two INSTEAD OF
 * triggers that make the SETUPV view writable. PostgreSQL gets helper functions and
 * boolean/integer operators for the windows' SQL, then a trigger function and trigger doing the
 * same SETUPV write. Both owner writes refuse a missing organization with the same message, copy
 * its requisites onto its SPRORG row and replace the one SETUP row.
 */
#include "db/SchemaText.h"

namespace tavun::db {

namespace {

// Raised when the written ORG_ID is NULL or absent from SPRORG. It is placed inside a quoted SQL
// literal in both engines' statements.
const char* const ownerMissing = "Выберите организацию-владельца из справочника организаций";

// Assignment list that copies each requisite from the row written to the view onto the SPRORG row
// with the same ORG_ID. Both engines use it, since both trigger bodies refer to NEW.
const char* const orgColumnsFromOwner
    = "RN_ID = NEW.RN_ID, ORG_NAME = NEW.ORG_NAME, ORG_FULLNAME = NEW.ORG_FULLNAME, "
      "FIO = NEW.FIO, ADRESS = NEW.ADRESS, PHONE = NEW.PHONE, OKPO = NEW.OKPO, INN = NEW.INN, "
      "OKONX = NEW.OKONX, FAX = NEW.FAX, OKATO = NEW.OKATO, OGRN = NEW.OGRN, "
      "OKVED = NEW.OKVED, OKOGU = NEW.OKOGU, KPP = NEW.KPP";

// Writing the owner record through SETUPV: the organization's requisites go to its row of
// SPRORG, the organization and the settlement to the one row of SETUP.
QStringList sqliteOwnerTriggers()
{
    QStringList out;
    // Makes one trigger per event with identical bodies; %1 gives both the trigger's name suffix
    // and the event it fires on.
    for (const char* event : {"INSERT", "UPDATE"}) {
        // RAISE(ABORT) ends the statement before any write. Emptying SETUP before the insert
        // leaves it with exactly one row, whatever it held.
        out << QStringLiteral("CREATE TRIGGER SETUPV_%1 INSTEAD OF %1 ON SETUPV BEGIN "
                              "SELECT RAISE(ABORT, '%2') WHERE NEW.ORG_ID IS NULL OR NOT EXISTS "
                              "(SELECT 1 FROM SPRORG WHERE ORG_ID = NEW.ORG_ID); "
                              "UPDATE SPRORG SET %3 WHERE ORG_ID = NEW.ORG_ID; "
                              "DELETE FROM SETUP; "
                              "INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (NEW.ORG_ID, "
                              "NEW.CODECITY); END")
                   .arg(QLatin1String(event), QString::fromUtf8(ownerMissing),
                        QLatin1String(orgColumnsFromOwner));
    }
    return out;
}

QStringList postgresOwnerTrigger()
{
    // PostgreSQL needs a function for the trigger body. A FOR EACH ROW INSTEAD OF INSERT OR UPDATE
    // trigger calls it, and the function returns NEW so the view row counts as processed.
    return {
        QStringLiteral("CREATE FUNCTION setupv_write() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "BEGIN "
                       "IF NEW.org_id IS NULL OR NOT EXISTS (SELECT 1 FROM sprorg o WHERE "
                       "o.org_id = NEW.org_id) THEN RAISE EXCEPTION '%1'; END IF; "
                       "UPDATE sprorg SET %2 WHERE org_id = NEW.org_id; "
                       "DELETE FROM setup; "
                       "INSERT INTO setup (org_id, codecity) VALUES (NEW.org_id, NEW.codecity); "
                       "RETURN NEW; END $$")
            .arg(QString::fromUtf8(ownerMissing), QLatin1String(orgColumnsFromOwner)),
        QStringLiteral("CREATE TRIGGER setupv_write INSTEAD OF INSERT OR UPDATE ON setupv "
                       "FOR EACH ROW EXECUTE FUNCTION setupv_write()"),
    };
}

// Functions used inside the windows' SQL. Each takes its arguments as the windows' macros
// give them (quoted texts) and as typed columns.
QStringList postgresFunctions()
{
    // retnextpriv walks a series from p_inf, starting with base p_date, and each step proposes
    // base plus its interval for the next step. If the person already has that next step in PRI,
    // the walk moves on with its latest date as base; otherwise that step is the answer. A missing
    // step, a next of 0 or a missing next gives (0, NULL), and a repeated step ends the walk. The
    // answer is raised to birth plus the step's Y_1/M_1/D_1, keeping the proposed time of day.
    return {
        // A date as the windows write it: ISO, or the short date DD.MM.YYYY.
        QStringLiteral(
            "CREATE FUNCTION tavun_date(t text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ "
            "SELECT CASE WHEN btrim(t) = '' THEN NULL "
            "WHEN btrim(t) ~ '^\\d{1,2}\\.\\d{1,2}\\.\\d{4}' THEN "
            "to_timestamp(btrim(t), 'DD.MM.YYYY HH24:MI:SS')::timestamp "
            "ELSE btrim(t)::timestamp END $$"),
        QStringLiteral("CREATE FUNCTION tavun_count(t text) RETURNS integer LANGUAGE sql "
                       "IMMUTABLE AS $$ SELECT COALESCE(NULLIF(btrim(t), '')::integer, 0) $$"),

        // retdatr(D, YY, MM, DD): D minus the years and months, then minus the days.
        QStringLiteral("CREATE FUNCTION retdatr(d timestamp, yy integer, mm integer, dd integer) "
                       "RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ "
                       "SELECT d - make_interval(months => COALESCE(yy, 0) * 12 + COALESCE(mm, 0)) "
                       "- make_interval(days => COALESCE(dd, 0)) $$"),
        QStringLiteral(
            "CREATE FUNCTION retdatr(d text, yy text, mm text, dd text) RETURNS timestamp "
            "LANGUAGE sql IMMUTABLE AS $$ SELECT retdatr(tavun_date(d), tavun_count(yy), "
            "tavun_count(mm), tavun_count(dd)) $$"),

        QStringLiteral(
            "CREATE FUNCTION rethouses(p_uch integer, p_street text) RETURNS varchar(255) "
            "LANGUAGE sql STABLE AS $$ SELECT left(COALESCE(string_agg(a.dom, ',' ORDER BY "
            "a.ids), ''), 255) FROM uch_all a WHERE a.uch_id = p_uch AND a.street_code = "
            "p_street AND a.dom IS NOT NULL AND a.dom <> '' $$"),

        // The next vaccination: the rule is written out with the SQLite version
        // (proposeNextVaccination); both run the same table of test cases.
        QStringLiteral(
            "CREATE FUNCTION retnextpriv(p_inf integer, p_id integer, p_date timestamp) "
            "RETURNS TABLE (i integer, d timestamp) LANGUAGE plpgsql STABLE AS $$ "
            "DECLARE cur integer := p_inf; base timestamp := p_date; nxt integer; "
            "e record; given timestamp; proposed timestamp; birth timestamp; "
            "passed integer[] := ARRAY[p_inf]; "
            "BEGIN "
            "LOOP "
            "SELECT COALESCE(s.id_next, 0) AS id_next, COALESCE(s.yy, 0) AS yy, "
            "COALESCE(s.mm, 0) AS mm, COALESCE(s.dd, 0) AS dd INTO e FROM s_inf s "
            "WHERE s.inf_id = cur; "
            "IF NOT FOUND OR e.id_next = 0 OR NOT EXISTS (SELECT 1 FROM s_inf s WHERE "
            "s.inf_id = e.id_next) THEN i := 0; d := NULL; RETURN NEXT; RETURN; END IF; "
            "nxt := e.id_next; "
            "proposed := base + make_interval(months => e.yy * 12 + e.mm) "
            "+ make_interval(days => e.dd); "
            "EXIT WHEN nxt = cur OR nxt = ANY(passed); "
            "SELECT max(p.pri_date) INTO given FROM pri p WHERE p.id = p_id AND p.inf_id = nxt; "
            "EXIT WHEN given IS NULL; "
            "passed := passed || nxt; cur := nxt; base := given; "
            "END LOOP; "
            "SELECT p.datar INTO birth FROM people p WHERE p.id = p_id; "
            "IF proposed IS NOT NULL AND birth IS NOT NULL THEN "
            "SELECT birth + make_interval(months => COALESCE(s.y_1, 0) * 12 + COALESCE(s.m_1, "
            "0)) + make_interval(days => COALESCE(s.d_1, 0)) INTO given FROM s_inf s WHERE "
            "s.inf_id = nxt; "
            "IF given > proposed THEN proposed := given::date + proposed::time; END IF; "
            "END IF; "
            "i := nxt; d := proposed; RETURN NEXT; END $$"),
        QStringLiteral("CREATE FUNCTION retnextpriv(p_inf integer, p_id integer, p_date text) "
                       "RETURNS TABLE (i integer, d timestamp) LANGUAGE sql STABLE AS $$ "
                       "SELECT * FROM retnextpriv(p_inf, p_id, tavun_date(p_date)) $$"),

        // Flags are booleans here and 0/1 in SQLite; the windows' SQL compares them with 1.
        QStringLiteral("CREATE FUNCTION tavun_bool_eq_int(boolean, integer) RETURNS boolean "
                       "LANGUAGE sql IMMUTABLE AS $$ SELECT $1 = ($2 <> 0) $$"),
        QStringLiteral("CREATE FUNCTION tavun_bool_ne_int(boolean, integer) RETURNS boolean "
                       "LANGUAGE sql IMMUTABLE AS $$ SELECT $1 <> ($2 <> 0) $$"),
        QStringLiteral("CREATE OPERATOR = (LEFTARG = boolean, RIGHTARG = integer, "
                       "FUNCTION = tavun_bool_eq_int, NEGATOR = <>)"),
        QStringLiteral("CREATE OPERATOR <> (LEFTARG = boolean, RIGHTARG = integer, "
                       "FUNCTION = tavun_bool_ne_int, NEGATOR = =)"),
    };
}

} // namespace

// SQLite gets only the owner triggers; PostgreSQL gets the functions first, then the owner
// trigger.
QStringList engineStatements(Engine engine)
{
    if (engine == Engine::Sqlite)
        return sqliteOwnerTriggers();
    return postgresFunctions() + postgresOwnerTrigger();
}

} // namespace tavun::db
