#pragma once

// The login window of the network edition: user name, password, server and the kind of login
// (the operating-system account or a PostgreSQL login with a password). Each "Соединить" is one
// attempt; a failed one shows the failure's code, then the server's message, and moves the focus
// to the box to correct. After three failures, or on Отмена, the window closes as cancelled.
// Logging in a connection, each attempt connects it, its after-connect steps included, so the
// window stays open until they have ended; an error of theirs from the data layer counts as a
// failed attempt, any other is shown and leaves the window open. The connection is made by then:
// a further "Соединить" with the same entries closes the window as connected.

#include "data/ConnectionParams.h"
#include "ui/forms/ModalForm.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace tavun::data {
class Connection;
}

namespace tavun::app {

class TdmS;
struct LoginFailure;

class TfmMyConnect : public ui::ModalForm
{
    Q_OBJECT

public:
    // One attempt with the entered parameters; throws data::DataError when it fails (a login
    // refused, or a server error in the connection's after-connect steps).
    using Attempt = std::function<void(const data::ConnectionParams& params)>;

    // start: the parameters the window opens with (user name, server, kind of login; the
    // password is never filled in). attempt: by default a connection of its own, opened and
    // closed again.
    explicit TfmMyConnect(QWidget* parent = nullptr, data::ConnectionParams start = {},
                          Attempt attempt = {});

    static constexpr int kAttempts = 3;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lbUsername;
    QLineEdit* edUsername;
    QLabel* lbPassword;
    QLineEdit* edPassword;
    QLabel* lbServer;
    QComboBox* edServer;
    QGroupBox* RG;
    QRadioButton* RGOsAccount; // index 0
    QRadioButton* RGPassword; // index 1
    QPushButton* btConnect;
    QPushButton* btCancel;

    int RetriesLeft = kAttempts;
    bool Retrying = false;

    // The parameters as entered: what the last attempt used.
    data::ConnectionParams enteredParams() const;

    virtual void FillControls();
    virtual void ApplyAndConnect();

protected:
    void FormActivate() override;

private:
    void btConnectClick();
    void moveFocus(const LoginFailure& failure);
    // The sentence for entries the server refused for want of rights on the database.
    QString noRightsMessage() const;

    data::ConnectionParams m_start;
    Attempt m_attempt;
    QWidget* m_initialFocus = nullptr;
};

// How the server box shows a host and port, and how it is read back ("host" or "host:port";
// a host that starts with '/' is a socket folder).
QString serverText(const data::ConnectionParams& params);
void applyServerText(const QString& text, data::ConnectionParams& params);

// The user name offered on a workstation's first start.
inline const QString kFirstStartUserName = QStringLiteral("postgres");

// Asks for the login: opens with the last successful user name and server of this OS user (the
// first start offers kFirstStartUserName), returns the parameters that connected, and remembers
// their user name and server. Throws data::SilentAbort when cancelled or after three failures.
data::ConnectionParams promptLogin(const data::ConnectionParams& last, QWidget* parent = nullptr,
                                   TfmMyConnect::Attempt attempt = {});

// Logs in `connection` through the window: each attempt writes the entered parameters onto it
// and connects it (Connection::openWith). Returns the parameters that connected and remembers
// their user name and server. When cancelled or after three failures the connection is closed,
// gets back the parameters it had, and data::SilentAbort is thrown.
data::ConnectionParams promptLogin(data::Connection& connection, QWidget* parent = nullptr);

// Fills the data module's login prompt with the login window on its connection dbS.
void installLoginDialog(TdmS& dm);

} // namespace tavun::app
