// The login queries, the owner record and the address lookups.

#include "datamodule/DatasetDecl.h"
#include "datamodule/LoginQueries.h"
#include "datamodule/TdmS.h"

namespace tavun::app {

using namespace decl;

// quLang and quChangeLang take their text from the login query builders for PostgreSQL. The other
// datasets go through declare.
void TdmS::declareLoginDatasets()
{
    quLang.setObjectName(QStringLiteral("quLang"));
    // Three comment lines followed by the select of U, L and U1. The fields are declared by hand
    // because the SQL comes from a builder.
    quLang.sql().setLines(loginQueryLines(data::Engine::Postgres));
    quLang.declareFields({textField("U", 128, "", FieldFlag::ReadOnly),
                          textField("L", 128, "", FieldFlag::ReadOnly),
                          textField("U1", 128, "", FieldFlag::ReadOnly)});
    quLang.setReadOnly(true);
    // Only the SQL is set here: quChangeLang gets no name, fields or read-only state.
    quChangeLang.sql().setLines(changeLanguageLines(data::Engine::Postgres));

    // The owner settings read from SETUPV. CODERN is the one read-only field.
    declare(taSetup, "taSetup", {"select * from SETUPV"},
            {intField("ORG_ID"), textField("CODECITY", 11),
             textField("CODERN", 11, "", FieldFlag::ReadOnly), intField("RN_ID"),
             textField("ORG_NAME", 35), textField("ORG_FULLNAME", 50), textField("FIO", 40),
             textField("ADRESS", 50), textField("PHONE", 15), textField("OKPO", 8),
             floatField("INN"), floatField("OKONX"), textField("FAX", 15), textField("OKATO", 11),
             textField("OGRN", 15), textField("OKVED", 8), textField("OKOGU", 5),
             floatField("KPP")});

    // Shared by the three CITY lookups, which select the same four columns.
    const QList<data::FieldDef> cityFields {textField("CITY_CODE", 11), textField("CITY_NAME", 40),
                                            textField("CITY_SOCR", 10), textField("CITY_INDEX", 6)};
    // Rows whose CITY_CODE holds nine zeros in characters 3 through 11.
    declare(taObl, "taObl",
            {"select CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX", "from CITY",
             "where substring(CITY_CODE,3,9)='000000000'", "order by CITY_NAME"},
            cityFields, true);
    // Rows whose characters 9 to 11 are '000' and whose first two characters equal :S.
    declare(quRn, "quRn",
            {"select distinct CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX", "from CITY",
             "where (substring(CITY_CODE,9,3)='000')", "and (substring(CITY_CODE,1,2)=:S)",
             "order by CITY_NAME"},
            cityFields, true);
    // Rows whose first eight CITY_CODE characters equal :S.
    declare(quNasp, "quNasp",
            {"select distinct CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX", "from CITY",
             "where substring(CITY_CODE,1,8)=:S", "order by CITY_NAME"},
            cityFields, true);
    // Streets whose first eleven code characters equal :S, leaving out rows whose STREET_SOCR is
    // 'ДОМ'. Unlike the city lookups this one is not read-only.
    declare(quStreet, "quStreet",
            {"select STREET_ID,STREET_NAME,STREET_SOCR,STREET_CODE", "FROM STREET", "WHERE",
             "(substring(STREET_CODE,1,11)=:S)", "AND (STREET_SOCR<>'ДОМ')",
             "ORDER BY STREET_NAME"},
            {intField("STREET_ID"), textField("STREET_NAME", 40), textField("STREET_SOCR", 10),
             textField("STREET_CODE", 15)});
}

} // namespace tavun::app
