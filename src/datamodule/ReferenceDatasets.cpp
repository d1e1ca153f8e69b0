// Administrative districts, organizations, workplaces, insurance companies, and the districts
// of the institution with their streets and houses.

#include "datamodule/DatasetDecl.h"
#include "datamodule/TdmS.h"

namespace tavun::app {

using namespace decl;

// Declares the reference books; of them only taOrg holds its edits in a cache until they are
// applied.
void TdmS::declareReferenceDatasets()
{
    const auto ro = FieldFlag::ReadOnly;

    // Districts from SPRRN kept as a tree: setTreeKey names SPRRN as the table and RN_ID as the
    // key. PARENT is declared without a label.
    declare(taAdm, "taAdm", {"select * from SPRRN"},
            {intField("RN_ID", "Код"), textField("RN_NAME", 50, "Район"), intField("PARENT")});
    taAdm.setTreeKey(QStringLiteral("SPRRN"), QStringLiteral("RN_ID"));

    // Organizations are read from ORGV and written to SPRORG. ORG_ID is the identity: it is left
    // out of the insert and, as read, finds the row on modify and delete; ORGTYPE_NAME and RN_NAME
    // are never written. taOrgAfterPost applies the cache and finds the row again by ORG_ID.
    declare(taOrg, "taOrg", {"select * from ORGV"},
            {intField("ORG_ID", "Код", FieldFlag::Identity | ro),
             editedBy(intField("RN_ID", "Код района"), "RN_IDEDIT"),
             editedBy(textField("ORG_NAME", 35, "Краткое наименование"), "ORGNAMEEDIT"),
             textField("ORG_FULLNAME", 50, "Полное наименование"),
             checkBox(boolField("AGE", "Детск.")),
             textField("FIO", 40, "Ф.И.О. руководителя"),
             textField("ADRESS", 50, "Адрес"),
             textField("PHONE", 15, "Телефон"),
             textField("OKPO", 8, "Код по ОКПО"),
             floatField("INN", "ИНН"),
             floatField("OKONX", "Код по ОКОНХ"),
             textField("FAX", 15, "Факс"),
             textField("OKATO", 11, "Код по ОКАТО"),
             textField("OGRN", 15, "ОГРН"),
             textField("OKVED", 8, "Код по ОКВЭД"),
             textField("OKOGU", 5, "Код по ОКОГУ"),
             floatField("KPP", "КПП"),
             editedBy(intField("ORGTYPE_ID", "Код типа организации"), "ORGTYPE_IDEDIT"),
             intField("ORG_ID1"),
             textField("ORGTYPE_NAME", 50, "Тип организации"),
             textField("RN_NAME", 50, "Район")});
    taOrg.setCachedUpdates(true);
    taOrg.setUpdateStatements(
        {lines({"INSERT INTO SPRORG",
                "  (RN_ID, ORG_NAME, ORG_FULLNAME, AGE, FIO, ADRESS, PHONE, OKPO, INN, OKONX, FAX, "
                "OKATO, OGRN, OKVED, OKOGU, KPP, ORGTYPE_ID, ORG_ID1)",
                "VALUES",
                "  (:RN_ID, :ORG_NAME, :ORG_FULLNAME, :AGE, :FIO, :ADRESS, :PHONE, :OKPO, :INN, "
                ":OKONX, :FAX, :OKATO, :OGRN, :OKVED, :OKOGU, :KPP, :ORGTYPE_ID, :ORG_ID1)"}),
         lines({"UPDATE SPRORG", "SET",
                "  RN_ID = :RN_ID, ORG_NAME = :ORG_NAME, ORG_FULLNAME = :ORG_FULLNAME, AGE = :AGE, "
                "FIO = :FIO, ADRESS = :ADRESS, PHONE = :PHONE, OKPO = :OKPO, INN = :INN, OKONX = "
                ":OKONX, FAX = :FAX, OKATO = :OKATO, OGRN = :OGRN, OKVED = :OKVED, OKOGU = :OKOGU, "
                "KPP = :KPP, ORGTYPE_ID = :ORGTYPE_ID, ORG_ID1 = :ORG_ID1",
                "WHERE", "  ORG_ID = :Old_ORG_ID"}),
         lines({"DELETE FROM SPRORG", "WHERE", "  ORG_ID = :Old_ORG_ID"})});

    // Ordered by the parent's name and then its key, so the rows under one parent stay together
    // even when two parents share a name. After a post, taMestorabAfterPost reopens the book on
    // SPRRAB_ID.
    declare(taMestorab, "taMestorab", {"select * from RABV", "order by PARENT_NAME,PARENT"},
            {intField("SPRRAB_ID"), editedBy(textField("SPRRAB_NAME", 50), "RABEDIT"),
             intField("PARENT"), editedBy(intField("ORGTYPE_ID"), "ORGTYPE_IDEDIT"),
             textField("ORGTYPE_NAME", 50, "", ro), textField("PARENT_NAME", 50, "", ro)});
    taMestorab.setTreeKey(QStringLiteral("SPRRAB"), QStringLiteral("SPRRAB_ID"));

    // Insurance companies in name order.
    declare(taSMO, "taSMO", {"select * from SMO", "order by SMO_NAME", ""},
            {textField("SMO_NAME", 30, "Страховая организация"), intField("SMO_ID", "Код СМО")});

    // The district's key is typed by the user and may change: the modify statement finds the
    // row by its old value.
    declare(taUch, "taUch", {"select * from UCH"},
            {textField("UCH_NAME", 25, "Участок", FieldFlag::Required),
             editedBy(intField("UCH_PRZ", "Признак", FieldFlag::Required), "UCH_PRZEDIT"),
             intField("UCH_ID", "Код участка", FieldFlag::Required),
             textField("UCH_PRZNAME", 15, "Тип участка", ro)});
    // UCH_PRZNAME is not written; taUchAfterPost reopens the book, so it shows the name the
    // database gives.
    taUch.setUpdateStatements(
        {lines({"INSERT INTO UCH", "  (UCH_ID, UCH_NAME, UCH_PRZ)", "VALUES",
                "  (:UCH_ID, :UCH_NAME, :UCH_PRZ)"}),
         lines({"UPDATE UCH", "SET", "  UCH_ID = :UCH_ID, UCH_NAME = :UCH_NAME, UCH_PRZ = :UCH_PRZ",
                "WHERE", "  UCH_ID = :Old_UCH_ID"}),
         lines({"DELETE FROM UCH", "WHERE", "  UCH_ID = :Old_UCH_ID"})});

    // DISTINCT keeps each district-street pair once, with HOUSES computed by RETHOUSES from the
    // district and the street code, up to 255 characters.
    declare(quUchstreet, "quUchstreet",
            {"SELECT DISTINCT UCH_ID, UCH_NAME, STREET_CODE, STREET_ID, "
             "NAME,RETHOUSES(UCH_ID,STREET_CODE) AS HOUSES",
             "FROM UCHALLV", "ORDER BY UCH_NAME,NAME"},
            {intField("UCH_ID", "Код участка"), textField("UCH_NAME", 25, "Участок", ro),
             textField("STREET_CODE", 15, "Код улицы"), intField("STREET_ID", "Ид.№ улицы"),
             textField("NAME", 51, "Улица", ro), textField("HOUSES", 255, "Номера домов", ro)});

    // The houses of one district on one street, in DOM order, written to UCH_ALL and found by IDS;
    // UCH_ID starts at 1 and STREET_CODE gets no initial value here.
    declare(quDom, "quDom",
            {"select * from UCH_ALL", "where (UCH_ID=:UCH_ID) AND (STREET_CODE=:STREET_CODE)",
             "ORDER BY DOM"},
            {intField("IDS", "", FieldFlag::Identity | ro), textField("DOM", 10),
             intField("UCH_ID"), textField("STREET_CODE", 15), intField("STREET_ID")});
    quDom.param(QStringLiteral("UCH_ID")).setInteger(1);
    quDom.setUpdateTable(QStringLiteral("UCH_ALL"));
    quDom.setKeyFields(QStringLiteral("IDS"));

    // These three are declared without field definitions; taSpriv leaves out rows whose PRIV_ID is
    // zero or below.
    declare(taSpriv, "taSpriv", {"select * from SPRIV", "WHERE PRIV_ID>0", "ORDER BY KOD1,KOD2"});
    declare(taK, "taK", {"select * from TALONREGV"});
    declare(taAlgP, "taAlgP", {"select * from ALGPLANV"});
}

} // namespace tavun::app
