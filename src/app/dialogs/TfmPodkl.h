#pragma once

// The attach dialog of the network edition: loads a chosen .dat file (a SQLite database of the
// Tavun schema) into a new database "tavun" on the workstation's PostgreSQL server, logging in
// as the operating-system account. The running program keeps its own connection, so the user
// is told to restart.

#include "data/ConnectionParams.h"
#include "ui/forms/TfmSingle.h"

class QLabel;
class QLineEdit;

namespace tavun::app {

class TfmPodkl : public ui::TfmSingle
{
    Q_OBJECT

public:
    explicit TfmPodkl(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* FE;

    // The server the dialog works on: the workstation's default server under the OS account.
    data::ConnectionParams dbServ;
    // The database the file goes into.
    QString databaseName = QStringLiteral("tavun");

    // The file FE names: its text when that is an existing file, else the text's first word
    // without quotation marks.
    QString fileName() const;
    // Opens the browse dialog of FE.
    void browse();

protected:
    void BitBtn1Click() override;
};

extern TfmPodkl* fmPodkl;

} // namespace tavun::app
