/*
 * Builds the reading strip: a label, a busy bar with no end and a stop button that emits
 * stopRequested. showReading shows the running count with the bar and the button. showFailure
 * keeps the strip up with the error but hides the bar and the button, since no read goes on then.
 */
#include "ui/grid/ReadingBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace tavun::ui {

ReadingBar::ReadingBar(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_busy(new QProgressBar(this))
    , m_stop(new QPushButton(QStringLiteral("Остановить (Esc)"), this))
{
    // The number of rows is not known before the read ends: the bar only shows it goes on.
    m_busy->setRange(0, 0);
    m_busy->setMaximumWidth(160);
    m_busy->setTextVisible(false);
    // The button takes no focus, so clicking it leaves the keyboard focus where it was.
    m_stop->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_busy);
    layout->addWidget(m_stop);
    connect(m_stop, &QPushButton::clicked, this, &ReadingBar::stopRequested);
}

void ReadingBar::showReading(int rowsRead)
{
    m_label->setText(QStringLiteral("Читаются записи: прочитано %1")
                         .arg(QLocale(QLocale::Russian).toString(rowsRead)));
    m_busy->setVisible(true);
    m_stop->setVisible(true);
    // Both calls show the strip, and neither hides it.
    setVisible(true);
}

void ReadingBar::showFailure(const QString& error)
{
    m_label->setText(QStringLiteral("Чтение записей прервано, показаны прочитанные: %1").arg(error));
    m_busy->setVisible(false);
    m_stop->setVisible(false);
    setVisible(true);
}

QString ReadingBar::text() const
{
    return m_label->text();
}

} // namespace tavun::ui
