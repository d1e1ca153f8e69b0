/*
 * Prepares the process for Russian, in two calls. prepareRussianLocale first lets the C library
 * take the workstation's locale, then sets LC_ALL for Qt to read. installRussianTranslation then
 * restores point-decimal numbers, asks gettext for Russian messages, makes Russian Qt's default
 * locale, and installs Qt's qtbase catalogue together with a small translator for file kinds.
 */
#include "data/RussianTranslation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstring>

namespace tavun::data {

namespace {

void askRussianLibraryMessages()
{
#ifdef LC_MESSAGES
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    // Only a missing, C or POSIX messages locale is replaced; any other messages locale the
    // workstation set is kept as it is.
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    qputenv("LANGUAGE", "ru");
#endif
}

// Qt's Russian catalogue has no texts for the kinds of entry its file dialogs list under "Тип".
class FileKindTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        // An empty QString means this translator has no text, so Qt falls through to the next
        // translator or to the English source.
        if (std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> kinds {
            {"Drive", QStringLiteral("Диск")},         {"Folder", QStringLiteral("Папка")},
            {"File", QStringLiteral("Файл")},          {"Shortcut", QStringLiteral("Ярлык")},
            {"Unknown", QStringLiteral("Неизвестно")},
        };
        return kinds.value(QByteArray(sourceText));
    }
    // Reports itself as holding texts, although it loads no file.
    bool isEmpty() const override { return false; }
};

} // namespace

void prepareRussianLocale()
{
    // Must come before the qputenv: the C library's locale is read from the untouched environment,
    // not from the ru_RU.UTF-8 set for Qt.
    std::setlocale(LC_ALL, "");
    qputenv("LC_ALL", "ru_RU.UTF-8");
}

bool installRussianTranslation()
{
    std::setlocale(LC_NUMERIC, "C");
    askRussianLibraryMessages();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    // Parented to the application object, so it lives as long as the application; it is deleted
    // here only when loading fails.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // The static pointer installs the file-kind translator once across repeated calls. Qt searches
    // translators newest first, so qtbase, installed after it, is asked first, and this one
    // answers only what qtbase lacks.
    static QTranslator* fileKinds = nullptr;
    if (!fileKinds) {
        fileKinds = new FileKindTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(fileKinds);
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tavun::data
