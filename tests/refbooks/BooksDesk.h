#pragma once

// A workstation for the reference-book tests: the data module connected to a scratch Tavun
// database whose owner is set (so the connection asks nothing), a second connection of the
// test's own (another workstation), and the small helpers the book tests share.

#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "support/TestDatabase.h"
#include "support/ui/ModalDialogs.h"
#include "ui/dialogs/FilterDialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <map>

namespace tavun::test {

// A vaccine type with nothing linked to it, so with no nosology.
inline const QString kBareType
    = QStringLiteral("INSERT INTO SPRGR (CODE, NAME, NZNAME) VALUES (50, 'ТЕСТОВАЯ', 'ТЕСТ')");

struct BooksDesk
{
    explicit BooksDesk(Engine engine, const QStringList& before = {})
        : db(engine, Contents::Tavun)
    {
        app::programValues() = app::ProgramValues();
        db.exec(QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (0, '74000001000')"));
        for (const QString& sql : before)
            db.exec(sql);
        dm.dbS.setParams(db.params());
        dm.dbS.open();
        dm.taCoder.open(); // the main window opens the general books' list before the list
    }
    ~BooksDesk() { dm.dbS.close(); }

    // A value read by the other workstation.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db.db());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    ScratchDatabase db;
    app::TdmS dm;
};

// The record dialog's buttons and editors, found by name.
inline void clickButton(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

inline QLineEdit* editorOf(QWidget* dialog, const QString& name)
{
    return dialog->findChild<QLineEdit*>(name);
}

// The fields a filter dialog lists (sorted by name) and the one it opens on; the dialog is
// cancelled.
inline std::pair<QStringList, QString> offeredFilterFields(ui::FilterDialog& dialog)
{
    QStringList fields;
    QString current;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        QVERIFY(list);
        for (int row = 0; row < list->count(); ++row)
            fields << list->item(row)->data(Qt::UserRole).toString().toUpper();
        if (list->currentItem())
            current = list->currentItem()->data(Qt::UserRole).toString().toUpper();
        static_cast<QDialog*>(modal)->reject();
    });
    dialog.execute();
    fields.sort();
    return {fields, current};
}

// Replaces the openers of some windows by one that records what was asked, and puts the real
// ones back when it goes.
class RecordingOpeners
{
public:
    struct Call
    {
        QString window;
        QVariant key;
    };

    explicit RecordingOpeners(std::initializer_list<app::WindowName> names)
    {
        for (app::WindowName name : names) {
            m_saved.emplace(name.text, std::pair {name, app::registeredOpener(name)});
            app::registerWindow(name, [this, name](QWidget*, const app::WindowRequest& request) {
                calls.append({QString::fromLatin1(name.text), request.key});
                if (onOpen)
                    onOpen();
                return app::WindowChoice();
            });
        }
    }
    ~RecordingOpeners()
    {
        for (const auto& [text, saved] : m_saved)
            app::registerWindow(saved.first, saved.second);
    }

    QList<Call> calls;
    std::function<void()> onOpen;

private:
    std::map<const char*, std::pair<app::WindowName, app::WindowOpener>> m_saved;
};

} // namespace tavun::test
