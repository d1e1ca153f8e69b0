#include "ui/bars/BarIcons.h"

#include <QFile>
#include <QHash>

// The resource is compiled into an object library; registering it here keeps it from depending
// on the order in which static initializers run.
static void initIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace tavun::ui {

namespace {

struct CaptionWord
{
    const char* word;
    const char* icon;
};

// Checked in order against the caption in lower case: the first word found wins, so a more
// particular word stands before a general one ("пошаговый поиск" before "поиск").
constexpr CaptionWord kCaptionWords[] = {
    {"первая", "go-first"},
    {"предыдущая", "go-previous"},
    {"следующая", "go-next"},
    {"последняя", "go-last"},
    {"развернуть", "arrow-down-double"},
    {"раскрыть", "arrow-down-double"},
    {"свернуть", "arrow-up-double"},
    {"печать", "document-print"},
    {"экспорт", "document-export"},
    {"импорт", "document-import"},
    {"выход", "application-exit"},
    {"просмотр", "document-preview"},
    {"пошаговый", "go-jump"},
    {"поиск", "edit-find"},
    {"фильтр", "view-filter"},
    {"вставить", "list-add"},
    {"добавить", "list-add"},
    {"новая", "list-add"},
    {"удалить", "edit-delete"},
    {"править", "document-edit"},
    {"изменить", "document-edit"},
    {"корректир", "document-edit"},
    {"отмен", "dialog-cancel"},
    {"обновить", "view-refresh"},
    {"сохранить", "document-save"},
    {"открыть", "document-open"},
    {"загрузить", "document-open"},
    {"закрыть", "document-close"},
    {"выбор", "dialog-ok"},
    {"выбрать", "dialog-ok"},
};

} // namespace

QIcon barIcon(const QString& name)
{
    static const bool registered = (initIconResource(), true);
    Q_UNUSED(registered);
    static QHash<QString, QIcon> cache;
    if (name.isEmpty())
        return QIcon();
    if (const auto found = cache.constFind(name); found != cache.constEnd())
        return *found;
    QIcon icon;
    for (const char* size : {"16x16", "22x22"}) {
        const QString path = QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), name);
        if (QFile::exists(path))
            icon.addFile(path);
    }
    cache.insert(name, icon);
    return icon;
}

QString iconNameForCaption(const QString& caption)
{
    const QString text = caption.toLower();
    for (const CaptionWord& entry : kCaptionWords)
        if (text.contains(QString::fromUtf8(entry.word)))
            return QString::fromLatin1(entry.icon);
    return QString();
}

} // namespace tavun::ui
