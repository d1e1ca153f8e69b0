#include "ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavun::ui {

namespace {

QString caption()
{
    return QStringLiteral("Тавун");
}

class MessageBoxService final : public MessageService
{
public:
    void inform(const QString& text, QWidget* parent) override
    {
        QMessageBox::information(parent, caption(), text);
    }

    void error(const QString& text, QWidget* parent) override
    {
        QMessageBox::critical(parent, caption(), errorText(text));
    }

    bool ask(const QString& text, QWidget* parent) override
    {
        return askYesNo(caption(), text, QString(), parent);
    }

    bool confirm(const QString& boxCaption, const QString& description, const QString& question,
                 QWidget* parent) override
    {
        return askYesNo(boxCaption, question, description, parent);
    }

private:
    static bool askYesNo(const QString& boxCaption, const QString& text, const QString& details,
                         QWidget* parent)
    {
        QMessageBox box(QMessageBox::Question, boxCaption, text, QMessageBox::NoButton, parent);
        if (!details.isEmpty())
            box.setInformativeText(details);
        QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
};

MessageService* installed = nullptr;

} // namespace

MessageService& MessageService::instance()
{
    static MessageBoxService boxes;
    return installed ? *installed : boxes;
}

void MessageService::install(MessageService* service)
{
    installed = service;
}

QString MessageService::errorText(const QString& message)
{
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('.'))
        || trimmed.endsWith(QLatin1Char('!')) || trimmed.endsWith(QLatin1Char('?')))
        return trimmed;
    return trimmed + QLatin1Char('.');
}

} // namespace tavun::ui
