/*
 * Makes Qt's file lists tell a file's type and icon from its name alone, through one shared icon
 * provider. An application-wide filter catches the Polish event of file dialogs, item views, line
 * edits and combo boxes. For each, it walks from the model shown down through any proxies to the
 * file system model and sets the provider there if it is not set already. Installing also turns
 * off native dialogs, so every file dialog is built from Qt widgets and models that the filter can
 * reach.
 */
#include "ui/FileTypesByName.h"

#include "ui/ApplicationFilter.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>

namespace tavun::ui {

namespace {

// Only regular files are looked up by name; folders, drives and anything else fall back to the
// base provider.
class ByNameProvider : public QFileIconProvider
{
public:
    // Overriding the QFileInfo overload hides the base's other icon overloads in this class, so
    // this one is redeclared; the call icon(File) below needs it.
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override
    {
        // Folders and drives are told apart without reading anything.
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        // The type is taken from the name's extension only. A name with no known extension gets
        // the database's default type, not a guess from the content.
        const QMimeType mime = byName(info);
        // The theme lookup falls from the type's own icon to its generic icon, and from there to
        // the plain file icon.
        return QIcon::fromTheme(mime.iconName(),
                                QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        // The comment is the type's readable description; the bare type name is used only when
        // there is no description.
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType byName(const QFileInfo& info)
    {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

// Unwraps any chain of proxy models down to the source. The result is nullptr when the bottom
// model is not a QFileSystemModel or when no model was given.
QFileSystemModel* fileSystemModel(QAbstractItemModel* model)
{
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    return qobject_cast<QFileSystemModel*>(model);
}

void useTypesByName(QAbstractItemModel* model)
{
    QFileSystemModel* files = fileSystemModel(model);
    // The provider is set only when it differs, so a model that is polished again through another
    // widget is left as it is.
    if (files && files->iconProvider() != fileTypesByName())
        files->setIconProvider(fileTypesByName());
}

void useTypesByName(const QCompleter* completer)
{
    // Line edits and combo boxes without a completer pass nullptr and are skipped.
    if (completer)
        useTypesByName(completer->model());
}

// Polish comes before a widget is first shown, and before the folder's files, which Qt's file
// system model gathers in a thread of its own, reach the widget.
class FileTypesByNameFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                // A dialog's models are its children, and every one of them is given the provider.
                for (QFileSystemModel* model : dialog->findChildren<QFileSystemModel*>())
                    useTypesByName(model);
            } else if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
                useTypesByName(view->model());
            } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                useTypesByName(edit->completer());
            } else if (auto* combo = qobject_cast<QComboBox*>(watched)) {
                useTypesByName(combo->completer());
                // A combo box may show the file system both through its completer and through its
                // own model.
                useTypesByName(combo->model());
            }
        }
        // The filter never consumes an event; it only prepares models.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Returns the same pointer on every call, which lets useTypesByName tell whether a model already
// has it.
QAbstractFileIconProvider* fileTypesByName()
{
    // Models keep a plain pointer to their provider: it lives as long as the program.
    static ByNameProvider* const provider = new ByNameProvider;
    return provider;
}

void installFileTypesByName()
{
    // Must hold before any file dialog is built, or the dialog could be native and never have a
    // model to set.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    installApplicationFilter<FileTypesByNameFilter>();
}

} // namespace tavun::ui
