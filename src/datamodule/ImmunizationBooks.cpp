// The vaccination book, vaccine types with their vaccinations and medications, medications,
// reasons for non-vaccination, nosologies, compatible infections, serology tests, age groups.

#include "datamodule/DatasetDecl.h"
#include "datamodule/TdmS.h"

namespace tavun::app {

using namespace decl;

// Each dataset below is named and given its SQL and fields through declare. Those written back get
// either explicit insert, update and delete statements, or an update table with key fields.
void TdmS::declareImmunizationBooks()
{
    // Short aliases for the flags, reused in many field lists below.
    const auto ro = FieldFlag::ReadOnly;
    const auto hidden = FieldFlag::Hidden;

    // The book is edited in its window. INF_ID is no identity: a new row takes its key by the
    // tree-key rule when it is written.
    QList<data::FieldDef> sinf {intField("COD", "Код"), textField("NAME", 40, "Наименование"),
                                intField("PCOD", "Код инфекции"),
                                textField("N_SOCR", 15, "Краткое наименование"),
                                textField("D_KOD", 20)};
    // The eight H_, M_, Y_ and D_ integers carry empty labels, as intFields gives every field it
    // makes.
    sinf << intFields({"H_1", "H_2", "M_1", "M_2", "Y_1", "Y_2", "D_1", "D_2"});
    sinf << textField("SOS_IN", 20) << intField("INF_ID") << boolField("L_PRIV")
         << boolField("L_END") << intField("PARENT") << textField("MARK", 40);
    sinf << intFields({"MIY", "MIM", "MID", "MAY", "MAM", "MAD", "INMIY", "INMIM", "INMID", "INMAY",
                       "INMAM", "INMAD", "POL", "COD_GRUP", "COD_S", "COD_H", "COD_PL"});
    sinf << textField("DOP_USL1", 150) << intFields({"ID_NEXT", "DD", "MM", "YY"})
         << textField("NAMENEXT", 40) << textField("SNAMENEXT", 15);
    // The rows come from S_INFV but are written to S_INF by the statements below. NAMENEXT and
    // SNAMENEXT appear in none of those statements.
    declare(taSinf, "taSinf", {"select * from S_INFV"}, sinf);
    // The lists run insert, update, delete. Update and delete find the row by :Old_INF_ID, the key
    // as read, and INF_ID is absent from the SET.
    taSinf.setUpdateStatements(
        {lines({"INSERT INTO S_INF",
                "  (INF_ID,COD, NAME, PCOD,PARENT, N_SOCR, D_KOD, H_1, H_2, M_1, M_2, Y_1, Y_2, "
                "D_1, D_2, SOS_IN, L_PRIV, L_END, MARK, MIY, MIM, MID, MAY, MAM, MAD, INMIY, "
                "INMIM, INMID, INMAY, INMAM, INMAD, POL, COD_GRUP, COD_S, COD_H, COD_PL, "
                "DOP_USL1,ID_NEXT,DD,MM,YY)",
                "VALUES",
                "  (:INF_ID,:COD, :NAME, :PCOD,:PARENT, :N_SOCR, :D_KOD, :H_1, :H_2, :M_1, :M_2, "
                ":Y_1, :Y_2, :D_1, :D_2, :SOS_IN, :L_PRIV, :L_END, :MARK, :MIY, :MIM, :MID, :MAY, "
                ":MAM, :MAD, :INMIY, :INMIM, :INMID, :INMAY, :INMAM, :INMAD, :POL, :COD_GRUP, "
                ":COD_S, :COD_H, :COD_PL, :DOP_USL1,:ID_NEXT,:DD,:MM,:YY)"}),
         lines({"UPDATE S_INF", "SET",
                "  COD = :COD, NAME = :NAME, PCOD=:PCOD,PARENT = :PARENT, N_SOCR = :N_SOCR, "
                "D_KOD = :D_KOD, H_1 = :H_1, H_2 = :H_2, M_1 = :M_1, M_2 = :M_2, Y_1 = :Y_1, "
                "Y_2 = :Y_2, D_1 = :D_1, D_2 = :D_2, SOS_IN = :SOS_IN, L_PRIV = :L_PRIV, "
                "L_END = :L_END, MARK = :MARK, MIY = :MIY, MIM = :MIM, MID = :MID, MAY = :MAY, "
                "MAM = :MAM, MAD = :MAD, INMIY = :INMIY, INMIM = :INMIM, INMID = :INMID, "
                "INMAY = :INMAY, INMAM = :INMAM, INMAD = :INMAD, POL = :POL, COD_GRUP = "
                ":COD_GRUP, COD_S = :COD_S, COD_H = :COD_H, COD_PL = :COD_PL, DOP_USL1 = "
                ":DOP_USL1,",
                "  ID_NEXT=:ID_NEXT,DD=:DD,MM=:MM,YY=:YY", "WHERE", "  INF_ID = :Old_INF_ID"}),
         lines({"DELETE FROM S_INF", "WHERE", "  INF_ID = :Old_INF_ID"})});
    // Names the table S_INF and its column INF_ID for the tree-key rule that supplies the :INF_ID
    // value of an insert.
    taSinf.setTreeKey(QStringLiteral("S_INF"), QStringLiteral("INF_ID"));

    // No nosology below code 99 gives an empty value, read as 0.
    declare(quKod1, "quKod1",
            {"select MAX(COD)+1 AS KOD1 FROM S_INFV", "WHERE (COD<99) AND (PARENT=-1)"},
            {intField("KOD1", "", ro)}, true);

    // A row is identified by CODE together with PARENT; CODE never changes.
    declare(taGr, "taGr", {"select * from Grnozv1", "order by COD"},
            {intField("CODE", "Код", FieldFlag::Identity),
             editedBy(textField("NAME", 50, "Наименование"), "GRNAMEEDIT"),
             textField("NZNAME", 50, "Инфекция"), intField("PARENT"),
             intField("COD", "Код нозологии"), textField("INF_NAME", 40, "Нозология"),
             floatField("DOZA", "Доза"), floatField("SPIRT", "Спирт"), intField("SPRIC", "Шприц"),
             floatField("ROZLIV", "Коэф-т розлива"), intField("PCENT", "% при планировании"),
             textField("ED", 10, "Ед.изм.")});
    // taGr, taVacmed, taSovm and taSser turn on cached updates; taSinf, taVacpr and taS_vozr do
    // not.
    taGr.setCachedUpdates(true);
    // The insert writes neither CODE nor PARENT. Update and delete match on :CODE as it stands,
    // which holds because CODE never changes.
    taGr.setUpdateStatements(
        {lines({"INSERT INTO SPRGR", "(NAME,NZNAME,DOZA,SPIRT,SPRIC,ROZLIV,PCENT,ED)",
                "VALUES (:NAME,:NZNAME,:DOZA,:SPIRT,:SPRIC,:ROZLIV,:PCENT,:ED)"}),
         lines({"UPDATE SPRGR",
                "SET NAME=:NAME,NZNAME=:NZNAME,DOZA=:DOZA,SPIRT=:SPIRT,SPRIC=:SPRIC,"
                "ROZLIV=:ROZLIV,PCENT=:PCENT,ED=:ED",
                "WHERE CODE=:CODE"}),
         lines({"DELETE FROM SPRGR", "WHERE", "  CODE = :CODE"})});

    // Rows are inserted and deleted, never edited in place.
    QList<data::FieldDef> vacpr {intField("ID_VACCIN"),         intField("PRIV_ID"),
                                 textField("NAME", 50, "", ro), textField("NZNAME", 50, "", ro),
                                 intField("COD", "", ro),       textField("PR_NAME", 40, "", ro),
                                 intField("PCOD", "", ro),      textField("N_SOCR", 15, "", ro),
                                 textField("D_KOD", 20, "", ro)};
    // The same eight age integers as in taSinf, here read-only.
    vacpr << intFields({"H_1", "H_2", "M_1", "M_2", "Y_1", "Y_2", "D_1", "D_2"}, ro);
    // Every field after the first two is read-only, so only ID_VACCIN and PRIV_ID can take new
    // values.
    vacpr << textField("SOS_IN", 20, "", ro) << boolField("L_PRIV", "", ro)
          << boolField("L_END", "", ro) << textField("MARK", 40, "", ro)
          << textField("INF_NAME", 15, "", ro) << intField("CODE", "", ro)
          << intField("INF_ID", "", ro);
    // The rows shown are those whose ID_VACCIN equals the parameter CODE, sorted by PCOD and then
    // COD.
    declare(taVacpr, "taVacpr",
            {"select * from VACPRV", "where (ID_VACCIN=:CODE)", "ORDER BY PCOD,COD"}, vacpr);
    // CODE starts at integer 0 until a caller sets it to a vaccine's code.
    taVacpr.param(QStringLiteral("CODE")).setInteger(0);
    // No statements are given here; writes go to TVAC_PR and identify a row by the pair ID_VACCIN
    // and PRIV_ID.
    taVacpr.setUpdateTable(QStringLiteral("TVAC_PR"));
    taVacpr.setKeyFields(QStringLiteral("ID_VACCIN;PRIV_ID"));

    // The medications of the vaccine whose code is the parameter CODE, with their names read from
    // VACMEDV.
    declare(taVacmed, "taVacmed", {"select * from VACMEDV", "where CODE=:CODE"},
            {intField("CODE", "Код вакцины"), intField("DRUG_ID", "Код"),
             textField("DRUG_NAME", 78, "Наименование"),
             textField("GENT_RFN", 78, "Торговое наименование"), textField("INTER_RFN", 78, "МНН"),
             textField("NAME", 50, "Вакцина"), textField("CNTRY_RSN", 4, "Страна")});
    // Starts at 0 like taVacpr's CODE.
    taVacmed.param(QStringLiteral("CODE")).setInteger(0);
    taVacmed.setCachedUpdates(true);
    // The empty middle entry leaves no update statement. A row is inserted with only CODE and
    // DRUG_ID and deleted by that pair as read; the names come from the view alone.
    taVacmed.setUpdateStatements(
        {lines({"INSERT INTO TVAC_MED (CODE,DRUG_ID)", "VALUES (:CODE,:DRUG_ID)"}),
         {},
         lines(
             {"DELETE FROM TVAC_MED", "WHERE", "  CODE = :Old_CODE AND DRUG_ID = :Old_DRUG_ID"})});

    // A stored-procedure dataset. The routine name is passed as written, and its single text input
    // NAME is declared after parameter 0.
    declare(taDrug, "taDrug", "VYBDRUG;1", {{"NAME", data::FieldType::Text}},
            {intField("DRUG_ID", "Код"), textField("DRUG_NAME", 78, "Полное наименование"),
             textField("NAME", 90, "Краткое наименование"),
             textField("GENT_RFN", 78, "Общеуп. торговое наименование"),
             textField("INTER_IFN", 78, "МНН (лат.)"), textField("INTER_RFN", 78, "МНН"),
             textField("TRADE_RFN", 78, "Торговое наименование"),
             textField("FIRM_RFN", 78, "Производитель"), textField("CNTRY_RFN", 50, "Страна"),
             boolField("INVALID", "Снят")});

    // OTV_NAME is edited by the window's control OTVNAMEEDIT. OTV_PARENT is loaded but hidden.
    declare(
        taOtv, "taOtv", {"select * from SPROTV", "order by OTV_NAME"},
        {editedBy(textField("OTV_NAME", 40, "Причина непривитости (заболевание)"), "OTVNAMEEDIT"),
         intField("OTV_CODE", "Код"), intField("OTV_PARENT", "", hidden)});
    // Names SPROTV and its OTV_CODE column for the tree-key rule, as S_INF is named for taSinf.
    taOtv.setTreeKey(QStringLiteral("SPROTV"), QStringLiteral("OTV_CODE"));

    // No update table or statements are set, and INF_ID is an identity that is both read-only and
    // hidden.
    declare(taInf, "taInf", {"select * from SPRINF", "ORDER BY NAME"},
            {textField("NAME", 40, "Инфекция"), textField("N_SOCR", 15, "Кр.название"),
             intField("COD", "Код"), intField("PCOD", "", hidden),
             textField("D_KOD", 20, "", hidden), textField("SOS_IN", 20, "", hidden),
             intField("INF_ID", "Ид.№", FieldFlag::Identity | ro | hidden)});

    // Line 1 is set to "WHERE PARENT>-1" by the windows that want the vaccinations alone.
    declare(taVinf, "taVinf", {"select * from VYBInfV", "", "ORDER BY PARENTNAME,COD"}, {}, true);

    // COD and COD_SOV are edited by the controls CODEDIT and CODSOVEDIT. NAME and NAME1 come from
    // the view beside them.
    declare(taSovm, "taSovm", {"select * from Sovminfv", "order by NAME,NAME1"},
            {editedBy(intField("COD"), "CODEDIT"), textField("NAME", 40),
             editedBy(intField("COD_SOV"), "CODSOVEDIT"), textField("NAME1", 40),
             intField("IDS", "", FieldFlag::Identity | ro), intField("INF_ID"),
             intField("INF_ID_1")});
    taSovm.setCachedUpdates(true);
    // Only COD and COD_SOV are written. IDS, an identity, locates the row by its value as read.
    taSovm.setUpdateStatements(
        {lines({"INSERT INTO IN_SOV", "  (COD, COD_SOV)", "VALUES", "  (:COD, :COD_SOV)"}),
         lines({"UPDATE IN_SOV", "SET", "  COD = :COD, COD_SOV = :COD_SOV", "WHERE",
                "  IDS = :Old_IDS"}),
         lines({"DELETE FROM IN_SOV", "WHERE", "  IDS = :Old_IDS"})});

    // taSserBeforeDelete refuses to delete any row whose SER_CODE is below 200.
    declare(taSser, "taSser", {"select * from SSERV", "order by NAME,ISSL_NAME"},
            {intField("SER_CODE", "Код", FieldFlag::Identity | ro),
             editedBy(textField("SER_NAME", 20, "Описание"), "SER_NAMEEDIT"),
             editedBy(intField("COD_INF", "Код инф."), "COD_INFEDIT"),
             editedBy(intField("COD_ISS", "Код иссл."), "CODISSLEDIT"),
             textField("TITR", 10, "Титр"), textField("ISSL_NAME", 50, "Исследование", ro),
             intField("INF_ID", "Ид.№ инф."), textField("NAME", 40, "Инфекция"),
             textField("N_SOCR", 15, "Инфекция (кр)")});
    taSser.setCachedUpdates(true);
    // Only SER_NAME, COD_INF, COD_ISS and TITR are written. ISSL_NAME, INF_ID, NAME and N_SOCR
    // stay as the view gives them.
    taSser.setUpdateStatements(
        {lines({"INSERT INTO S_SER", "  (SER_NAME, COD_INF, COD_ISS, TITR)", "VALUES",
                "  (:SER_NAME, :COD_INF, :COD_ISS, :TITR)"}),
         lines({"UPDATE S_SER", "SET",
                "  SER_NAME = :SER_NAME, COD_INF = :COD_INF, COD_ISS = :COD_ISS, TITR = :TITR",
                "WHERE", "  SER_CODE = :Old_SER_CODE"}),
         lines({"DELETE FROM S_SER", "WHERE", "  SER_CODE = :Old_SER_CODE"})});

    // Reads S_VOZR directly. The SP6 and SPS fields hold one character each and are hidden.
    declare(taS_vozr, "taS_vozr", {"select * from S_VOZR"},
            {intField("COD_COD", "Код", FieldFlag::Identity | ro),
             textField("NAME_COD", 10, "Возрастная группа"), floatField("M_MIN", "Месяц мин."),
             floatField("M_MAX", "Месяц макс."), floatField("Y_MIN", "Год мин."),
             floatField("Y_MAX", "Год макс."), intField("COD_P", "", hidden),
             textField("SP6", 1, "", hidden), textField("SPS", 1, "", hidden)});
    // Writes go back to S_VOZR and identify a row by COD_COD, an identity the user cannot edit.
    taS_vozr.setUpdateTable(QStringLiteral("S_VOZR"));
    taS_vozr.setKeyFields(QStringLiteral("COD_COD"));
}

} // namespace tavun::app
