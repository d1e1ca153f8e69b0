#pragma once

// The strip under a grid while its dataset reads rows in portions: how many are in, a busy
// indicator and a button that stops the read (the rows read stay). A read that failed leaves
// the strip with the reason.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavun::ui {

class ReadingBar : public QWidget
{
    Q_OBJECT

public:
    explicit ReadingBar(QWidget* parent = nullptr);

    void showReading(int rowsRead);
    void showFailure(const QString& error);
    QString text() const;

Q_SIGNALS:
    void stopRequested();

private:
    QLabel* m_label;
    QProgressBar* m_busy;
    QPushButton* m_stop;
};

} // namespace tavun::ui
