/*
 * Builds the schema's CREATE VIEW statements: a code-and-name view for each coded book of CODER,
 * then views that join the organisation, owner, workplace, district, person, vaccination-book and
 * person-record tables to their lookups. viewStatements() lists every view after the views it
 * selects from: the coded-book views first, S_INFV before VACPRV, VYBInfV before Neprivv, SSERV
 * before SEROLV, and PRIVV before F63V. PEOPLEV's select is not fixed text. personSelect()
 * assembles it from the personLookups table, reading each lookup's column names and join alias out
 * of its text with columnName() and joinAlias().
 */
#include "db/CodedBooks.h"
#include "db/SchemaText.h"

namespace tavun::db {

namespace {

// A code-and-name view over the entries of one coded book of CODER.
QString codedBookView(const QString& view, int book, const QString& code, const QString& name,
                      const QString& extra = QString())
{
    // The first arg() fills %1 to %4 with text; %5 is then the lowest placeholder left, so the
    // second arg() puts the book's number there. For Status this gives "CREATE VIEW Status AS
    // SELECT COD_COD AS STATUS_CODE, NAME_COD AS STATUS_NAME FROM CODER WHERE SCOD_COD =
    // <SocialStatus> AND PARENT <> -1". With no extra, nothing stands between the name column and
    // FROM.
    return QStringLiteral("CREATE VIEW %1 AS SELECT COD_COD AS %2, NAME_COD AS %3%4 FROM CODER "
                          "WHERE SCOD_COD = %5 AND PARENT <> -1")
        .arg(view, code, name, extra)
        .arg(book);
}

// Other views join these by name (ORGTYPE, Status, SPRSNAT, SPRST, SPRGRZ, SPRGRORG, Sprissl,
// SPRVT, SPRTOTV), so viewStatements() creates them first. SPRBCG and SPRMANTU give the same
// column names, RES_CODE and RES_NAME.
QStringList codedBookViews()
{
    using namespace books;
    // Only ORGTYPE gets extra columns: PRSCHOOL and SCHOOL are true on the row whose code is the
    // preschool or school type.
    return {
        codedBookView(QStringLiteral("ORGTYPE"), OrgType, QStringLiteral("ORGTYPE_ID"),
                      QStringLiteral("ORGTYPE_NAME"),
                      QStringLiteral(", (COD_COD = %1) AS PRSCHOOL, (COD_COD = %2) AS SCHOOL")
                          .arg(OrgTypePreschool)
                          .arg(OrgTypeSchool)),
        codedBookView(QStringLiteral("Status"), SocialStatus, QStringLiteral("STATUS_CODE"),
                      QStringLiteral("STATUS_NAME")),
        codedBookView(QStringLiteral("SPRGRZ"), HealthGroup, QStringLiteral("GRZ_CODE"),
                      QStringLiteral("GRZ_NAME")),
        codedBookView(QStringLiteral("SPRGRR"), RiskGroup, QStringLiteral("GRR_CODE"),
                      QStringLiteral("GRR_NAME")),
        codedBookView(QStringLiteral("SPRST"), ServiceKind, QStringLiteral("ST_CODE"),
                      QStringLiteral("ST_NAME")),
        codedBookView(QStringLiteral("SPRDT"), DocumentKind, QStringLiteral("DT_CODE"),
                      QStringLiteral("DT_NAME")),
        codedBookView(QStringLiteral("SPRSNAT"), RemovalReason, QStringLiteral("SNAT_CODE"),
                      QStringLiteral("SNAT_NAME")),
        codedBookView(QStringLiteral("SPRGRORG"), InstitutionGroup, QStringLiteral("SPRGRORG_ID"),
                      QStringLiteral("SPRGRORG_NAME")),
        codedBookView(QStringLiteral("Sprissl"), SerologyKind, QStringLiteral("ISSL_CODE"),
                      QStringLiteral("ISSL_NAME")),
        codedBookView(QStringLiteral("SPRTOTV"), ExemptionKind, QStringLiteral("TOTV_CODE"),
                      QStringLiteral("TOTV_NAME")),
        codedBookView(QStringLiteral("SPRVT"), VirusType, QStringLiteral("VT_CODE"),
                      QStringLiteral("VT_NAME")),
        codedBookView(QStringLiteral("SPRRO"), GeneralReaction, QStringLiteral("RO_CODE"),
                      QStringLiteral("RO_NAME")),
        codedBookView(QStringLiteral("SPRRM"), LocalReaction, QStringLiteral("RM_CODE"),
                      QStringLiteral("RM_NAME")),
        codedBookView(QStringLiteral("SPRBCG"), BcgResult, QStringLiteral("RES_CODE"),
                      QStringLiteral("RES_NAME")),
        codedBookView(QStringLiteral("SPRMANTU"), MantouxResult, QStringLiteral("RES_CODE"),
                      QStringLiteral("RES_NAME")),
    };
}

// PEOPLE's columns, which personSelect() puts first in every select whatever the reader asks for.
const char* const peopleColumns
    = "P.ID, P.FIO, P.SEX, P.SER, P.NUMBER, P.COD_SMO, P.SNILS, P.DATAR, P.CITY_CODE, "
      "P.STREET_ID, P.HOUSE, P.IND_HOUSE, P.ROOM, P.IND_ROOM, P.CODEOBL, P.CODERN, P.PHONE, "
      "P.ORG_ID, P.STATUS, P.NSDOC, P.SDOC, P.NDOC, P.NKART, P.DPU, P.DSU, P.PRICHINA, P.V_OBS, "
      "P.GRZ, P.RAB_ID, P.UCH_ID, P.PGR, P.SERTSER, P.SERTNUM, P.PEREP";

// The S_INF columns that S_INFV takes from its own row I.
const char* const sInfColumns
    = "I.INF_ID, I.COD, I.NAME, I.PCOD, I.PARENT, I.N_SOCR, I.D_KOD, I.H_1, I.H_2, I.M_1, "
      "I.M_2, I.Y_1, I.Y_2, I.D_1, I.D_2, I.SOS_IN, I.L_PRIV, I.L_END, I.MARK, I.MIY, I.MIM, "
      "I.MID, I.MAY, I.MAM, I.MAD, I.INMIY, I.INMIM, I.INMID, I.INMAY, I.INMAM, I.INMAD, I.POL, "
      "I.COD_GRUP, I.COD_S, I.COD_H, I.COD_PL, I.DOP_USL1, I.ID_NEXT, I.DD, I.MM, I.YY";

// SPRORG's columns as ORGV gives them, ahead of the type's and the district's names.
const char* const orgColumns
    = "O.ORG_ID, O.RN_ID, O.ORG_NAME, O.ORG_FULLNAME, O.AGE, O.FIO, O.ADRESS, O.PHONE, O.OKPO, "
      "O.INN, O.OKONX, O.FAX, O.OKATO, O.OGRN, O.OKVED, O.OKOGU, O.KPP, O.ORGTYPE_ID, O.ORG_ID1";

// The books PEOPLEV looks a person's codes up in, in the view's order: the columns each gives
// and the lookup it goes through (a lookup named by `after` must come before it).
struct PersonLookup
{
    // Comma-separated select expressions, each either table.column or with an AS alias;
    // columnName() reads from each the name a reader asks for.
    const char* columns;
    // The LEFT JOIN clause, with single spaces. joinAlias() reads the alias from its third or
    // fourth word.
    const char* join;
    // The alias of the lookup that this join's ON clause refers to. personSelect() keeps that
    // lookup too, and it must stand earlier in the array because joins are written in array order.
    const char* after = nullptr;
};

// The joins are written in this order, so R and OT follow O, and RT and RP follow RB. No lookup
// named by after has an after of its own, so one pass in personSelect() brings in every lookup
// that a kept one needs.
const PersonLookup personLookups[] = {
    {"SMO.SMO_NAME", "LEFT JOIN SMO ON SMO.SMO_ID = P.COD_SMO"},
    {"C.CITY_NAME, C.CITY_SOCR", "LEFT JOIN CITY C ON C.CITY_CODE = P.CITY_CODE"},
    {"S.STREET_NAME, S.STREET_SOCR, S.STREET_CODE",
     "LEFT JOIN STREET S ON S.STREET_ID = P.STREET_ID"},
    {"O.RN_ID, O.ORG_NAME, O.ORGTYPE_ID", "LEFT JOIN SPRORG O ON O.ORG_ID = P.ORG_ID"},
    {"R.RN_NAME", "LEFT JOIN SPRRN R ON R.RN_ID = O.RN_ID", "O"},
    {"OT.ORGTYPE_NAME", "LEFT JOIN ORGTYPE OT ON OT.ORGTYPE_ID = O.ORGTYPE_ID", "O"},
    {"ST.STATUS_NAME", "LEFT JOIN Status ST ON ST.STATUS_CODE = P.STATUS"},
    {"SN.SNAT_NAME", "LEFT JOIN SPRSNAT SN ON SN.SNAT_CODE = P.PRICHINA"},
    {"SV.ST_NAME", "LEFT JOIN SPRST SV ON SV.ST_CODE = P.V_OBS"},
    {"GZ.GRZ_NAME", "LEFT JOIN SPRGRZ GZ ON GZ.GRZ_CODE = P.GRZ"},
    {"U.UCH_NAME", "LEFT JOIN UCH U ON U.UCH_ID = P.UCH_ID"},
    {"GO.SPRGRORG_NAME", "LEFT JOIN SPRGRORG GO ON GO.SPRGRORG_ID = P.PGR"},
    {"RB.SPRRAB_NAME, RB.PARENT AS RAB_PARENT, RB.ORGTYPE_ID AS RAB_TYPE",
     "LEFT JOIN SPRRAB RB ON RB.SPRRAB_ID = P.RAB_ID"},
    {"RT.ORGTYPE_NAME AS RABTYPENAME", "LEFT JOIN ORGTYPE RT ON RT.ORGTYPE_ID = RB.ORGTYPE_ID",
     "RB"},
    {"RP.SPRRAB_NAME AS RABPARENTNAME", "LEFT JOIN SPRRAB RP ON RP.SPRRAB_ID = RB.PARENT", "RB"},
};

// The name a select column is known by: its alias, or its own name after the table's.
QString columnName(const QString& expression)
{
    // "RB.PARENT AS RAB_PARENT" gives RAB_PARENT, and the 4 skips " AS ". " C.CITY_SOCR", which
    // keeps a leading space after split(), gives CITY_SOCR, the part after the last dot.
    const qsizetype alias = expression.lastIndexOf(QLatin1String(" AS "));
    if (alias >= 0)
        return expression.mid(alias + 4).trimmed();
    return expression.section(u'.', -1).trimmed();
}

// The alias a lookup's join gives its book ("LEFT JOIN CITY C ON" gives C).
QString joinAlias(const PersonLookup& lookup)
{
    // The clause must have at least four words split by single spaces. In "LEFT JOIN SMO ON ..."
    // the fourth word is ON, so the table name SMO serves as the alias; "LEFT JOIN CITY C ON ..."
    // gives C.
    const QStringList words = QString::fromLatin1(lookup.join).split(u' ');
    return words.at(3) == QLatin1String("ON") ? words.at(2) : words.at(3);
}

} // namespace

// Each part is wrapped in COALESCE because || with NULL gives NULL. A missing city part becomes
// '', and a missing street name, house or room drops that whole ", ..." piece, label included.
// Example: 'г', 'СВЕТЛОГОРСК', 'ул', 'ЛЕНИНА', HOUSE 5, IND_HOUSE 'А', ROOM 12 and IND_ROOM NULL
// give "г СВЕТЛОГОРСК, ул ЛЕНИНА, д.5А, кв.12"; with ROOM NULL the line ends at "д.5А". The query
// must have the aliases P, C and S.
QString personAddressExpression()
{
    return QStringLiteral(
        "COALESCE(C.CITY_SOCR || ' ', '') || COALESCE(C.CITY_NAME, '')"
        " || COALESCE(', ' || COALESCE(S.STREET_SOCR || ' ', '') || S.STREET_NAME, '')"
        " || COALESCE(', д.' || CAST(P.HOUSE AS VARCHAR(11)) || COALESCE(P.IND_HOUSE, ''), '')"
        " || COALESCE(', кв.' || CAST(P.ROOM AS VARCHAR(11)) || COALESCE(P.IND_ROOM, ''), '')");
}

// Makes three passes over personLookups. The first marks lookups with a wanted column, C and S
// when ADDRESS is wanted, or all lookups when nothing is named. The second adds the lookup each
// marked one goes through. The third writes, in array order, each marked join and only its wanted
// columns. Example: wanted {"RN_NAME"} marks R, and the second pass adds O. The select is then
// PEOPLE's columns plus R.RN_NAME, over the joins of SPRORG O and SPRRN R, with O giving no
// column. Wanted names that match no column change nothing.
QString personSelect(const QStringList& wanted)
{
    // ADDRESS is made of the settlement's and the street's names.
    const bool all = wanted.isEmpty();
    // No lookup lists ADDRESS among its columns, so it is tested by name here, and it keeps C and
    // S even when none of their own columns are wanted.
    const bool address = all || wanted.contains(QLatin1String("ADDRESS"));
    // An alias can appear twice, once when marked and again as another lookup's after; only
    // contains() reads the list, so this does no harm.
    QStringList needed; // the aliases of the lookups kept
    for (const PersonLookup& lookup : personLookups) {
        bool keep = all;
        for (const QString& column : QString::fromLatin1(lookup.columns).split(u','))
            keep = keep || wanted.contains(columnName(column));
        const QString alias = joinAlias(lookup);
        keep = keep || (address && (alias == u'C' || alias == u'S'));
        if (keep)
            needed << alias;
    }
    // A lookup kept keeps the one it goes through.
    for (const PersonLookup& lookup : personLookups)
        if (lookup.after && needed.contains(joinAlias(lookup)))
            needed << QString::fromLatin1(lookup.after);
    QStringList columns {QString::fromLatin1(peopleColumns)};
    QStringList joins;
    for (const PersonLookup& lookup : personLookups) {
        if (!needed.contains(joinAlias(lookup)))
            continue;
        QStringList given;
        for (const QString& column : QString::fromLatin1(lookup.columns).split(u','))
            if (all || wanted.contains(columnName(column)))
                given << column.trimmed();
        // A lookup kept only because another goes through it, such as O for R, gives no column.
        // Its join is still written, because the other lookup's ON clause names its alias.
        if (!given.isEmpty())
            columns << given.join(QStringLiteral(", "));
        joins << QString::fromLatin1(lookup.join);
    }
    if (address)
        columns << personAddressExpression() + QStringLiteral(" AS ADDRESS");
    // Each person's risk group is looked up through GRISK's key. Expecting thousands of persons,
    // PostgreSQL would rather hash the whole table for each list, several times slower; the
    // OFFSET (which nothing else needs) keeps it from rewriting the EXISTS into that.
    if (all || wanted.contains(QLatin1String("GRISK")))
        columns << QStringLiteral(
            "EXISTS (SELECT 1 FROM GRISK G WHERE G.ID = P.ID LIMIT 1 OFFSET 0) AS GRISK");
    // With no lookup kept, the text ends "FROM PEOPLE P " with a trailing space and no join.
    return QStringLiteral("SELECT %1 FROM PEOPLE P %2")
        .arg(columns.join(QStringLiteral(", ")), joins.join(u' '));
}

// Each statement is one CREATE VIEW. Moving a statement above a view it selects from would make
// its creation fail.
QStringList viewStatements()
{
    QStringList views = codedBookViews();
    // A firm whose type or district has no match keeps its row, with NULL names.
    views << QStringLiteral("CREATE VIEW ORGV AS SELECT %1, T.ORGTYPE_NAME, R.RN_NAME "
                            "FROM SPRORG O LEFT JOIN ORGTYPE T ON T.ORGTYPE_ID = O.ORGTYPE_ID "
                            "LEFT JOIN SPRRN R ON R.RN_ID = O.RN_ID")
                 .arg(QLatin1String(orgColumns));

    // The owner record. CODERN is the district of the owner's settlement.
    views << QStringLiteral(
        "CREATE VIEW SETUPV AS SELECT S.ORG_ID, S.CODECITY, "
        "substr(S.CODECITY, 1, 5) || '000000' AS CODERN, O.RN_ID, O.ORG_NAME, O.ORG_FULLNAME, "
        "O.FIO, O.ADRESS, O.PHONE, O.OKPO, O.INN, O.OKONX, O.FAX, O.OKATO, O.OGRN, O.OKVED, "
        "O.OKOGU, O.KPP FROM SETUP S LEFT JOIN SPRORG O ON O.ORG_ID = S.ORG_ID");

    // SPRRAB joins itself here: PARENT_NAME is the name of the row whose id is this row's PARENT,
    // or NULL when none matches.
    views << QStringLiteral(
        "CREATE VIEW RABV AS SELECT R.SPRRAB_ID, R.SPRRAB_NAME, R.PARENT, R.ORGTYPE_ID, "
        "T.ORGTYPE_NAME, P.SPRRAB_NAME AS PARENT_NAME FROM SPRRAB R "
        "LEFT JOIN ORGTYPE T ON T.ORGTYPE_ID = R.ORGTYPE_ID "
        "LEFT JOIN SPRRAB P ON P.SPRRAB_ID = R.PARENT");

    // A district's streets; a row for a whole settlement names the settlement.
    views << QStringLiteral(
        "CREATE VIEW UCHALLV AS SELECT A.UCH_ID, U.UCH_NAME, A.STREET_CODE, A.STREET_ID, "
        "COALESCE(S.STREET_NAME || COALESCE(' ' || S.STREET_SOCR, ''), "
        "C.CITY_NAME || COALESCE(' ' || C.CITY_SOCR, '')) AS NAME "
        "FROM UCH_ALL A JOIN UCH U ON U.UCH_ID = A.UCH_ID "
        "LEFT JOIN STREET S ON S.STREET_ID = A.STREET_ID "
        "LEFT JOIN CITY C ON C.CITY_CODE = A.STREET_CODE");

    // With nothing named, personSelect() gives every lookup's columns plus ADDRESS and GRISK. It
    // joins the coded-book views made above.
    views << QStringLiteral("CREATE VIEW PEOPLEV AS ") + personSelect();

    // The vaccination book. PR_NAME is the nosology's name (a nosology's own name on its row).
    views << QStringLiteral(
                 "CREATE VIEW S_INFV AS SELECT %1, N.NAME AS NAMENEXT, N.N_SOCR AS SNAMENEXT, "
                 "COALESCE(P.NAME, I.NAME) AS PR_NAME FROM S_INF I "
                 "LEFT JOIN S_INF N ON N.INF_ID = I.ID_NEXT "
                 "LEFT JOIN S_INF P ON P.INF_ID = I.PARENT")
                 .arg(QLatin1String(sInfColumns));
    // Only rows with PARENT -1 are listed, ordered by name.
    views << QStringLiteral("CREATE VIEW SPRINF AS SELECT NAME, N_SOCR, COD, PCOD, D_KOD, SOS_IN, "
                            "INF_ID FROM S_INF WHERE PARENT = -1 ORDER BY NAME");
    // Gives each row with PARENT -1 under its own name, then each row directly under one, named
    // "parent child" (parent 'A' and child 'B' give 'A B'). Rows two levels down match no parent
    // with PARENT -1 and are left out.
    views << QStringLiteral(
        "CREATE VIEW VYBInfV AS "
        "SELECT N.INF_ID, N.NAME AS INFNAME, N.PARENT, N.NAME AS PARENTNAME, N.COD, N.NAME "
        "FROM S_INF N WHERE N.PARENT = -1 "
        "UNION ALL "
        "SELECT V.INF_ID, N.NAME || ' ' || V.NAME AS INFNAME, V.PARENT, N.NAME AS PARENTNAME, "
        "V.COD, V.NAME FROM S_INF V JOIN S_INF N ON N.INF_ID = V.PARENT AND N.PARENT = -1");
    // Matches both codes of an IN_SOV pair by COD to rows with PARENT -1. A code with no such row
    // leaves its side NULL.
    views << QStringLiteral(
        "CREATE VIEW Sovminfv AS SELECT S.COD, A.NAME, S.COD_SOV, B.NAME AS NAME1, S.IDS, "
        "A.INF_ID, B.INF_ID AS INF_ID_1 FROM IN_SOV S "
        "LEFT JOIN S_INF A ON A.PARENT = -1 AND A.COD = S.COD "
        "LEFT JOIN S_INF B ON B.PARENT = -1 AND B.COD = S.COD_SOV");

    // Vaccine types with the nosology whose vaccinations each covers; an unlinked type has
    // PARENT 0.
    views << QStringLiteral(
        "CREATE VIEW Grnozv1 AS SELECT G.CODE, G.NAME, G.NZNAME, COALESCE(N.INF_ID, 0) AS "
        "PARENT, N.COD, N.NAME AS INF_NAME, G.DOZA, G.SPIRT, G.SPRIC, G.ROZLIV, G.PCENT, G.ED "
        "FROM SPRGR G LEFT JOIN (SELECT DISTINCT T.ID_VACCIN, V.PARENT FROM TVAC_PR T "
        "JOIN S_INF V ON V.INF_ID = T.PRIV_ID) L ON L.ID_VACCIN = G.CODE "
        "LEFT JOIN S_INF N ON N.INF_ID = L.PARENT");
    // Selects from S_INFV, which is made above. The inner joins drop TVAC_PR rows that have no
    // vaccine type or no vaccination.
    views << QStringLiteral(
        "CREATE VIEW VACPRV AS SELECT T.ID_VACCIN, T.PRIV_ID, G.NAME, G.NZNAME, V.COD, "
        "V.PR_NAME, V.PCOD, V.N_SOCR, V.D_KOD, V.H_1, V.H_2, V.M_1, V.M_2, V.Y_1, V.Y_2, V.D_1, "
        "V.D_2, V.SOS_IN, V.L_PRIV, V.L_END, V.MARK, N.N_SOCR AS INF_NAME, G.CODE, V.INF_ID "
        "FROM TVAC_PR T JOIN SPRGR G ON G.CODE = T.ID_VACCIN "
        "JOIN S_INFV V ON V.INF_ID = T.PRIV_ID LEFT JOIN S_INF N ON N.INF_ID = V.PARENT");
    // Uses the same inner joins as VACPRV, giving each vaccine type with the PARENT of each
    // vaccination it is linked to.
    views << QStringLiteral(
        "CREATE VIEW VYBVACV AS SELECT T.ID_VACCIN, G.NAME, G.DOZA, V.PARENT FROM TVAC_PR T "
        "JOIN SPRGR G ON G.CODE = T.ID_VACCIN JOIN S_INF V ON V.INF_ID = T.PRIV_ID");
    // The inner joins to SPRGR and DRUGS drop links with no vaccine type or no drug. The GENTRADE,
    // INTER and COUNTRY names may be NULL.
    views << QStringLiteral(
        "CREATE VIEW VACMEDV AS SELECT M.CODE, M.DRUG_ID, D.DRUG_NAME, GT.GENT_RFN, "
        "I.INTER_RFN, G.NAME, C.CNTRY_RSN FROM TVAC_MED M JOIN SPRGR G ON G.CODE = M.CODE "
        "JOIN DRUGS D ON D.DRUG_ID = M.DRUG_ID LEFT JOIN GENTRADE GT ON GT.GENT_ID = D.GENT_ID "
        "LEFT JOIN INTER I ON I.INTER_ID = D.INTER_ID "
        "LEFT JOIN COUNTRY C ON C.CNTRY_ID = D.CNTRY_ID");
    // COD_INF is matched to the S_INF row with PARENT -1 and that COD, as in Sovminfv.
    views << QStringLiteral(
        "CREATE VIEW SSERV AS SELECT S.SER_CODE, S.SER_NAME, S.COD_INF, S.COD_ISS, S.TITR, "
        "K.ISSL_NAME, N.INF_ID, N.NAME, N.N_SOCR FROM S_SER S "
        "LEFT JOIN Sprissl K ON K.ISSL_CODE = S.COD_ISS "
        "LEFT JOIN S_INF N ON N.PARENT = -1 AND N.COD = S.COD_INF");

    // A person's records. In PRIVV the keys INF_ID_1, INF_ID_2, CODE and INF_ID_3 are those of
    // the vaccination, its nosology, the vaccine type and the next vaccination.
    views << QStringLiteral(
        "CREATE VIEW PRIVV AS SELECT P.PRI_IDS, P.INF_ID, P.ID, P.PRI_DATE, P.GRCODE, P.DOZA, "
        "P.SERIA, P.CONTRNUM, P.EPID, P.EKSTR, P.RO, P.RM, P.INF_IDNEXT, P.DATENEXT, P.RES, "
        "P.NP, V.NAME, V.COD, N.COD AS CODINF, N.NAME AS NAMEINF, V.PARENT, "
        "COALESCE(N.NAME || ' ', '') || V.NAME AS INFNAME, G.NAME AS GRNAME, "
        "X.NAME AS NAMENEXT, V.INF_ID AS INF_ID_1, N.INF_ID AS INF_ID_2, G.CODE, "
        "X.INF_ID AS INF_ID_3 FROM PRI P LEFT JOIN S_INF V ON V.INF_ID = P.INF_ID "
        "LEFT JOIN S_INF N ON N.INF_ID = V.PARENT LEFT JOIN SPRGR G ON G.CODE = P.GRCODE "
        "LEFT JOIN S_INF X ON X.INF_ID = P.INF_IDNEXT");
    // Selects from VYBInfV, so an INF_ID of either a top-level row or a row directly under one
    // gets its INFNAME.
    views << QStringLiteral(
        "CREATE VIEW Neprivv AS SELECT E.IDS, E.ID, E.INF_ID, E.TOTV_CODE, E.OTV_CODE, E.OTVD1, "
        "E.OTVD2, I.INFNAME, T.TOTV_NAME, O.OTV_NAME FROM NEPRIV E "
        "LEFT JOIN VYBInfV I ON I.INF_ID = E.INF_ID "
        "LEFT JOIN SPRTOTV T ON T.TOTV_CODE = E.TOTV_CODE "
        "LEFT JOIN SPROTV O ON O.OTV_CODE = E.OTV_CODE");
    // Takes SER_NAME, TITR, ISSL_NAME and NAME from SSERV, which is made above.
    views << QStringLiteral(
        "CREATE VIEW SEROLV AS SELECT S.SEROL_IDS, S.ID, S.SER_CODE, S.SEROL_DATE, S.VT_CODE, "
        "T.SER_NAME, T.TITR, T.ISSL_NAME, T.NAME, V.VT_NAME FROM SEROL S "
        "LEFT JOIN SSERV T ON T.SER_CODE = S.SER_CODE LEFT JOIN SPRVT V ON V.VT_CODE = "
        "S.VT_CODE");
    // The card printout: a person's vaccinations by nosology.
    views << QStringLiteral(
        "CREATE VIEW F63V AS SELECT ID, NAMEINF, COD, CODINF, NAME, PRI_DATE, GRNAME, DOZA, "
        "SERIA, RO, RM FROM PRIVV");
    return views;
}

} // namespace tavun::db
