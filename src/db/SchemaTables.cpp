#include "db/SchemaText.h"

namespace tavun::db {

// The tables, written once for both engines. Type words that differ between the engines are
// written as tokens that SchemaText renders per engine:
//   $IDENTITY  an identity key filled by the database
//   $DATETIME  a date with an optional time of day
//   $BLOB      a byte string
//   $NAME(n)   a person's or a medication's name, compared without regard to case
//   $NAMEKEY(column)  the upper-case form of a name, the key of the name indexes
//   ($NAMEKEY(column)) $COVER(columns)  a name index that also holds the columns a search
//                      returns, so that the search reads the index alone
//   $COVER(columns) $PGCOVER(more)  on PostgreSQL the index holds `more` too
QString peopleNameIndexStatement()
{
    // The person search's columns; on PostgreSQL also the other columns of PEOPLE the register
    // list shows or looks its books up by.
    return QStringLiteral("CREATE INDEX PEOPLE_BY_NAME ON PEOPLE ($NAMEKEY(FIO)) $COVER(ID, FIO, "
                          "NUMBER, DATAR, UCH_ID, CITY_CODE, STREET_ID, HOUSE, IND_HOUSE, ROOM, "
                          "IND_ROOM) $PGCOVER(NKART, DPU, DSU, PEREP, COD_SMO, ORG_ID, STATUS, "
                          "PRICHINA, V_OBS, GRZ, RAB_ID, PGR)");
}

// The insurance fund's register as the import stores it; FOMS_ID is the fund's own key of the
// person (the import's input ID).
QString registerTableStatement()
{
    return QStringLiteral(
            "CREATE TABLE REESTR (ID $IDENTITY, SERIES VARCHAR(2), NUMBER INTEGER, "
            "FAMILY VARCHAR(25), NAME VARCHAR(25), FATHER VARCHAR(25), DATE $DATETIME, "
            "SEX INTEGER, STATUS INTEGER, OFFICE DOUBLE PRECISION, INDEXPOST DOUBLE PRECISION, "
            "ADDRESS VARCHAR(70), CITYSTREET VARCHAR(15), HOUSE INTEGER, IND_HOUSE VARCHAR(1), "
            "ROOM INTEGER, IND_ROOM VARCHAR(1), TELEPHONE DOUBLE PRECISION, NSDOC INTEGER, "
            "SDOC VARCHAR(2), NDOC DOUBLE PRECISION, COD_SMO INTEGER, PERS_NUM VARCHAR(14), "
            "FOMS_ID INTEGER, PENS VARCHAR(1), DELETED INTEGER, NREESTR VARCHAR(3), "
            "FIO $NAME(80), ID_STREET INTEGER)");
}

QStringList tableStatements()
{
    return {
        // The coded books: a header row per book (COD_COD 0, PARENT -1) and its entries.
        QStringLiteral("CREATE TABLE CODER (COD_ID $IDENTITY, SCOD_COD INTEGER NOT NULL, "
                       "COD_COD INTEGER NOT NULL, NAME_COD VARCHAR(50), LEVEL INTEGER NOT NULL "
                       "DEFAULT 0, PARENT INTEGER NOT NULL DEFAULT -1)"),
        QStringLiteral("CREATE INDEX CODER_BOOK ON CODER (SCOD_COD, COD_COD)"),

        QStringLiteral("CREATE TABLE CITY (CITY_CODE VARCHAR(11) PRIMARY KEY, CITY_NAME "
                       "VARCHAR(40), CITY_SOCR VARCHAR(10), CITY_INDEX VARCHAR(6))"),
        QStringLiteral("CREATE TABLE STREET (STREET_ID INTEGER PRIMARY KEY, STREET_NAME "
                       "VARCHAR(40), STREET_SOCR VARCHAR(10), STREET_CODE VARCHAR(15), "
                       "STREET_INDEX VARCHAR(6))"),
        QStringLiteral("CREATE INDEX STREET_BY_CODE ON STREET (STREET_CODE)"),

        QStringLiteral("CREATE TABLE SPRRN (RN_ID INTEGER PRIMARY KEY, RN_NAME VARCHAR(50), "
                       "PARENT INTEGER)"),
        QStringLiteral(
            "CREATE TABLE SPRORG (ORG_ID $IDENTITY, RN_ID INTEGER, ORG_NAME VARCHAR(35), "
            "ORG_FULLNAME VARCHAR(50), AGE BOOLEAN, FIO VARCHAR(40), ADRESS VARCHAR(50), "
            "PHONE VARCHAR(15), OKPO VARCHAR(8), INN DOUBLE PRECISION, OKONX DOUBLE PRECISION, "
            "FAX VARCHAR(15), OKATO VARCHAR(11), OGRN VARCHAR(15), OKVED VARCHAR(8), "
            "OKOGU VARCHAR(5), KPP DOUBLE PRECISION, ORGTYPE_ID INTEGER, ORG_ID1 INTEGER)"),
        // The owner institution: its organization and settlement; read and written as SETUPV.
        QStringLiteral("CREATE TABLE SETUP (ORG_ID INTEGER NOT NULL REFERENCES SPRORG (ORG_ID), "
                       "CODECITY VARCHAR(11))"),
        QStringLiteral("CREATE TABLE SPRRAB (SPRRAB_ID INTEGER PRIMARY KEY, SPRRAB_NAME "
                       "VARCHAR(50), PARENT INTEGER, ORGTYPE_ID INTEGER)"),
        QStringLiteral("CREATE TABLE SMO (SMO_ID INTEGER PRIMARY KEY, SMO_NAME VARCHAR(30))"),

        QStringLiteral(
            "CREATE TABLE UCH (UCH_ID INTEGER PRIMARY KEY, UCH_NAME VARCHAR(25) NOT NULL, "
            "UCH_PRZ INTEGER NOT NULL, UCH_PRZNAME VARCHAR(15) GENERATED ALWAYS AS (CASE "
            "UCH_PRZ WHEN 1 THEN 'Территориальный' WHEN 2 THEN 'Цеховой' END) STORED)"),
        // A district's streets: one row per house, or one row with no house for a street
        // (or a whole settlement) without a house list.
        QStringLiteral("CREATE TABLE UCH_ALL (IDS $IDENTITY, UCH_ID INTEGER NOT NULL REFERENCES "
                       "UCH (UCH_ID) ON UPDATE CASCADE ON DELETE CASCADE, STREET_CODE "
                       "VARCHAR(15), STREET_ID INTEGER, DOM VARCHAR(10))"),
        QStringLiteral("CREATE INDEX UCH_ALL_STREET ON UCH_ALL (UCH_ID, STREET_CODE)"),

        QStringLiteral(
            "CREATE TABLE PEOPLE (ID $IDENTITY, FIO $NAME(80), SEX INTEGER, SER VARCHAR(10), "
            "NUMBER INTEGER, COD_SMO INTEGER, SNILS VARCHAR(14), DATAR $DATETIME, "
            "CITY_CODE VARCHAR(11), STREET_ID INTEGER, HOUSE INTEGER, IND_HOUSE VARCHAR(1), "
            "ROOM INTEGER, IND_ROOM VARCHAR(1), "
            "CODEOBL VARCHAR(11) GENERATED ALWAYS AS "
            "(substr(CITY_CODE, 1, 2) || '000000000') STORED, "
            "CODERN VARCHAR(11) GENERATED ALWAYS AS "
            "(substr(CITY_CODE, 1, 5) || '000000') STORED, "
            "PHONE VARCHAR(10), ORG_ID INTEGER, STATUS INTEGER, NSDOC INTEGER, SDOC VARCHAR(2), "
            "NDOC INTEGER, NKART INTEGER, DPU $DATETIME, DSU $DATETIME, PRICHINA INTEGER, "
            "V_OBS INTEGER, GRZ INTEGER, RAB_ID INTEGER, UCH_ID INTEGER, PGR INTEGER, "
            "SERTSER VARCHAR(10), SERTNUM INTEGER, PEREP BOOLEAN)"),
        peopleNameIndexStatement(),
        QStringLiteral("CREATE INDEX PEOPLE_BY_NUMBER ON PEOPLE (NUMBER)"),
        QStringLiteral("CREATE INDEX PEOPLE_BY_CARD ON PEOPLE (NKART)"),

        QStringLiteral("CREATE TABLE GRISK (ID INTEGER NOT NULL REFERENCES PEOPLE (ID) ON DELETE "
                       "CASCADE, GRR_CODE INTEGER NOT NULL, PRIMARY KEY (ID, GRR_CODE))"),

        registerTableStatement(),

        QStringLiteral(
            "CREATE TABLE S_INF (INF_ID INTEGER PRIMARY KEY, COD INTEGER, NAME VARCHAR(40), "
            "PCOD INTEGER, PARENT INTEGER, N_SOCR VARCHAR(15), D_KOD VARCHAR(20), H_1 INTEGER, "
            "H_2 INTEGER, M_1 INTEGER, M_2 INTEGER, Y_1 INTEGER, Y_2 INTEGER, D_1 INTEGER, "
            "D_2 INTEGER, SOS_IN VARCHAR(20), L_PRIV BOOLEAN, L_END BOOLEAN, MARK VARCHAR(40), "
            "MIY INTEGER, MIM INTEGER, MID INTEGER, MAY INTEGER, MAM INTEGER, MAD INTEGER, "
            "INMIY INTEGER, INMIM INTEGER, INMID INTEGER, INMAY INTEGER, INMAM INTEGER, "
            "INMAD INTEGER, POL INTEGER, COD_GRUP INTEGER, COD_S INTEGER, COD_H INTEGER, "
            "COD_PL INTEGER, DOP_USL1 VARCHAR(150), ID_NEXT INTEGER, DD INTEGER, MM INTEGER, "
            "YY INTEGER)"),
        QStringLiteral("CREATE INDEX S_INF_BY_PARENT ON S_INF (PARENT, COD)"),
        QStringLiteral(
            "CREATE TABLE SPRIV (KOD1 INTEGER, KOD2 INTEGER, PARENT INTEGER, PRIV_ID $IDENTITY, "
            "PRIV_NAME VARCHAR(30), PRIV_SNAME VARCHAR(15), L_PRIV BOOLEAN, L_END BOOLEAN, "
            "MARK VARCHAR(40), MIN_GG INTEGER, MIN_MM INTEGER, MIN_DD INTEGER, MIN_HH INTEGER, "
            "MAX_GG INTEGER, MAX_MM INTEGER, MAX_DD INTEGER, MAX_HH INTEGER, ID_NEXT INTEGER, "
            "DD INTEGER, MM INTEGER, GG INTEGER, KOD VARCHAR(92))"),
        QStringLiteral("CREATE TABLE IN_SOV (IDS $IDENTITY, COD INTEGER, COD_SOV INTEGER)"),

        QStringLiteral(
            "CREATE TABLE SPRGR (CODE $IDENTITY, NAME VARCHAR(50), NZNAME VARCHAR(50), "
            "DOZA DOUBLE PRECISION, SPIRT DOUBLE PRECISION, SPRIC INTEGER, ROZLIV DOUBLE "
            "PRECISION, PCENT INTEGER, ED VARCHAR(10))"),
        QStringLiteral(
            "CREATE TABLE TVAC_PR (ID_VACCIN INTEGER NOT NULL REFERENCES SPRGR (CODE) ON DELETE "
            "CASCADE, PRIV_ID INTEGER NOT NULL REFERENCES S_INF (INF_ID) ON DELETE CASCADE, "
            "PRIMARY KEY (ID_VACCIN, PRIV_ID))"),

        // Medications and the books they are described by.
        QStringLiteral("CREATE TABLE DRUGREM (REM_ID INTEGER PRIMARY KEY, NAME VARCHAR(90))"),
        QStringLiteral("CREATE TABLE GENTRADE (GENT_ID INTEGER PRIMARY KEY, GENT_RFN "
                       "VARCHAR(78))"),
        QStringLiteral("CREATE TABLE INTER (INTER_ID INTEGER PRIMARY KEY, INTER_IFN VARCHAR(78), "
                       "INTER_RFN VARCHAR(78))"),
        QStringLiteral("CREATE TABLE TRADE (TRADE_ID INTEGER PRIMARY KEY, TRADE_RFN "
                       "VARCHAR(78))"),
        QStringLiteral("CREATE TABLE FIRM (FIRM_ID INTEGER PRIMARY KEY, FIRM_RFN VARCHAR(78))"),
        QStringLiteral("CREATE TABLE COUNTRY (CNTRY_ID INTEGER PRIMARY KEY, CNTRY_RFN "
                       "VARCHAR(50), CNTRY_RSN VARCHAR(4))"),
        QStringLiteral(
            "CREATE TABLE DRUGS (DRUG_ID INTEGER PRIMARY KEY, DRUG_NAME $NAME(78), INVALID "
            "BOOLEAN, REM_ID INTEGER REFERENCES DRUGREM (REM_ID), GENT_ID INTEGER REFERENCES "
            "GENTRADE (GENT_ID), INTER_ID INTEGER REFERENCES INTER (INTER_ID), TRADE_ID INTEGER "
            "REFERENCES TRADE (TRADE_ID), FIRM_ID INTEGER REFERENCES FIRM (FIRM_ID), CNTRY_ID "
            "INTEGER REFERENCES COUNTRY (CNTRY_ID))"),
        QStringLiteral("CREATE INDEX DRUGS_BY_NAME ON DRUGS ($NAMEKEY(DRUG_NAME))"),
        QStringLiteral(
            "CREATE TABLE TVAC_MED (CODE INTEGER NOT NULL REFERENCES SPRGR (CODE) ON DELETE "
            "CASCADE, DRUG_ID INTEGER NOT NULL REFERENCES DRUGS (DRUG_ID), PRIMARY KEY (CODE, "
            "DRUG_ID))"),

        QStringLiteral("CREATE TABLE SPROTV (OTV_CODE INTEGER PRIMARY KEY, OTV_NAME VARCHAR(40), "
                       "OTV_PARENT INTEGER)"),
        QStringLiteral("CREATE TABLE S_SER (SER_CODE $IDENTITY, SER_NAME VARCHAR(20), COD_INF "
                       "INTEGER, COD_ISS INTEGER, TITR VARCHAR(10))"),
        QStringLiteral(
            "CREATE TABLE S_VOZR (COD_COD $IDENTITY, NAME_COD VARCHAR(10), M_MIN DOUBLE "
            "PRECISION, M_MAX DOUBLE PRECISION, Y_MIN DOUBLE PRECISION, Y_MAX DOUBLE PRECISION, "
            "COD_P INTEGER, SP6 VARCHAR(1), SPS VARCHAR(1))"),

        // A person's records go with the person.
        QStringLiteral(
            "CREATE TABLE PRI (PRI_IDS $IDENTITY, INF_ID INTEGER REFERENCES S_INF (INF_ID), "
            "ID INTEGER NOT NULL REFERENCES PEOPLE (ID) ON DELETE CASCADE, PRI_DATE $DATETIME, "
            "GRCODE INTEGER, DOZA DOUBLE PRECISION, SERIA VARCHAR(20), CONTRNUM VARCHAR(10), "
            "EPID BOOLEAN, EKSTR BOOLEAN, RO INTEGER, RM INTEGER, INF_IDNEXT INTEGER, "
            "DATENEXT $DATETIME, RES INTEGER, NP BOOLEAN)"),
        QStringLiteral("CREATE INDEX PRI_BY_PERSON ON PRI (ID, INF_ID)"),
        QStringLiteral(
            "CREATE TABLE NEPRIV (IDS $IDENTITY, ID INTEGER NOT NULL REFERENCES PEOPLE (ID) ON "
            "DELETE CASCADE, INF_ID INTEGER, TOTV_CODE INTEGER, OTV_CODE INTEGER, OTVD1 "
            "$DATETIME, OTVD2 $DATETIME)"),
        QStringLiteral("CREATE INDEX NEPRIV_BY_PERSON ON NEPRIV (ID)"),
        QStringLiteral(
            "CREATE TABLE SEROL (SEROL_IDS $IDENTITY, ID INTEGER NOT NULL REFERENCES PEOPLE (ID) "
            "ON DELETE CASCADE, SER_CODE INTEGER REFERENCES S_SER (SER_CODE), SEROL_DATE "
            "$DATETIME, VT_CODE INTEGER)"),
        QStringLiteral("CREATE INDEX SEROL_BY_PERSON ON SEROL (ID)"),

        QStringLiteral("CREATE TABLE Reports (Id INTEGER PRIMARY KEY, Name VARCHAR(50), SQL TEXT, "
                       "Report $BLOB, Nodel BOOLEAN, Codepr SMALLINT, PARENT INTEGER)"),

        // One row, written as the last step of building the database: a database without it
        // was left half made and is refused.
        QStringLiteral("CREATE TABLE TAVUN_DATABASE (VERSION INTEGER NOT NULL)"),
    };
}

// The register's search indexes: dropped before an import loads the register, made again after.
QStringList registerIndexStatements()
{
    return {
        QStringLiteral("CREATE INDEX REESTR_BY_NAME ON REESTR ($NAMEKEY(FIO)) $COVER(ID, FIO, "
                       "DATE, NUMBER, ADDRESS)"),
        QStringLiteral("CREATE INDEX REESTR_BY_NUMBER ON REESTR (NUMBER)"),
    };
}

QStringList registerIndexNames()
{
    return {QStringLiteral("REESTR_BY_NAME"), QStringLiteral("REESTR_BY_NUMBER")};
}

} // namespace tavun::db
