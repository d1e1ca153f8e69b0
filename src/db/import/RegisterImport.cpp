/*
 * Loads the register file into REESTR inside one transaction, then words the outcome for the user.
 * importRegister opens the file, drops the register, and streams rows through RegisterReadAhead
 * into a StagingWriter. When the writer's finish refuses the stream, it creates a row-by-row
 * writer and reads the file a second time. Refusals from the reader and the writer both go through
 * one counting lambda into the outcome. Progress reports can cancel by throwing Cancelled.
 * Indexing and commit happen only once at least one row is written; on every other path the
 * transaction is left uncommitted. summary and text then turn the counts and result into Russian
 * sentences.
 */
#include "db/import/RegisterImport.h"

#include "db/DbRoutines.h"
#include "db/SqlExec.h"
#include "db/SqliteCacheSize.h"
#include "db/import/RegisterFileReader.h"
#include "db/import/RegisterReadAhead.h"
#include "db/import/StagingWriter.h"

#include <QElapsedTimer>

namespace tavun::db::import {

namespace {

// Only this many refusals keep their reasons; refused still counts them all, and text() reports
// the rest as a number.
constexpr int refusalsKept = 10;
constexpr qint64 progressIntervalMs = 100;

// Thrown from report when the handler returns false, so the cancel unwinds out of the load loop
// and the transaction alike.
class Cancelled
{
};

// Appended to every result but Loaded, since on each of those the register is left as it was.
const QString unchanged = QStringLiteral("Реестр населения не изменен.");

// On SQLite the load runs with a page cache of a couple of megabytes. The rows go in at the
// table's end and the indexes are sorted after the load, so a bigger cache keeps nothing worth
// keeping, while filling it costs memory and fresh pages: with the connection's 32 MB a million
// rows loaded about a tenth slower.
constexpr int loadCacheKb = 2048;

// Trims the text and adds a period unless it already ends in . ! or ?; for example " файл
// поврежден " becomes "файл поврежден.", and an empty text stays empty.
QString sentence(QString text)
{
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text;
}

} // namespace

ImportOutcome importRegister(QSqlDatabase& db, data::Engine engine, const QString& path,
                             const ProgressHandler& progress)
{
    ImportOutcome outcome;
    // The same lambda is handed to the StagingWriter, so rows refused by the writer are counted
    // and listed like rows refused by the reader.
    auto refuse = [&outcome](qint64 record, const QString& reason) {
        ++outcome.refused;
        if (outcome.firstRefusals.size() < refusalsKept)
            outcome.firstRefusals << RefusedRecord {record, reason};
    };
    try {
        // A bad header, code page or field set throws DataError here, which ends in Failed before
        // the database is touched.
        RegisterFileReader reader(path);
        outcome.recordCount = reader.recordCount();
        outcome.notice = reader.codePageNotice();
        // An empty file returns before the register is dropped; the code page notice is still
        // kept.
        if (outcome.recordCount == 0) {
            outcome.result = ImportOutcome::Result::NothingToLoad;
            return outcome;
        }

        ImportProgress now {ImportProgress::Stage::Loading, 0, reader.recordCount()};
        auto report = [&] {
            if (progress && !progress(now))
                throw Cancelled();
        };
        // One pass over the file into the writer; false when the server refused the stream.
        auto load = [&](RegisterFileReader& reader, StagingWriter& writer) {
            RegisterReadAhead file(reader);
            QString refusal;
            QElapsedTimer sinceReport;
            // The row pointer stays valid only until the next call, and refusal is overwritten on
            // each call, so each row is handled fully inside the loop.
            while (const RegisterRow* row = file.next(&refusal)) {
                // Refused rows count here too, so toLoad is every record not marked deleted that
                // was read.
                ++outcome.toLoad;
                if (refusal.isEmpty())
                    writer.add(*row);
                else
                    refuse(row->recordNumber, refusal);
                // The timer starts invalid, so the first row always reports; after that, reports
                // come at most every 100 ms.
                if (!sinceReport.isValid() || sinceReport.elapsed() >= progressIntervalMs) {
                    now.record = file.position();
                    report();
                    sinceReport.start();
                }
            }
            // Sets the final position after the loop, so the Indexing report shows the file as
            // read to its end.
            now.record = file.position();
            return writer.finish();
        };
        // The smaller cache is held for this whole scope and is taken before the transaction
        // opens.
        SqliteCacheSize cache(db, engine, loadCacheKb);
        Transaction transaction(db);
        // The drop is inside the transaction, so a rollback brings the old register back.
        dropReestr(db, engine, {});
        std::unique_ptr<StagingWriter> writer = StagingWriter::create(db, engine, refuse);
        // Before the second pass, the counters are cleared, because it refuses the same rows
        // again. The first writer is destroyed before the second is created. The file is reopened
        // because the first reader is at its end. The second pass's finish result is not checked.
        if (!load(reader, *writer)) {
            // The file again, each row checked on its own; what the first pass counted goes.
            outcome.toLoad = 0;
            outcome.refused = 0;
            outcome.firstRefusals.clear();
            writer.reset();
            writer = StagingWriter::create(db, engine, refuse, StagingWriter::Checking::RowByRow);
            RegisterFileReader again(path);
            load(again, *writer);
        }
        outcome.loaded = writer->written();
        if (outcome.loaded == 0) {
            // A zero toLoad means every record was marked deleted. Otherwise, every row read was
            // refused.
            outcome.result = outcome.toLoad == 0 ? ImportOutcome::Result::NothingToLoad
                                                 : ImportOutcome::Result::NoneLoaded;
            return outcome; // the transaction rolls back
        }
        // A cancel at this report still rolls back, because commit has not been reached.
        now.stage = ImportProgress::Stage::Indexing;
        report();
        crInReestr(db, engine, {});
        transaction.commit();
        outcome.result = ImportOutcome::Result::Loaded;
    } catch (const Cancelled&) {
        outcome.result = ImportOutcome::Result::Cancelled;
    } catch (const data::DataError& e) {
        outcome.result = ImportOutcome::Result::Failed;
        outcome.message = e.message();
    }
    // Rows refused before a cancel or a failure were never stored either.
    if (outcome.result != ImportOutcome::Result::Loaded)
        outcome.loaded = 0;
    return outcome;
}

QString ImportOutcome::summary() const
{
    switch (result) {
    case Result::Loaded:
        if (refused == 0)
            return QStringLiteral("Импорт реестра населения успешно завершен.");
        // For example, 1000 rows read with 2 refused reads "загружено 998 из 1000, не загружено
        // 2."
        return QStringLiteral(
                   "Импорт реестра населения завершен с ошибками: загружено %1 из %2, "
                   "не загружено %3.")
            .arg(loaded)
            .arg(toLoad)
            .arg(refused);
    case Result::NothingToLoad:
        // recordCount tells the two NothingToLoad cases apart: zero means an empty file, otherwise
        // every record was marked deleted.
        return (recordCount == 0
                    ? QStringLiteral("В файле нет записей.")
                    : QStringLiteral("Все записи файла помечены как удаленные."))
            + u' ' + unchanged;
    case Result::NoneLoaded:
        return QStringLiteral("Ни одна запись не загружена: не загружено %1 из %2.")
                   .arg(refused)
                   .arg(toLoad)
            + u' ' + unchanged;
    case Result::Cancelled:
        return QStringLiteral("Импорт прерван.") + u' ' + unchanged;
    case Result::Failed:
        return QStringLiteral("Импорт не выполнен.") + u' ' + unchanged;
    }
    return {};
}

// Only Failed adds its message, and only then is the notice left out. The refusal list appears
// only when rows were counted. With 13 refusals and 10 kept, the list ends with "и еще 3.".
QString ImportOutcome::text() const
{
    QStringList lines {summary()};
    if (result == Result::Failed)
        lines << sentence(message);
    if (!notice.isEmpty() && result != Result::Failed)
        lines << notice;
    const bool rowsCounted = result == Result::Loaded || result == Result::NoneLoaded;
    if (rowsCounted && !firstRefusals.isEmpty()) {
        lines << QStringLiteral("Не загружены записи:");
        for (const RefusedRecord& r : firstRefusals)
            lines << QStringLiteral("запись %1: %2").arg(r.recordNumber).arg(sentence(r.reason));
        if (refused > firstRefusals.size())
            lines << QStringLiteral("и еще %1.").arg(refused - firstRefusals.size());
    }
    return lines.join(u'\n');
}

} // namespace tavun::db::import
