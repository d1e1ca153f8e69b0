/*
 * Holds the user-visible strings as inline constants, grouped by the dialog that shows them, so
 * every translation unit shares one definition. The filter window takes its labels, tooltips,
 * search-type names and summary headings from here, and the filter dialog takes its caption and
 * its empty-criteria message.
 */
#pragma once

#include <QString>

// The Russian texts of the data-aware dialogs (locate, filter, incremental search, record view,
// date picker) and of their messages. One set serves the whole program.
namespace tavun::ui::texts {

// Captions of the filter window's OK and cancel buttons.
inline const QString Ok = QStringLiteral("OK");
inline const QString Cancel = QStringLiteral("Отмена");

// Locate
inline const QString LocateCaption = QStringLiteral("Поиск");
// Label of the filter window's value edit; the Hint constant is that edit's tooltip.
inline const QString FieldValue = QStringLiteral("Значение поля");
inline const QString FieldValueHint = QStringLiteral("Введите значение поля");
// Title of the box holding the three match-kind radio buttons; the Hint constant is the box's
// tooltip.
inline const QString SearchType = QStringLiteral("Тип поиска");
inline const QString SearchTypeHint
    = QStringLiteral("Поиск поля на точное или частичное соответствие");
inline const QString CaseSensitive = QStringLiteral("С учетом регистра");
inline const QString CaseSensitiveHint = QStringLiteral("Поиск поля с учетом регистра");
// The three match kinds. kindText maps data::MatchKind to these, so the criteria summary uses the
// same words as the radio buttons.
inline const QString ExactMatch = QStringLiteral("Точное соответствие");
inline const QString MatchFromStart = QStringLiteral("Частичное соотв. от начала");
inline const QString MatchAnywhere = QStringLiteral("Частичное соответствие");
inline const QString FieldLabel = QStringLiteral("Поле");
inline const QString FieldHint = QStringLiteral("Выберите поле для поиска");
inline const QString FindFirst = QStringLiteral("Искать");
inline const QString FindFirstHint = QStringLiteral("Искать соответствия от начала");
inline const QString FindNext = QStringLiteral("Дальше");
inline const QString FindNextHint
    = QStringLiteral("Искать следующее соответствие от текущей записи");
inline const QString Close = QStringLiteral("Close");

// Filter
inline const QString FilterCaption = QStringLiteral("Установка/Снятие фильтра");
// Caption and tooltip of the button that opens the criteria summary table.
inline const QString Criteria = QStringLiteral("Критерии");
inline const QString CriteriaHint = QStringLiteral("Просмотр критериев для поиска");
// Caption of the button that drops every criterion and unchecks the non-matching box.
inline const QString NewSearch = QStringLiteral("Новый поиск");
inline const QString NewSearchHint = QStringLiteral("Начать новый поиск");
inline const QString FieldOrder = QStringLiteral("Порядок полей");
inline const QString FieldOrderHint
    = QStringLiteral("Сортировка полей в алфавитном или логическом порядке");
// Field-order choices for the filter field list; the alphabetic one sorts by display label,
// ignoring case.
inline const QString Alphabetic = QStringLiteral("Алфавит.");
inline const QString Logical = QStringLiteral("Логический");
// Choose between listing every field and listing only those whose criterion is set.
inline const QString AllFields = QStringLiteral("Все");
inline const QString FieldsWithCriteria = QStringLiteral("С критерием");
inline const QString RangeStart = QStringLiteral("Начало диапазона");
inline const QString RangeStartHint = QStringLiteral("Введите начало диапазона");
inline const QString RangeEnd = QStringLiteral("Конец диапазона");
inline const QString RangeEndHint = QStringLiteral("Введите конец диапазона");
// Shared caption of the clear button beside the value edit and each range edit; each button gets
// its own tooltip below.
inline const QString Clear = QStringLiteral("Очист.");
inline const QString ClearStartHint = QStringLiteral("Очистить начало диапазона");
inline const QString ClearEndHint = QStringLiteral("Очистить конец диапазона");
inline const QString ClearValueHint = QStringLiteral("Очистить значение поля");
// The value/range mode radio buttons. ByRange also fills the search-type column of the summary for
// a range criterion.
inline const QString ByValue = QStringLiteral("По значению");
inline const QString ByRange = QStringLiteral("По диапазону");
// The check box that makes the filter negate the combined criteria.
inline const QString NonMatching = QStringLiteral("Несоответствующие критериям записи");
inline const QString NonMatchingHint
    = QStringLiteral("Показать записи, несоответствующие введенные критериям");
// Column headings and title of the criteria summary table; the three headings match the three
// tab-separated parts of each summary line.
inline const QString SummaryField = QStringLiteral("Поле");
inline const QString SummarySearchType = QStringLiteral("Тип поиска");
inline const QString SummaryValue = QStringLiteral("Значение");
inline const QString SummaryCaption = QStringLiteral("Введенные критерии");
inline const QString Fields = QStringLiteral("Поля");
inline const QString ValueOrRangeHint = QStringLiteral("Поиск поля по значению или по диапазону");
inline const QString AllOrWithCriteriaHint
    = QStringLiteral("Показать все поля или только с критерием");
// The single row the summary shows when no criterion is set.
inline const QString None = QStringLiteral("НЕТ");
// Maximum number of characters the filter window's value edit accepts.
inline constexpr int MaxFilterTextLength = 65536;

// Incremental search
inline const QString SearchCaption = QStringLiteral("Пошаговый поиск");
inline const QString SearchCharacters = QStringLiteral("Символы для поиска");
inline const QString SearchCharactersShort = QStringLiteral("Символ для поиска");
inline const QString SearchCharactersHint = QStringLiteral("Введите символы для поиска");
inline const QString SearchField = QStringLiteral("Поле для поиска");
inline const QString SearchFieldHint = QStringLiteral("Выбор поля для поиска и порядка сортировки");
inline const QString RecordNumber = QStringLiteral("Запись #");
inline const QString Of = QStringLiteral("из");

// Date picker calendar
inline const QString ChangeYear = QStringLiteral("Изменение года");
inline const QString EnterValidYear = QStringLiteral("Введите правильный год");

// Record view
inline const QString RecordViewCaption = QStringLiteral("Просмотр/Корректировка записи");
inline const QString NoDataSource = QStringLiteral("DataSource or DataSource.DataSet not defined.");
inline const QString DatasetNotActive = QStringLiteral("DataSet must be active.");

// Messages
inline const QString DeleteRecordQuestion = QStringLiteral("Удалить запись?");
inline const QString CancelChangesQuestion = QStringLiteral("Отменить изменения для этой записи?");
inline const QString ForbiddenCharacters = QStringLiteral("Запрещенные символы. Поле: ");
inline const QString NoMatch = QStringLiteral("Совпадений не найдено");
inline const QString NoMoreMatches = QStringLiteral("Нет больше совпадений");
inline const QString MemoDiscardQuestion
    = QStringLiteral("Были сделаны изменения! Вы уверены, что хотите их отменить?");
// Shown by the filter dialog when OK is pressed with no criterion set and no filter in place to
// take off.
inline const QString EnterCriteria = QStringLiteral("Введите критерии для поиска");
inline const QString SaveChangesQuestion
    = QStringLiteral("Были сделаны изменения! Вы хотите сохранить эти изменения?");

} // namespace tavun::ui::texts
