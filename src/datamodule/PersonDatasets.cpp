// The register list, the open card, the person searches and a person's vaccinations, medical
// exemptions and serology tests.

#include "datamodule/DatasetDecl.h"
#include "datamodule/TdmS.h"
#include "db/SchemaText.h"

namespace tavun::app {

using namespace decl;

namespace {

// One PEOPLEV column as both the card (quPeople) and the register list (quVk) declare it, so the
// two datasets share name, type and size. Size is 0 for each column that is not text, and an empty
// label stays empty in the field built from it.
struct PersonColumn
{
    const char* name;
    data::FieldType type;
    int size;
    const char* cardLabel; // in quPeople
    const char* listLabel; // in quVk
    // Gives the column ReadOnly in both datasets; personFields adds Identity to ID for the card
    // only.
    bool readOnly;
};

using T = data::FieldType;

// The 58 columns of PEOPLEV as both datasets declare them.
const PersonColumn personColumns[] = {
    {"ID", T::Integer, 0, "Ид.№", "Ид.№", true},
    {"FIO", T::Text, 80, "Ф.И.О. пациента", "Ф.И.О.", false},
    {"SEX", T::Integer, 0, "Пол", "Пол", false},
    {"SER", T::Text, 10, "Сер. полиса", "Сер.полиса", false},
    {"NUMBER", T::Integer, 0, "№ полиса", "№ полиса", false},
    {"COD_SMO", T::Integer, 0, "Код СМО", "Код СМО", false},
    {"SNILS", T::Text, 14, "СНИЛС", "СНИЛС", false},
    {"DATAR", T::DateTime, 0, "Дата рождения", "Дата рожд.", false},
    {"CITY_CODE", T::Text, 11, "Код нас. пункта", "Код нас.пункта", false},
    {"STREET_ID", T::Integer, 0, "Ид.№ улицы", "Код улицы", false},
    {"HOUSE", T::Integer, 0, "Дом", "Дом", false},
    {"IND_HOUSE", T::Text, 1, "Корпус", "Корп.", false},
    {"ROOM", T::Integer, 0, "Кв.", "Кв.", false},
    {"IND_ROOM", T::Text, 1, "Кв.1", "Кв/", false},
    {"CODEOBL", T::Text, 11, "Код области", "Код области", true},
    {"CODERN", T::Text, 11, "Код района", "Код района", true},
    {"PHONE", T::Text, 10, "№ телефона", "№ телефона", false},
    {"ORG_ID", T::Integer, 0, "Код ЛПУ", "Код ЛПУ", false},
    {"STATUS", T::Integer, 0, "Соц.статус", "Код статуса", false},
    {"NSDOC", T::Integer, 0, "Сер.пас", "Сер.1", false},
    {"SDOC", T::Text, 2, "Сер. пас 1", "Сер.2", false},
    {"NDOC", T::Integer, 0, "№ пасп.", "№ паспорта", false},
    {"NKART", T::Integer, 0, "№ карты", "№ карты", false},
    {"DPU", T::DateTime, 0, "Дата взятия", "Взят", false},
    {"DSU", T::DateTime, 0, "Дата снятия", "Снят", false},
    {"PRICHINA", T::Integer, 0, "Код причины снятия", "Код снятия", false},
    {"V_OBS", T::Integer, 0, "Вид обслуж-я", "Код вида обслуж.", false},
    {"GRZ", T::Integer, 0, "Группа здоровья", "Группа здор.", false},
    {"RAB_ID", T::Integer, 0, "Код места работы", "Код места работы/учебы", false},
    {"UCH_ID", T::Integer, 0, "Ид.№ участка", "Код участка", false},
    {"PGR", T::Integer, 0, "Код внутри учр.", "Код группы", false},
    {"SERTSER", T::Text, 10, "Серия серт.", "Серия серт.", false},
    {"SERTNUM", T::Integer, 0, "№ сертиф.", "№ серт.", false},
    {"PEREP", T::Bool, 0, "Переписан", "Перепись", false},
    {"SMO_NAME", T::Text, 30, "СМО", "СМО", false},
    {"CITY_NAME", T::Text, 40, "", "Нас.пункт", false},
    {"CITY_SOCR", T::Text, 10, "", "", false},
    {"STREET_NAME", T::Text, 40, "", "Улица", false},
    {"STREET_SOCR", T::Text, 10, "", "", false},
    {"STREET_CODE", T::Text, 15, "", "Шифр улицы", false},
    {"RN_ID", T::Integer, 0, "", "Шифр района", false},
    {"ORG_NAME", T::Text, 35, "", "ЛПУ", false},
    {"ORGTYPE_ID", T::Integer, 0, "", "Код типа орг.", false},
    {"RN_NAME", T::Text, 50, "", "Район ЛПУ", false},
    {"ORGTYPE_NAME", T::Text, 50, "", "Тип организации", false},
    {"STATUS_NAME", T::Text, 50, "", "Статус", true},
    {"SNAT_NAME", T::Text, 50, "", "Причина снятия", true},
    {"ST_NAME", T::Text, 50, "", "Вид обслуж-я", true},
    {"GRZ_NAME", T::Text, 50, "", "Группа здоровья", true},
    {"UCH_NAME", T::Text, 25, "", "Участок", false},
    {"SPRGRORG_NAME", T::Text, 50, "", "Группа внутри учрежд.", true},
    {"SPRRAB_NAME", T::Text, 50, "", "Отделение", false},
    {"RAB_PARENT", T::Integer, 0, "", "", false},
    {"RAB_TYPE", T::Integer, 0, "", "", false},
    {"RABTYPENAME", T::Text, 50, "Тип учреждения", "", true},
    {"RABPARENTNAME", T::Text, 50, "Учреждение", "Место работы/учебы", true},
    {"ADDRESS", T::Text, 200, "Адрес", "Адрес", true},
    {"GRISK", T::Bool, 0, "Группы риска", "Гр.риска", true},
};

// Builds one FieldDef per table row, in the table's order, taking the card's label when card is
// true and the list's otherwise. A column without readOnly keeps the FieldDef's default flags.
QList<data::FieldDef> personFields(bool card)
{
    QList<data::FieldDef> defs;
    for (const PersonColumn& c : personColumns) {
        data::FieldDef def;
        // The names are plain ASCII, while the labels hold Cyrillic text and are read as UTF-8.
        def.name = QString::fromLatin1(c.name);
        def.type = c.type;
        def.size = c.size;
        def.label = QString::fromUtf8(card ? c.cardLabel : c.listLabel);
        if (c.readOnly)
            def.flags = FieldFlag::ReadOnly;
        // The |= keeps the ReadOnly set just above, since ID is readOnly in the table: the card's
        // ID ends with both flags, the list's with ReadOnly only.
        if (card && def.name == QLatin1String("ID"))
            def.flags |= FieldFlag::Identity;
        defs << def;
    }
    return defs;
}

// The columns the register list reads: those its grid shows (register/TfmPeople.cpp) and the
// key. Each other column would cost every listed person a value read and kept, and a lookup.
QList<data::FieldDef> listFields()
{
    // Twenty-eight names. The result keeps the order of personColumns, not of this list, and a
    // name here that the table lacks adds no field.
    static const QStringList shown {
        "ID",       "FIO",           "PEREP",         "DATAR",       "NKART",       "ADDRESS",
        "UCH_NAME", "RABPARENTNAME", "SPRGRORG_NAME", "SPRRAB_NAME", "ST_NAME",     "ORG_NAME",
        "RN_NAME",  "CITY_NAME",     "STREET_NAME",   "HOUSE",       "IND_HOUSE",   "ROOM",
        "IND_ROOM", "NUMBER",        "SMO_NAME",      "STATUS_NAME", "RABTYPENAME", "DPU",
        "DSU",      "SNAT_NAME",     "GRZ_NAME",      "GRISK"};
    QList<data::FieldDef> fields;
    for (const data::FieldDef& f : personFields(false))
        if (shown.contains(f.name))
            fields << f;
    return fields;
}

} // namespace

// Declares the person datasets in turn: each gets its select or stored procedure, its fields,
// initial parameter values and, where it is edited, how its changes are written.
void TdmS::declarePersonDatasets()
{
    const auto ro = FieldFlag::ReadOnly;
    // Identity keys are read-only as well, so the user never types them.
    const auto identity = FieldFlag::Identity | FieldFlag::ReadOnly;

    // The card reads only the PEOPLEV row whose ID equals IDP; after an insert quPeopleAfterPost
    // sets IDP to the new key, so the refresh loads the new card.
    declare(quPeople, "quPeople", {"select * from PeopleV ", "where", "ID=:IDP", "ORDER BY FIO"},
            personFields(true));
    quPeople.param(QStringLiteral("IDP")).setInteger(255);
    // Edits stay in the dataset's cache until applyAndCommit writes them in one transaction.
    quPeople.setCachedUpdates(true);
    // The 31 PEOPLE columns the card writes; ID and the columns PEOPLEV looks up are left out. The
    // loop below splits on a comma and a space, so a name added with any other separator would
    // give a column name with a stray space, or two names joined.
    const char* personColumnsList
        = "FIO, SEX, SER, NUMBER, COD_SMO, SNILS, DATAR, CITY_CODE, STREET_ID, HOUSE, IND_HOUSE, "
          "ROOM, IND_ROOM, PHONE, ORG_ID, STATUS, NSDOC, SDOC, NDOC, NKART, DPU, DSU, PRICHINA, "
          "V_OBS, GRZ, RAB_ID, UCH_ID, PGR, SERTSER, SERTNUM, PEREP";
    QStringList values;
    QStringList assignments;
    // Values and assignments follow personColumnsList's order, so the n-th value binds the n-th
    // column; FIO yields ":FIO" and "FIO = :FIO".
    for (const QString& column :
         QString::fromLatin1(personColumnsList).split(QStringLiteral(", "))) {
        values << QLatin1Char(':') + column;
        assignments << column + QStringLiteral(" = :") + column;
    }
    // The insert writes no ID, leaving the key to the database; modify and delete find the PEOPLE
    // row by Old_ID, the ID it had when read.
    quPeople.setUpdateStatements(
        {{QStringLiteral("INSERT INTO PEOPLE"),
          QStringLiteral("  (") + QString::fromLatin1(personColumnsList) + QLatin1Char(')'),
          QStringLiteral("VALUES"),
          QStringLiteral("  (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')},
         {QStringLiteral("UPDATE PEOPLE"), QStringLiteral("SET"),
          QStringLiteral("  ") + assignments.join(QStringLiteral(", ")), QStringLiteral("WHERE"),
          QStringLiteral("  ID = :Old_ID")},
         lines({"DELETE FROM PEOPLE", "WHERE", "  ID = :Old_ID"})});

    // Used both for the fields declared and for the column names the select asks for, so the two
    // match.
    const QList<data::FieldDef> listed = listFields();
    QStringList names;
    for (const data::FieldDef& f : listed)
        names << f.name;
    // The list reads PEOPLEV's rows through a select that looks up only the books of the columns
    // it shows; RAB_TYPE too, which the register filter's conditions name. The search's
    // condition then picks the persons from PEOPLE before any lookup.
    const QByteArray select
        = QStringLiteral("select %1 from (%2) L")
              .arg(names.join(QStringLiteral(", ")),
                   db::personSelect(names + QStringList {QStringLiteral("RAB_TYPE")}))
              .toUtf8();
    // A person is listed when ID is positive and any one parameter matches: FIO as a LIKE pattern,
    // or the exact policy number, or the exact card number.
    declare(quVk, "quVk",
            {select.constData(), "where (ID>0)",
             "AND ((FIO LIKE :FIO) OR (NUMBER=:NUMBER) OR (NKART=:NKART))", "ORDER BY FIO", ""},
            listed, true);
    // Listing the whole register shows its first rows while the rest comes in.
    quVk.setReadInPortions(true);

    // Search by name and policy number through VYBPEOPLE, whose NUMBER parameter is passed as a
    // 64-bit integer; the key is the read-only identity ID.
    declare(quVybPeople, "quVybPeople", "VYBPEOPLE;1",
            {{"FIO", data::FieldType::Text}, {"NUMBER", data::FieldType::Int64}},
            {textField("FIO", 80, "Ф.И.О."), intField("NUMBER", "№ полиса"),
             intField("ID", "Ид.№", identity), dateField("DATAR", "Дата рожд."),
             textField("ADDRESS", 200, "Домашний адрес", ro), intField("UCH_ID", "№ участка")});
    // Search by card number; here the person's key comes back as IDP and the policy number as
    // SP_NUMBER.
    declare(quVybPeople2, "quVybPeople2", "VYBPEOPLE2;1", {{"NKART", data::FieldType::Integer}},
            {textField("FIO", 80, "Ф.И.О. пациента"), intField("NKART", "№ карты"),
             intField("SP_NUMBER", "№ полиса"), intField("IDP", "Код", identity),
             dateField("DATAR", "Дата рожд."), textField("ADDRESS", 200, "Адрес", ro)});
    // Takes the same two parameters as quVybPeople; ID is kept but flagged Hidden.
    declare(quReestr, "quReestr", "VYBREESTR;1",
            {{"FIO", data::FieldType::Text}, {"NUMBER", data::FieldType::Int64}},
            {textField("FIO", 80, "Ф.И.О."), dateField("DATE", "Дата рож."),
             intField("NUMBER", "№ полиса"), textField("ADDRESS", 70, "Адрес"),
             intField("ID", "Ид.№", FieldFlag::Hidden)});
    // Runs INSFOMS with one integer ID parameter and declares no result fields.
    declare(spInsfromfoms, "spInsfromfoms", "INSFOMS;1", {{"ID", data::FieldType::Integer}}, {});

    // A person's vaccinations from PRIVV, ordered by infection code, then vaccination code, then
    // date, so each infection's vaccinations follow in time.
    declare(taPr, "taPr", {"select * from PRIVV", "where ID=:ID", "ORDER BY CODINF,COD,PRI_DATE"},
            {intField("PRI_IDS", "Ид.№", identity),
             intField("INF_ID", "Ид.прив."),
             intField("ID", "Ид. пациента"),
             dateField("PRI_DATE", "Дата"),
             textField("NAME", 40, "Прививка"),
             intField("COD", "Код"),
             intField("CODINF", "Код инфекции"),
             textField("NAMEINF", 40, "Инфекция"),
             intField("PARENT", "Ид. инфекции"),
             textField("INFNAME", 81, "Инфекция/прививка", ro),
             intField("GRCODE", "Код вакцины"),
             floatField("DOZA", "Доза"),
             textField("SERIA", 20, "Серия"),
             textField("CONTRNUM", 10, "Контр.№"),
             boolField("EPID", "Эпид."),
             boolField("EKSTR", "Экстр."),
             intField("RO", "Общая реакция"),
             intField("RM", "Местная реакция"),
             textField("GRNAME", 50, "Вакцина"),
             intField("INF_IDNEXT", "Код след."),
             dateField("DATENEXT", "Дата след."),
             textField("NAMENEXT", 40, "Следующая прививка"),
             intField("RES", "Результат"),
             boolField("NP", "Нац.проект")});
    taPr.param(QStringLiteral("ID")).setInteger(1);
    taPr.setCachedUpdates(true);
    // Writes go to PRI, not the view: only the 15 columns listed are stored, so NAME, NAMEINF,
    // INFNAME, GRNAME, NAMENEXT, CODINF, COD and PARENT are never written, and PRI_IDS is left to
    // the database on insert. Modify and delete find the row by the PRI_IDS it had when read.
    taPr.setUpdateStatements(
        {lines(
             {"INSERT INTO PRI",
              "  (INF_ID, ID, PRI_DATE, GRCODE, DOZA, SERIA, CONTRNUM, EPID, EKSTR, RO, RM, "
              "INF_IDNEXT, DATENEXT, RES,NP)",
              "VALUES",
              "  (:INF_ID, :ID, :PRI_DATE, :GRCODE, :DOZA, :SERIA, :CONTRNUM, :EPID, :EKSTR, :RO, "
              ":RM, :INF_IDNEXT, :DATENEXT, :RES,:NP)"}),
         lines({"UPDATE PRI", "SET",
                "  INF_ID = :INF_ID, ID = :ID, PRI_DATE = :PRI_DATE, GRCODE = :GRCODE, DOZA = "
                ":DOZA, SERIA = :SERIA, CONTRNUM = :CONTRNUM, EPID = :EPID, EKSTR = :EKSTR, RO = "
                ":RO, RM = :RM, INF_IDNEXT = :INF_IDNEXT, DATENEXT = :DATENEXT,RES=:RES,NP=:NP",
                "WHERE", "  PRI_IDS = :Old_PRI_IDS"}),
         lines({"DELETE FROM PRI", "WHERE", "  PRI_IDS = :Old_PRI_IDS"})});

    // A person's medical exemptions from Neprivv in order of their start date; the three names are
    // read-only.
    declare(taNepr, "taNepr", {"select * from Neprivv", "where ID=:ID", "ORDER BY OTVD1"},
            {intField("IDS", "Ид.№", identity), intField("ID", "Код пациента"),
             editedBy(intField("INF_ID", "Код инфекции"), "INF_IDEDIT"),
             editedBy(intField("TOTV_CODE", "Код медотвода"), "TOTVEDIT"),
             editedBy(intField("OTV_CODE", "Код заболевания"), "OTVEDIT"),
             dateField("OTVD1", "Начало"), dateField("OTVD2", "Окончание"),
             textField("INFNAME", 81, "Инфекция/прививка", ro),
             textField("TOTV_NAME", 50, "Медотвод", ro),
             textField("OTV_NAME", 40, "Структура медотвода/заболевание", ro)});
    taNepr.param(QStringLiteral("ID")).setInteger(255);
    taNepr.setCachedUpdates(true);
    // No statements are given here: writes go to NEPRIV and find the row by IDS.
    taNepr.setUpdateTable(QStringLiteral("NEPRIV"));
    taNepr.setKeyFields(QStringLiteral("IDS"));

    // A person's serology tests from SEROLV in date order; the description, titre, study,
    // infection and virus type names are read-only.
    declare(taSerol, "taSerol", {"select * from SEROLV", "where ID=:ID", "ORDER BY SEROL_DATE"},
            {intField("SEROL_IDS", "Ид.№", identity), intField("ID", "Код пациента"),
             editedBy(intField("SER_CODE", "Код"), "SERCODEEDIT"), dateField("SEROL_DATE", "Дата"),
             editedBy(intField("VT_CODE", "Код типа вируса"), "VTCODEEDIT"),
             textField("SER_NAME", 20, "Описание", ro), textField("TITR", 10, "Титр", ro),
             textField("ISSL_NAME", 50, "Исследование", ro), textField("NAME", 40, "Инфекция", ro),
             textField("VT_NAME", 50, "Тип вируса", ro)});
    taSerol.param(QStringLiteral("ID")).setInteger(255);
    taSerol.setCachedUpdates(true);
    // Changes are written to SEROL, rows found by SEROL_IDS.
    taSerol.setUpdateTable(QStringLiteral("SEROL"));
    taSerol.setKeyFields(QStringLiteral("SEROL_IDS"));
}

} // namespace tavun::app
