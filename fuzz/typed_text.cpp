// What a user types into the typed editors and the filter: dates and numbers of every field
// type, and the date and count texts the database layer reads.
#include "FuzzSupport.h"

#include "data/DateText.h"
#include "data/Errors.h"
#include "db/DateText.h"
#include "ui/editors/DateText.h"
#include "ui/editors/ValueText.h"

using namespace tavun;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApp(fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::textOf(data, size);
    if (const std::optional<QDate> date = data::parseTypedDate(text)) {
        if (!date->isValid() || data::parseTypedDate(ui::formatDateText(*date)) != date)
            __builtin_trap();
    }
    for (const data::FieldType type :
         {data::FieldType::Integer, data::FieldType::Int64, data::FieldType::Float,
          data::FieldType::Bool, data::FieldType::Text, data::FieldType::DateTime}) {
        try {
            const QVariant value = ui::textToValue(text, type, QStringLiteral("Поле"));
            ui::valueToText(value, type);
        } catch (const data::DataError&) {
        }
    }
    db::parseDateText(text);
    db::parseCount(text);
    return 0;
}
