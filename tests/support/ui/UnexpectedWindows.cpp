#include "support/ui/UnexpectedWindows.h"

#include "support/TestRegistry.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace tavun::test {

namespace {

// Longer than any watcher waits for its window (5 s unless it says otherwise).
constexpr int kStuckAfterMs = 8000;

void failRunningCase(const QString& what)
{
    if (QTest::currentTestFunction()) {
        if (!QTest::currentTestFailed())
            QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(what));
    }
}

class FailingMessages final : public ui::MessageService
{
public:
    void inform(const QString& text, QWidget*) override { unexpected(text); }
    void error(const QString& text, QWidget*) override { unexpected(errorText(text)); }
    bool ask(const QString& text, QWidget*) override
    {
        unexpected(text);
        return false;
    }
    bool confirm(const QString&, const QString& description, const QString& question,
                 QWidget*) override
    {
        unexpected(description + QLatin1Char(' ') + question);
        return false;
    }

private:
    static void unexpected(const QString& text)
    {
        failRunningCase(QStringLiteral("a message box no step of the case expected "
                                       "(no MessageRecorder): ")
                        + text);
    }
};

// Looks at the modal window in front a few times a second; one that has stayed in front of its
// own event loop for longer than any step waits is closed.
class StuckModalCloser : public QObject
{
public:
    StuckModalCloser()
        : QObject(qApp)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(250);
    }

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_seen) {
            m_seen = modal;
            m_since.restart();
            return;
        }
        if (!modal || QThread::currentThread()->loopLevel() == 0
            || m_since.elapsed() < kStuckAfterMs)
            return;
        failRunningCase(
            QStringLiteral("a window no step of the case expected stayed open: %1 "
                           "«%2»; closed")
                .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle()));
        m_seen = nullptr;
        // The dialog's own done(), not an override that may keep it open (asking to save).
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->QDialog::done(QDialog::Rejected);
        else
            modal->hide();
    }

    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

} // namespace

void installUnexpectedWindowGuard()
{
    static FailingMessages messages;
    ui::MessageService::install(&messages);
    static StuckModalCloser* closer = nullptr;
    if (!closer)
        closer = new StuckModalCloser;
}

namespace {
const bool guardRegistered = registerProgramSetUp(installUnexpectedWindowGuard);
}

} // namespace tavun::test
