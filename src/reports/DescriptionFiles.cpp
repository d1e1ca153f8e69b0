/*
 * Stores and loads a report's description as a .sql and .frf pair in a folder kept in a
 * function-local static, which starts as the working directory. writeDescription derives a base
 * name from the report name, writes each file to a QTemporaryFile beside its target, and then
 * replaceTogether moves the old files aside, renames the temporaries into place and removes the
 * backups, undoing every step when one fails. readDescription takes the base from a chosen file,
 * requires both files to exist, decodes the query as UTF-8 and falls back to the Cyrillic code
 * page, and passes a non-empty form to readForm.
 */
#include "reports/DescriptionFiles.h"

#include "data/Errors.h"
#include "reporting/FileMode.h"
#include "reporting/FormFile.h"
#include "ui/export/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <memory>
#include <optional>

namespace tavun::reports {

namespace {

constexpr int kNameLength = 50;

QString& folderHolder()
{
    // Set on the first call to the working directory at that moment.
    static QString folder = QDir::currentPath();
    return folder;
}

data::DataError fileError(const QString& path, const QString& reason)
{
    return data::DataError(QStringLiteral("Не удалось записать файл «%1»: %2")
                               .arg(QDir::toNativeSeparators(path), reason));
}

// One file of the pair: written whole under a temporary name beside its target.
std::unique_ptr<QTemporaryFile> writeBeside(const QString& target, const QByteArray& bytes)
{
    // QTemporaryFile fills the X's with a unique suffix; the file lies in the target's folder, so
    // the later rename stays in one directory.
    auto file = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX"));
    if (!file->open())
        throw fileError(target, file->errorString());
    if (file->write(bytes) != bytes.size() || !file->flush())
        throw fileError(target, file->errorString());
    // Closed but kept: the object still deletes the file when destroyed, until replaceTogether
    // turns auto-removal off.
    file->close();
    return file;
}

// Puts the written files in place of their targets, all or none: the old files are moved aside
// first and put back when any step fails.
void replaceTogether(const QList<std::pair<QTemporaryFile*, QString>>& files)
{
    QList<std::pair<QString, QString>> movedAside; // backup, target
    QStringList placed;
    // Undo removes the files already placed first, then renames the backups back to their targets.
    auto undo = [&] {
        for (const QString& target : std::as_const(placed))
            QFile::remove(target);
        for (const auto& [backup, target] : std::as_const(movedAside))
            QFile::rename(backup, target);
    };
    for (const auto& [file, target] : files) {
        // The pair is meant for other users and workstations: it gets the mode any editor
        // would give it, not the temporary's.
        reporting::takeTargetMode(file->fileName(), target);
        if (!QFile::exists(target))
            continue;
        // The backup is named after the temporary, e.g. "R.frf.a1B2c3.old", so it is unique and
        // lies in the same folder.
        const QString backup = file->fileName() + QStringLiteral(".old");
        if (!QFile::rename(target, backup)) {
            undo();
            throw fileError(target, QStringLiteral("файл занят или защищен от записи"));
        }
        movedAside.append({backup, target});
    }
    for (const auto& [file, target] : files) {
        if (!file->rename(target)) {
            const QString reason = file->errorString();
            undo();
            throw fileError(target, reason);
        }
        // Once renamed, the file is the target itself, so auto-removal must be off or the
        // destructor would delete it.
        file->setAutoRemove(false);
        placed << target;
    }
    // Backups are removed only after every file has been placed.
    for (const auto& [backup, target] : std::as_const(movedAside))
        QFile::remove(backup);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw data::DataError(QStringLiteral("Невозможно загрузить описание отчета!!!"));
    return file.readAll();
}

} // namespace

QString descriptionFolder()
{
    return folderHolder();
}

void setDescriptionFolder(const QString& folder)
{
    folderHolder() = folder;
}

QString descriptionBaseName(const QString& reportName)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name;
    for (QChar c : reportName)
        name += forbidden.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('_')
                                                                              : c;
    // Example: "  Sales: Q1. " becomes "  Sales_ Q1. " and is then trimmed to "Sales_ Q1".
    auto outer = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && outer(name.at(begin)))
        ++begin;
    while (end > begin && outer(name.at(end - 1)))
        --end;
    return name.mid(begin, end - begin);
}

QString writeDescription(const QString& folder, const QString& reportName,
                         const QByteArray& form, const QString& sql)
{
    const QString base = descriptionBaseName(reportName);
    if (base.isEmpty())
        throw data::DataError(QStringLiteral("Имя отчета не годится для имени файла!!!"));
    const QDir dir(folder);
    const QString formPath = dir.filePath(base + QStringLiteral(".frf"));
    const QString sqlPath = dir.filePath(base + QStringLiteral(".sql"));
    // Both files are written before either target is touched. If the query file fails, formFile's
    // destructor removes the first temporary.
    const auto formFile = writeBeside(formPath, form);
    const auto sqlFile = writeBeside(sqlPath, sql.toUtf8());
    replaceTogether({{formFile.get(), formPath}, {sqlFile.get(), sqlPath}});
    return base;
}

QString decodeQueryText(const QByteArray& bytes)
{
    // Any invalid UTF-8 sequence sets hasError, and the whole buffer is then decoded again as
    // Cp1251. Plain ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return ui::fromCp1251(bytes);
}

ReportDescription readDescription(const QString& folder, const QString& chosenFile)
{
    // Example: "C:/r/Sales.v2.frf" gives the base "Sales.v2", and a name without a dot is kept
    // whole.
    QString base = QFileInfo(chosenFile).fileName();
    if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot >= 0)
        base.truncate(dot);
    const QDir dir(folder);
    const QString sqlPath = dir.filePath(base + QStringLiteral(".sql"));
    const QString formPath = dir.filePath(base + QStringLiteral(".frf"));
    if (base.isEmpty() || !QFileInfo(sqlPath).isFile() || !QFileInfo(formPath).isFile())
        throw data::DataError(QStringLiteral("Невозможно загрузить описание отчета!!!"));
    ReportDescription description;
    // Only the name is cut to kNameLength; the files are read by the full base.
    description.name = base.left(kNameLength);
    description.sql = decodeQueryText(readFile(sqlPath));
    description.form = readFile(formPath);
    if (!description.form.isEmpty())
        reporting::readForm(description.form); // a file that is no form of ours loads nothing
    return description;
}

} // namespace tavun::reports
