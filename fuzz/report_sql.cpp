// The text of a report's query: parameter and macro names, macro expansion, the statement made
// ready for the engine and its ordering rewritten for each engine.
#include "FuzzSupport.h"

#include "data/Macros.h"
#include "data/RowOrder.h"
#include "data/SqlLines.h"

using namespace tavun;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApp(fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = fuzz::textOf(data, size);
    data::SqlLines lines;
    lines.setText(sql);
    data::MacroList macros;
    macros.syncNames(data::macroNames(sql));
    // Values as users give them: a text with quotes and marks in it, a number, none.
    for (int i = 0; i < macros.count(); ++i) {
        if (i % 3 == 0)
            macros.at(i).setText(QStringLiteral("O'Brien &X :P"));
        else if (i % 3 == 1)
            macros.at(i).setInteger(-42);
    }
    data::parameterNames(sql);
    data::expandMacros(sql, macros);
    const data::PreparedSql prepared = data::prepareSql(sql, &macros);
    if (prepared.text.count(QLatin1Char('?')) < prepared.parameterOrder.size())
        __builtin_trap();
    for (const data::Engine engine : {data::Engine::Sqlite, data::Engine::Postgres})
        data::withRowOrder(prepared.text, engine);
    return 0;
}
