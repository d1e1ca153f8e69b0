/*
 * Builds the printout of a person's medical card. prepare empties the report's form, loads the
 * form file from m_folder, replaces qu63's text with the query file from the same folder, runs it
 * with the person's key and binds its rows to the report under kDatasetName while pages are
 * prepared. show places those pages in a modal preview. The variable handler set in the
 * constructor reads the name and sex from dmS->quPeople when the report asks, and frKartGetValue
 * turns them into the card's variables.
 */
#include "register/CardPrintout.h"

#include "data/Errors.h"
#include "datamodule/TdmS.h"
#include "forms/ListWindow.h"
#include "reporting/DatasetReportData.h"
#include "reporting/ReportError.h"
#include "reporting/ReportPreview.h"

#include <QDir>
#include <QFile>

namespace tavun::reg {

using app::dmS;

namespace {

const QString kFormFile = QStringLiteral("Карта.frf");
const QString kQueryFile = QStringLiteral("63.sql");
const QString kDatasetName = QStringLiteral("frdsKart");

// The whole file, or an error that names it.
QByteArray readWhole(const QString& path)
{
    // A missing file and a file that cannot be opened get different messages, and both name the
    // file by its full path.
    QFile file(path);
    if (!file.exists())
        throw data::DataError(
            QStringLiteral("Не найден файл «%1»").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw data::DataError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

// The words of a name, apart at runs of spaces (only the space character separates).
QStringList nameWords(const QString& fio)
{
    // Example: "  Петров  Иван " gives two words, so "Отчество" prints empty; a name of four words
    // loses its fourth.
    return fio.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

CardPrintout::CardPrintout()
    : qu63(&dmS->dbS)
    , m_folder(app::programFolder())
{
    // These lines last only until the first readQuery, which replaces them with the text of the
    // query file.
    qu63.setObjectName(QStringLiteral("qu63"));
    qu63.setReadOnly(true);
    qu63.sql().setLines({QStringLiteral("select * from F63V"), QStringLiteral("where ID=:ID"),
                         QStringLiteral("ORDER BY NAMEINF,COD")});
    // quPeople is read when the report asks, not when the printout is built; when quPeople is
    // closed or empty the name variables come out empty and "Пол" comes out "Ж", because a null
    // sex is not 1.
    frKart.setVariableHandler([](const QString& name) {
        const data::Query& person = dmS->quPeople;
        if (!person.isOpen() || person.isEmpty())
            return frKartGetValue(name, QString(), QVariant());
        return frKartGetValue(name, person.field(QStringLiteral("FIO")).asString(),
                              person.field(QStringLiteral("SEX")).value());
    });
}

std::optional<QVariant> CardPrintout::frKartGetValue(const QString& name, const QString& fio,
                                                     const QVariant& sex)
{
    const QStringList words = nameWords(fio);
    // A word beyond the end of the name is an empty string, never an error.
    const auto word = [&words](int n) { return n < words.size() ? words.at(n) : QString(); };
    if (name == QStringLiteral("Фамилия"))
        return word(0);
    if (name == QStringLiteral("Имя"))
        return word(1);
    if (name == QStringLiteral("Отчество"))
        return word(2);
    if (name == QStringLiteral("Пол"))
        return (!sex.isNull() && sex.toInt() == 1) ? QStringLiteral("М") : QStringLiteral("Ж");
    // Other variable names get no answer from this handler.
    return std::nullopt;
}

void CardPrintout::readQuery(int personId)
{
    const QString text = QString::fromUtf8(readWhole(QDir(m_folder).filePath(kQueryFile)));
    // The query is closed before its text changes, so the parameters are those of the new text.
    qu63.close();
    qu63.sql().setText(text);
    // The key goes into the first parameter, whatever its name; a query without parameters is
    // refused rather than run for every person.
    if (qu63.params().count() == 0)
        throw data::DataError(
            QStringLiteral("Запрос файла «%1» не принимает ключ пациента").arg(kQueryFile));
    qu63.param(0).setInteger(personId);
    qu63.open();
}

void CardPrintout::readForm()
{
    frKart.loadForm(readWhole(QDir(m_folder).filePath(kFormFile)));
}

reporting::PreparedReport CardPrintout::prepare(int personId)
{
    // A failed read leaves no earlier form behind.
    frKart.setForm({});
    // The form is read before the query, so a missing form file fails before the server is asked.
    readForm();
    // From here on every exit, including an exception from readQuery or from preparing, closes
    // qu63, so it never stays open between printouts.
    struct CloseQuery
    {
        data::Query& q;
        ~CloseQuery() { q.close(); }
    } closeQuery {qu63};
    readQuery(personId);
    const reporting::DatasetReportData rowsData(qu63);
    frKart.setDataset(kDatasetName, &rowsData);
    reporting::PreparedReport prepared = frKart.prepare();
    // rowsData lives only in this function, so the dataset is unbound again before returning.
    frKart.setDataset(kDatasetName, nullptr);
    return prepared;
}

void CardPrintout::show(int personId, QWidget* parent)
{
    // An exception from prepare leaves before any preview is created.
    reporting::ReportPreview preview(prepare(personId), parent);
    preview.setWindowTitle(reporting::ReportPreview::defaultCaption());
    preview.exec();
}

} // namespace tavun::reg
