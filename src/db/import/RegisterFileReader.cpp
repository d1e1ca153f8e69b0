#include "db/import/RegisterFileReader.h"

#include "data/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavun::db::import {

namespace {

constexpr int maxNumberWidth = 20; // dBASE IV's widest number
// The first byte of every record.
constexpr char liveRecord = ' ';
constexpr char deletedRecord = '*';
// More fields missing than this and the file is some other table, not the register.
constexpr int missingOfAnotherTable = int(registerFieldCount) / 2;
constexpr int missingNamed = 5;

// shapelib's hooks carry no context of their own: the reader that is opening or reading sets
// this for the duration of the call.
struct HookContext
{
    QByteArray dbfPath;
    QByteArray cpgPath;
    QString error;
};
thread_local HookContext* currentContext = nullptr;

bool endsWith(const char* name, const char* suffix)
{
    const std::size_t n = std::strlen(name);
    const std::size_t s = std::strlen(suffix);
    return n >= s && qstrnicmp(name + n - s, suffix, s) == 0;
}

// shapelib seeks before every record it reads; read in order, the seek lands where the last read
// ended, yet the stream would still ask the system where it is, one call per record. The file
// keeps its own position, and such a seek costs nothing. The files are only read.
struct TrackedFile
{
    std::FILE* stream;
    SAOffset position;
};

// shapelib builds the names of the table and of its .cpg from the name it is given, with the
// extension in one letter case; the hook opens the file the user chose, whatever its name, and
// the .cpg found beside it in any letter case.
SAFile openHook(const char* name, const char* access)
{
    if (!currentContext)
        return nullptr;
    const QByteArray* path = nullptr;
    if (endsWith(name, ".dbf"))
        path = &currentContext->dbfPath;
    else if (endsWith(name, ".cpg") && !currentContext->cpgPath.isEmpty())
        path = &currentContext->cpgPath;
    if (!path)
        return nullptr;
    std::FILE* stream = std::fopen(path->constData(), access);
    if (!stream)
        return nullptr;
    // The records are read in order: a buffer of a megabyte in place of stdio's 4 KB asks the
    // system for them 256 times less often.
    std::setvbuf(stream, nullptr, _IOFBF, std::size_t(1) << 20);
    return reinterpret_cast<SAFile>(new TrackedFile {stream, 0});
}

TrackedFile* tracked(SAFile file)
{
    return reinterpret_cast<TrackedFile*>(file);
}

SAOffset readHook(void* buffer, SAOffset size, SAOffset count, SAFile file)
{
    TrackedFile* f = tracked(file);
    const SAOffset read = std::fread(buffer, size, count, f->stream);
    // A short read may have taken part of an item: ask the stream then.
    f->position = read == count ? f->position + read * size : SAOffset(ftello(f->stream));
    return read;
}

SAOffset seekHook(SAFile file, SAOffset offset, int whence)
{
    TrackedFile* f = tracked(file);
    if (whence == SEEK_SET && offset == f->position)
        return 0;
    if (fseeko(f->stream, off_t(offset), whence) != 0)
        return SAOffset(-1);
    f->position = SAOffset(ftello(f->stream));
    return 0;
}

SAOffset writeHook(void* buffer, SAOffset size, SAOffset count, SAFile file)
{
    TrackedFile* f = tracked(file);
    const SAOffset written = std::fwrite(buffer, size, count, f->stream);
    f->position = written == count ? f->position + written * size : SAOffset(ftello(f->stream));
    return written;
}

int flushHook(SAFile file)
{
    return std::fflush(tracked(file)->stream);
}

SAOffset tellHook(SAFile file)
{
    return tracked(file)->position;
}

int closeHook(SAFile file)
{
    const int result = std::fclose(tracked(file)->stream);
    delete tracked(file);
    return result;
}

void errorHook(const char* message)
{
    if (currentContext && currentContext->error.isEmpty())
        currentContext->error = QString::fromLocal8Bit(message);
}

struct ContextScope
{
    explicit ContextScope(HookContext& context) { currentContext = &context; }
    ~ContextScope() { currentContext = nullptr; }
};

QString cpgBeside(const QString& path)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files)) {
        if (entry.suffix().compare(QLatin1String("cpg"), Qt::CaseInsensitive) == 0
            && entry.completeBaseName().compare(info.completeBaseName(), Qt::CaseInsensitive)
                == 0)
            return entry.filePath();
    }
    return {};
}

QString expectedText(const RegisterField& field)
{
    switch (field.kind) {
    case FieldKind::Text:
        return QStringLiteral("символьное шириной до %1").arg(field.maxWidth);
    case FieldKind::Date:
        return QStringLiteral("дата");
    default:
        return QStringLiteral("числовое шириной до %1").arg(maxNumberWidth);
    }
}

QString foundText(char type, int width)
{
    switch (type) {
    case 'C':
        return QStringLiteral("символьное шириной %1").arg(width);
    case 'N':
    case 'F':
        return QStringLiteral("числовое шириной %1").arg(width);
    case 'D':
        return QStringLiteral("дата шириной %1").arg(width);
    default:
        return QStringLiteral("тип «%1» шириной %2").arg(QLatin1Char(type)).arg(width);
    }
}

bool fits(const RegisterField& field, char type, int width)
{
    switch (field.kind) {
    case FieldKind::Text:
        return type == 'C' && width <= field.maxWidth;
    case FieldKind::Date:
        return type == 'D' && width == 8;
    default:
        return (type == 'N' || type == 'F') && width <= maxNumberWidth;
    }
}

// A number field with no value: blanks, or the asterisks shapelib writes for one.
bool holdsNoNumber(const char* bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != ' ' && bytes[i] != '\0' && bytes[i] != '*')
            return false;
    }
    return true;
}

// A dBASE number: no value reads as 0; anything that is not a number refuses the row.
double parseNumber(const char* bytes, int size, const RegisterField& field)
{
    // Most fields hold a whole number between blanks, read here digit by digit: up to 15 digits
    // it is exactly the double that from_chars gives.
    const char* const fieldEnd = bytes + size;
    const char* at = bytes;
    while (at < fieldEnd && *at == ' ')
        ++at;
    const bool negative = at < fieldEnd && *at == '-';
    if (negative)
        ++at;
    const char* const digits = at;
    std::int64_t whole = 0;
    while (at < fieldEnd && unsigned(*at - '0') < 10u && at - digits < 15)
        whole = whole * 10 + (*at++ - '0');
    if (at > digits) {
        while (at < fieldEnd && (*at == ' ' || *at == '\0'))
            ++at;
        if (at == fieldEnd)
            return negative ? -double(whole) : double(whole);
    }
    if (holdsNoNumber(bytes, size))
        return 0;
    // Other plain numbers between blanks (a fraction, more digits) are read in place; anything
    // else (a sign "+", hexadecimal, a number out of range) goes through strtod as it always did.
    const char* first = bytes;
    const char* last = bytes + size;
    while (first < last && *first == ' ')
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\0'))
        --last;
    double quick = 0;
    if (const auto [end, error] = std::from_chars(first, last, quick);
        error == std::errc() && end == last && first < last)
        return quick;
    char text[maxNumberWidth + 1];
    std::memcpy(text, bytes, std::size_t(size));
    text[size] = '\0';
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\0') && end < text + size)
        ++end;
    if (end == text || end != text + size)
        throw RefusedValue(QStringLiteral("Неверное число в поле %1: «%2»")
                               .arg(QString::fromLatin1(field.name),
                                    QString::fromLatin1(text).trimmed()));
    return value;
}

// A dBASE date is YYYYMMDD; blank, zeros or not a date of the calendar is no date.
QDate parseDate(const char* bytes)
{
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int at = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++at) {
            if (bytes[at] < '0' || bytes[at] > '9')
                return {};
            parts[p] = parts[p] * 10 + (bytes[at] - '0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

RegisterFileReader::RegisterFileReader(const QString& path)
    : m_path(path)
    , m_header(checkDbfHeader(path))
{
    HookContext context;
    context.dbfPath = QFile::encodeName(path);
    context.cpgPath = QFile::encodeName(cpgBeside(path));
    ContextScope scope(context);
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = &openHook;
    hooks.FRead = &readHook;
    hooks.FSeek = &seekHook;
    hooks.FTell = &tellHook;
    hooks.FClose = &closeHook;
    hooks.FWrite = &writeHook;
    hooks.FFlush = &flushHook;
    hooks.Error = &errorHook;
    // The name only has to end in .dbf: the hook opens the file itself.
    DBFHandle dbf = DBFOpenLL("register.dbf", "rb", &hooks);
    if (!dbf)
        throw data::DataError(QStringLiteral("Не удается прочитать файл «%1»: %2")
                                  .arg(QDir::toNativeSeparators(path),
                                       context.error.isEmpty() ? QStringLiteral("ошибка чтения")
                                                               : context.error));
    m_dbf = dbf;
    try {
        if (dbf->nRecords != m_header.recordCount || dbf->nRecordLength != m_header.recordLength
            || dbf->nFields != m_header.fieldCount)
            throw data::DataError(QStringLiteral("Файл «%1» поврежден: заголовок не читается")
                                      .arg(QDir::toNativeSeparators(path)));
        std::optional<QString> cpg;
        int languageDriver = 0;
        if (const char* declared = DBFGetCodePage(dbf)) {
            if (std::strncmp(declared, "LDID/", 5) == 0)
                languageDriver = std::atoi(declared + 5);
            else
                cpg = QString::fromLatin1(declared);
        }
        m_declaredPage = declaredCodePage(languageDriver, cpg);
        mapFields();
        int widest = 0;
        for (const FieldSlice& slice : m_slices)
            widest = std::max(widest, slice.width);
        m_decoded.resize(CodePageDecoder::room(std::size_t(widest)));
        m_codePage = pageOfText();
        m_decoder = new CodePageDecoder(m_codePage);
    } catch (...) {
        DBFClose(dbf);
        delete m_decoder;
        throw;
    }
}

RegisterFileReader::~RegisterFileReader()
{
    DBFClose(static_cast<DBFHandle>(m_dbf));
    delete m_decoder;
}

void RegisterFileReader::mapFields()
{
    auto* dbf = static_cast<DBFHandle>(m_dbf);
    QStringList problems;
    QStringList missing;
    for (std::size_t i = 0; i < registerFieldCount; ++i) {
        const RegisterField& wanted = registerFields[i];
        int found = -1;
        for (int f = 0; f < dbf->nFields && found < 0; ++f) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            DBFGetFieldInfo(dbf, f, name, nullptr, nullptr);
            if (QByteArray(name).trimmed().compare(wanted.name, Qt::CaseInsensitive) == 0)
                found = f;
        }
        const QString expected = expectedText(wanted);
        if (found < 0) {
            missing << QLatin1String(wanted.name);
            problems << QStringLiteral("%1: ожидается %2, поля нет")
                            .arg(QLatin1String(wanted.name), expected);
            continue;
        }
        const char type = DBFGetNativeFieldType(dbf, found);
        const int width = dbf->panFieldSize[found];
        if (!fits(wanted, type, width)) {
            problems << QStringLiteral("%1: ожидается %2, найдено %3")
                            .arg(QLatin1String(wanted.name), expected, foundText(type, width));
            continue;
        }
        if (i < registerValueCount)
            m_slices[i] = {dbf->panFieldOffset[found], width};
    }
    if (missing.size() > missingOfAnotherTable) {
        QString named = missing.mid(0, missingNamed).join(QStringLiteral(", "));
        if (missing.size() > missingNamed)
            named += QStringLiteral(" и еще %1").arg(missing.size() - missingNamed);
        throw data::DataError(
            QStringLiteral("Файл «%1» не является реестром населения фонда: нет полей %2")
                .arg(QDir::toNativeSeparators(m_path), named));
    }
    if (!problems.isEmpty())
        throw data::DataError(
            QStringLiteral("Поля файла «%1» не подходят для реестра населения:\n%2")
                .arg(QDir::toNativeSeparators(m_path), problems.join(u'\n')));
}

const char* RegisterFileReader::readRecord(qint64 index)
{
    HookContext context;
    const char* record = nullptr;
    {
        ContextScope scope(context);
        record = DBFReadTuple(static_cast<DBFHandle>(m_dbf), int(index));
    }
    if (!record)
        throw data::DataError(QStringLiteral("Не удается прочитать запись %1 файла «%2»: %3")
                                  .arg(index + 1)
                                  .arg(QDir::toNativeSeparators(m_path), context.error));
    return record;
}

CodePage RegisterFileReader::pageOfText()
{
    // The first records tell: a file is written in one code page throughout.
    constexpr qint64 recordsLooked = 1000;
    CodePageTally tally;
    for (qint64 i = 0; i < qMin(m_header.recordCount, recordsLooked); ++i) {
        const char* record = readRecord(i);
        if (record[0] != liveRecord)
            continue;
        for (std::size_t f = 0; f < registerValueCount; ++f) {
            if (registerFields[f].kind == FieldKind::Text)
                tally.add(record + m_slices[f].offset, std::size_t(m_slices[f].width));
        }
    }
    if (tally.readsAsRussian(m_declaredPage))
        return m_declaredPage;
    const CodePage other = otherCodePage(m_declaredPage);
    if (tally.readsAsRussian(other))
        return other;
    throw data::DataError(
        QStringLiteral("Текст файла «%1» не читается по-русски ни в кодовой странице 866 (DOS), "
                       "ни в 1251 (Windows): файл записан в другой кодировке")
            .arg(QDir::toNativeSeparators(m_path)));
}

QString RegisterFileReader::codePageNotice() const
{
    if (m_codePage == m_declaredPage)
        return {};
    return QStringLiteral("Текст файла прочитан в кодовой странице %1: в кодовой странице %2, "
                          "указанной в файле, он не читается.")
        .arg(codePageTitle(m_codePage), codePageTitle(m_declaredPage));
}

bool RegisterFileReader::next(RegisterRow& row, QString* refusal)
{
    refusal->clear();
    while (m_next < m_header.recordCount) {
        const char* record = readRecord(m_next);
        ++m_next;
        if (record[0] == deletedRecord)
            continue;
        row.recordNumber = m_next;
        if (record[0] != liveRecord) {
            // Not a record at all: a damaged stretch of the file (all zeros, say).
            *refusal = QStringLiteral("Запись повреждена: неверный признак удаления (код %1)")
                           .arg(static_cast<unsigned char>(record[0]));
            return true;
        }
        try {
            for (std::size_t i = 0; i < registerValueCount; ++i)
                readValue(i, record, row);
            completeFio(row);
        } catch (const RefusedValue& e) {
            *refusal = e.message();
        }
        return true;
    }
    return false;
}

void RegisterFileReader::readValue(std::size_t field, const char* record, RegisterRow& row)
{
    const RegisterField& wanted = registerFields[field];
    const FieldSlice& slice = m_slices[field];
    const char* bytes = record + slice.offset;
    RegisterValue& value = row.values[field];
    switch (wanted.kind) {
    case FieldKind::Text: {
        // Most of a fixed-width field is padding: only what is between the blanks is decoded.
        // Decoded text has no blanks around it: the blanks are ASCII, and no other byte decodes
        // to one.
        const QByteArrayView raw = withoutBlanks(QByteArrayView(bytes, slice.width));
        unsigned flags = 0;
        const std::size_t size
            = m_decoder->decode(raw.data(), std::size_t(raw.size()), m_decoded.data(), &flags);
        if (flags & NulByte)
            throw RefusedValue(nulByteMessage(wanted));
        if (flags & ForeignText)
            throw RefusedValue(QStringLiteral("Текст поля %1 не читается в кодовой странице %2")
                                   .arg(QLatin1String(wanted.name), codePageTitle(m_codePage)));
        setTrimmedText(value, QByteArrayView(m_decoded.data(), qsizetype(size)));
        break;
    }
    case FieldKind::Integer:
        setInteger(value, parseNumber(bytes, slice.width, wanted), wanted);
        break;
    case FieldKind::Real:
        setReal(value, parseNumber(bytes, slice.width, wanted));
        break;
    case FieldKind::Date:
        setDate(value, parseDate(bytes));
        break;
    }
}

} // namespace tavun::db::import
