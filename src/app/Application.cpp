#include "app/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>

namespace tavun {

namespace {

void installRussianTranslations(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);
}

} // namespace

int runApplication(QApplication& app, Edition edition)
{
    Q_UNUSED(edition);
    QApplication::setApplicationName(kAppTitle);
    QApplication::setApplicationDisplayName(kAppTitle);
    installRussianTranslations(app);

    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Лотвен - Тавун Нордальской области"));
    mainWindow.showMaximized();
    return app.exec();
}

} // namespace tavun
