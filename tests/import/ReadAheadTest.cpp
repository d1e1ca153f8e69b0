// The register file read ahead in a thread of its own gives what the reader gives, in the same
// order: rows and refusals across the blocks it reads in, positions, the end after deleted
// records, and a read failure in its place after the rows before it.
#include "RegisterFiles.h"
#include "support/TestRegistry.h"

#include "db/import/RegisterFileReader.h"
#include "db/import/RegisterReadAhead.h"

#include "data/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace tavun;
using namespace tavun::test;
using db::import::RegisterFileReader;
using db::import::RegisterReadAhead;
using db::import::RegisterRow;

namespace {

// What a pass over the file gives, a line a row and the end or the failure last. next() reads
// the next row into the row it is given, or returns false at the end.
QStringList seen(const std::function<bool(RegisterRow&, QString&)>& next,
                 const std::function<qint64()>& position)
{
    QStringList lines;
    try {
        RegisterRow row;
        QString refusal;
        while (next(row, refusal)) {
            // A refused row holds nothing to store: its reason stands for it.
            const QString what = refusal.isEmpty()
                ? QString::fromStdString(row.values[db::import::FioField].text)
                : refusal;
            lines << QStringLiteral("%1 at %2 %3").arg(row.recordNumber).arg(position()).arg(what);
        }
        lines << QStringLiteral("end at %1").arg(position());
    } catch (const data::DataError& e) {
        lines << QStringLiteral("failed at %1: %2").arg(position()).arg(e.message());
    }
    return lines;
}

} // namespace

class ReadAheadTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheReader_data();
    void sameAsTheReader();
};

void ReadAheadTest::sameAsTheReader_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("deleted"); // records from 0
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<int>("cutAt"); // the file ends inside this record; -1 whole
    QTest::newRow("one record") << 1 << QList<int> {} << QList<int> {} << -1;
    // Rows are read ahead 256 to a block.
    QTest::newRow("across blocks")
        << 700 << QList<int> {0, 255, 256, 511} << QList<int> {1, 300, 512, 699} << -1;
    QTest::newRow("deleted records last")
        << 300 << QList<int> {297, 298, 299} << QList<int> {} << -1;
    // Cut past the first megabyte, which the reader takes in at once when it is opened.
    QTest::newRow("file cut short while read")
        << 5000 << QList<int> {3999} << QList<int> {3000} << 4321;
}

void ReadAheadTest::sameAsTheReader()
{
    QFETCH(int, records);
    QFETCH(QList<int>, deleted);
    QFETCH(QList<int>, refused);
    QFETCH(int, cutAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dbf"));
    QList<FileRecord> rows;
    for (int i = 0; i < records; ++i) {
        FileRecord r = personRecord(QStringLiteral("ЧИТАЕВ"), QStringLiteral("N%1").arg(i),
                                    QStringLiteral("ПЕТРОВИЧ"), 100 + i);
        r.deleted = deleted.contains(i);
        if (refused.contains(i))
            r.values[QStringLiteral("NUMBER")] = qlonglong(3000000000);
        rows << r;
    }
    writeRegisterFile(path, rows);
    RegisterFileReader direct(path);
    RegisterFileReader behind(path);
    if (cutAt >= 0) {
        QFile file(path);
        QVERIFY(file.resize(recordStart(cutAt) + 10));
    }

    const QStringList expected
        = seen([&](RegisterRow& row, QString& refusal) { return direct.next(row, &refusal); },
               [&] { return direct.position(); });
    RegisterReadAhead ahead(behind);
    const QStringList found = seen(
        [&](RegisterRow& row, QString& refusal) {
            const RegisterRow* next = ahead.next(&refusal);
            if (next)
                row = *next;
            return next != nullptr;
        },
        [&] { return ahead.position(); });
    QCOMPARE(found, expected);
    const int read = cutAt >= 0 ? cutAt : records;
    const auto deletedRead = std::count_if(deleted.begin(), deleted.end(),
                                           [read](int record) { return record < read; });
    QCOMPARE(found.size(), read - deletedRead + 1);
    if (cutAt >= 0)
        QVERIFY2(found.last().startsWith(QStringLiteral("failed at %1").arg(cutAt)),
                 qPrintable(found.last()));
}

TAVUN_TEST(ReadAheadTest);
#include "ReadAheadTest.moc"
