// The code-and-name lists that feed the lookup lists, and the books of the code table.

#include "datamodule/DatasetDecl.h"
#include "datamodule/TdmS.h"

namespace tavun::app {

using namespace decl;

// Declares the lookup datasets and the code-table books with their selects, field labels and
// starting parameter values.
void TdmS::declareCodedLists()
{
    // The read-only flag goes only on some name fields; the names of ORGTYPE, SPRGRZ and SPRGRORG
    // stay editable.
    const auto ro = FieldFlag::ReadOnly;
    declare(taOrgtype, "taOrgtype", {"select * from ORGTYPE"},
            {textField("ORGTYPE_NAME", 50, "Тип учреждения"), intField("ORGTYPE_ID", "Код")}, true);
    declare(taStatus, "taStatus", {"select * from Status"},
            {textField("STATUS_NAME", 50, "Социальный статус", ro), intField("STATUS_CODE", "Код")},
            true);
    declare(taGrz, "taGrz", {"select * from SPRGRZ"},
            {textField("GRZ_NAME", 50, "Группа здоровья"), intField("GRZ_CODE", "Код")}, true);
    declare(taGrr, "taGrr", {"select * from SPRGRR"},
            {textField("GRR_NAME", 50, "Группа риска", ro), intField("GRR_CODE", "Код")}, true);
    declare(taSt, "taSt", {"select * from SPRST"},
            {textField("ST_NAME", 50, "Вид обслуживания", ro), intField("ST_CODE", "Код")}, true);
    declare(taDt, "taDt", {"select * from SPRDT"},
            {intField("DT_CODE", "Код"), textField("DT_NAME", 50, "Вид документа", ro)});
    declare(
        taSnat, "taSnat", {"select * from SPRSNAT"},
        {textField("SNAT_NAME", 50, "Причина снятия с учета", ro), intField("SNAT_CODE", "Код")},
        true);
    declare(taGrorg, "taGrorg", {"select * from SPRGRORG"},
            {textField("SPRGRORG_NAME", 50, "Группа внутри учреждения"),
             intField("SPRGRORG_ID", "Код")},
            true);
    declare(taIssl, "taIssl", {"select * from Sprissl"},
            {intField("ISSL_CODE", "Код"), textField("ISSL_NAME", 50, "Наименование", ro)});
    // These four datasets declare no fields of their own, only their select.
    declare(taTotv, "taTotv", {"select * from SPRTOTV"}, {}, true);
    declare(taVT, "taVT", {"select * from SPRVT"});
    declare(taRo, "taRo", {"select * from SPRRO"}, {}, true);
    declare(taRm, "taRm", {"select * from SPRRM"}, {}, true);
    declare(taBcg, "taBcg", {"select * from SPRBCG"});
    declare(taMantu, "taMantu", {"select * from SPRMANTU"});

    // taCoder selects the header rows of the books (PARENT -1, COD_COD 0) at the level given by
    // LEVEL.
    declare(taCoder, "taCoder",
            {"select * from CODER", "WHERE PARENT=-1 AND COD_COD=0 AND LEVEL=:LEVEL"},
            {intField("SCOD_COD", "№ справочника"), intField("COD_COD", "Код"),
             textField("NAME_COD", 50, "Наименование"), intField("LEVEL", "Уровень"),
             intField("COD_ID", "Ид.№"), intField("PARENT")},
            true);
    taCoder.param(QStringLiteral("LEVEL")).setInteger(1);

    // taSpr lists one book's entries, chosen by SCOD, leaving out the header row 0 and ordering
    // them by code.
    declare(taSpr, "taSpr",
            {"select * from Coder", "where (SCOD_COD=:SCOD) AND (COD_COD>0)", "ORDER BY COD_COD"},
            {intField("SCOD_COD", "№ справ."), intField("COD_COD", "№ п.п. (Код)"),
             editedBy(textField("NAME_COD", 50, "Наименование"), "NAME_CODEDIT"),
             intField("LEVEL", "Тип", FieldFlag::Hidden),
             intField("COD_ID", "Ид.№", FieldFlag::Identity | ro | FieldFlag::Hidden),
             intField("PARENT", "Родитель", FieldFlag::Hidden)});
    // Book 2 is the starting value; a different book needs SCOD set before the dataset opens.
    taSpr.param(QStringLiteral("SCOD")).setInteger(2);
    // Changes are written to CODER and located by COD_ID, the hidden read-only identity field.
    taSpr.setUpdateTable(QStringLiteral("CODER"));
    taSpr.setKeyFields(QStringLiteral("COD_ID"));

    // The book's header row (number 0) counts, so a book without entries gives 1.
    declare(quCOD, "quCOD", {"select MAX(COD_COD)+1 AS COD FROM Coder", "where SCOD_COD=:SCOD_COD"},
            {intField("COD", "", ro)}, true);
    // With this value the query looks at rows whose SCOD_COD is 0; when no row matches, MAX gives
    // null and so does the +1.
    quCOD.param(QStringLiteral("SCOD_COD")).setInteger(0);
}

} // namespace tavun::app
