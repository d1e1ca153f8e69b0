/*
 * Implements the message service with QMessageBox: each call builds a modal box on the stack,
 * makes its labels plain text and runs it until it is answered. instance() returns the installed
 * service if there is one, otherwise one static box service; install only stores the pointer.
 * Yes/No questions get their own Yes and No buttons, with Yes as the default and No as the escape.
 */
#include "ui/MessageService.h"

#include <QApplication>
#include <QLabel>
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
        QMessageBox box(QMessageBox::Information, caption(), text, QMessageBox::Ok, parent);
        showPlain(box);
    }

    void error(const QString& text, QWidget* parent) override
    {
        // The text passes through errorText, so an error box always ends its message with a stop.
        QMessageBox box(QMessageBox::Critical, caption(), errorText(text), QMessageBox::Ok, parent);
        showPlain(box);
    }

    bool ask(const QString& text, QWidget* parent) override
    {
        // A plain question has no informative text; the empty details leave it unset.
        return askYesNo(caption(), text, QString(), parent);
    }

    bool confirm(const QString& boxCaption, const QString& description, const QString& question,
                 QWidget* parent) override
    {
        // The question becomes the main text and the description the smaller informative text
        // below it.
        return askYesNo(boxCaption, question, description, parent);
    }

private:
    // Messages carry texts users stored (a report's name, a person's name): markup in them is
    // shown as typed, never as bold text or a link.
    static void plainTexts(QMessageBox& box)
    {
        box.setTextFormat(Qt::PlainText);
        // The loop only reaches labels that already exist, which is why askYesNo sets the
        // informative text before calling this.
        for (QLabel* label : box.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
    }
    static void showPlain(QMessageBox& box)
    {
        plainTexts(box);
        box.exec();
    }

    static bool askYesNo(const QString& boxCaption, const QString& text, const QString& details,
                         QWidget* parent)
    {
        QMessageBox box(QMessageBox::Question, boxCaption, text, QMessageBox::NoButton, parent);
        if (!details.isEmpty())
            box.setInformativeText(details);
        plainTexts(box);
        QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        // Enter answers Yes and Esc answers No.
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // Any answer other than the Yes button, Esc included, gives false.
        return box.clickedButton() == yes;
    }
};

// Not owned; nullptr means the static message-box service is in force.
MessageService* installed = nullptr;

} // namespace

MessageService& MessageService::instance()
{
    // Built on first use and kept for the rest of the program.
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
    // For example, "Нет связи" becomes "Нет связи.", while "Готово!" stays unchanged. A message
    // that is blank after trimming stays blank.
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('.'))
        || trimmed.endsWith(QLatin1Char('!')) || trimmed.endsWith(QLatin1Char('?')))
        return trimmed;
    return trimmed + QLatin1Char('.');
}

} // namespace tavun::ui
