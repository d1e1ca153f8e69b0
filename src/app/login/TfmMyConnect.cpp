/*
 * Builds the login dialog and runs the attempts. Each click goes btConnectClick → ApplyAndConnect
 * → m_attempt(enteredParams()). A DataError costs one of kAttempts retries; the user sees its
 * code, then its message, and the focus moves. Success or the last failure closes the window
 * through setModalResult. promptLogin prepares the starting parameters, runs the window modally,
 * remembers the login on success and throws SilentAbort otherwise. The overload for a Connection
 * makes each attempt reconnect that connection, and restores it on cancel. serverText and
 * applyServerText convert between the server box's text and host/port.
 */
#include "app/login/TfmMyConnect.h"

#include "app/Application.h"
#include "app/login/LoginFailure.h"
#include "app/login/LoginMemory.h"
#include "app/main/TfmMain.h"
#include "data/Connection.h"
#include "data/Errors.h"
#include "datamodule/LoginQueries.h"
#include "datamodule/TdmS.h"
#include "db/ServerRights.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::app {

namespace {

constexpr int kDefaultPort = 5432;

// Bold navy label tied to the field as its buddy, so the label's & shortcut moves the focus to
// that field.
QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    label->setBuddy(buddy);
    return label;
}

// The default attempt: a connection of its own with the entered parameters.
void probeLogin(const data::ConnectionParams& params)
{
    // Opens and closes a throwaway connection just to test the login; a failure to open ends the
    // attempt with the thrown error.
    data::Connection probe(params);
    probe.open();
    probe.close();
}

// Start-up gives the network edition's data module this prompt; it logs in the data module's
// connection.
const bool tfmMyConnectRegistered = [] {
    // Runs during static initialisation. Once a data module exists, the prompt logs in its dbS
    // connection; otherwise it only probes with the last parameters.
    registerLoginPrompt([](const data::ConnectionParams& last) {
        return dmS ? promptLogin(dmS->dbS, fmMain) : promptLogin(last, fmMain);
    });
    return true;
}();

} // namespace

QString serverText(const data::ConnectionParams& params)
{
    // An empty host on the default port shows as an empty box. Host "db" shows as "db" on port
    // 5432 and as "db:5433" on port 5433.
    if (params.host.isEmpty() && params.port == kDefaultPort)
        return QString();
    return params.port == kDefaultPort
        ? params.host
        : params.host + QLatin1Char(':') + QString::number(params.port);
}

void applyServerText(const QString& text, data::ConnectionParams& params)
{
    // The greedy first group puts the port after the last colon, and only when 1 to 5 digits
    // follow it. So "db:5433" gives db and 5433, "db" gives db and 5432, and "db:x" keeps the
    // whole text as the host.
    static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d{1,5})$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = withPort.match(trimmed);
    if (match.hasMatch()) {
        params.host = match.captured(1);
        params.port = match.captured(2).toInt();
    } else {
        params.host = trimmed;
        params.port = kDefaultPort;
    }
}

TfmMyConnect::TfmMyConnect(QWidget* parent, data::ConnectionParams start, Attempt attempt)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_start(std::move(start))
    , m_attempt(attempt ? std::move(attempt) : Attempt(probeLogin))
{
    setObjectName(QStringLiteral("fmMyConnect"));
    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    Label1 = new QLabel(QStringLiteral("Программа \"Лотвен - Тавун\""), this);
    Label2 = new QLabel(QStringLiteral("Введите Ваше пользовательское имя и пароль"), this);
    edUsername = new QLineEdit(this);
    edUsername->setObjectName(QStringLiteral("edUsername"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edServer = new QComboBox(this);
    edServer->setObjectName(QStringLiteral("edServer"));
    edServer->setEditable(true);
    edServer->setInsertPolicy(QComboBox::NoInsert);
    lbUsername = fieldLabel(QStringLiteral("&Имя пользователя:"), edUsername, this);
    lbPassword = fieldLabel(QStringLiteral("&Пароль:"), edPassword, this);
    lbServer = fieldLabel(QStringLiteral("&Сервер:"), edServer, this);

    RG = new QGroupBox(QStringLiteral("Аутентификация"), this);
    RG->setObjectName(QStringLiteral("RG"));
    RGOsAccount = new QRadioButton(QStringLiteral("Учетная запись ОС"), RG);
    RGPassword = new QRadioButton(QStringLiteral("PostgreSQL"), RG);
    auto* rgLayout = new QVBoxLayout(RG);
    rgLayout->addWidget(RGOsAccount);
    rgLayout->addWidget(RGPassword);

    btConnect = new QPushButton(QStringLiteral("Соединить"), this);
    btConnect->setObjectName(QStringLiteral("btConnect"));
    btConnect->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* head = new QHBoxLayout;
    head->addWidget(Image1);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label1);
    texts->addWidget(Label2);
    head->addLayout(texts, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(lbUsername, 0, 0);
    grid->addWidget(edUsername, 0, 1);
    grid->addWidget(lbPassword, 1, 0);
    grid->addWidget(edPassword, 1, 1);
    grid->addWidget(lbServer, 2, 0);
    grid->addWidget(edServer, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btConnect);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(grid);
    layout->addWidget(RG);
    layout->addLayout(buttons);

    setTabOrder(edUsername, edPassword);
    setTabOrder(edPassword, edServer);
    setTabOrder(edServer, RGOsAccount);
    setTabOrder(RGOsAccount, RGPassword);
    setTabOrder(RGPassword, btConnect);
    setTabOrder(btConnect, btCancel);

    ui::connectGuarded(btConnect, &QPushButton::clicked, this, [this] { btConnectClick(); });
    bindModalButton(btCancel, QDialog::Rejected);
    // Fills the boxes and also resets the retry count, so it must run before any attempt.
    FillControls();
}

void TfmMyConnect::FillControls()
{
    Retrying = false;
    RetriesLeft = kAttempts;
    setWindowTitle(QStringLiteral("Регистрация"));
    const QString server = serverText(m_start);
    edServer->clear();
    // Offers the start server plus localhost, dropping duplicates and empty text. A start server
    // of "localhost" gives one item; an empty one gives only localhost.
    QStringList offered {server, QStringLiteral("localhost")};
    offered.removeDuplicates();
    offered.removeAll(QString());
    edServer->addItems(offered);
    edUsername->setText(m_start.userName);
    edPassword->setText(m_start.password);
    // Set after addItems, so the box shows the start server, even when empty, instead of the first
    // item in the list.
    edServer->setEditText(server);
    (m_start.osAccountLogin() ? RGOsAccount : RGPassword)->setChecked(true);
    // With a known name and no password the user starts in the password box; otherwise the cursor
    // starts in the name box.
    m_initialFocus = !edUsername->text().isEmpty() && edPassword->text().isEmpty()
        ? static_cast<QWidget*>(edPassword)
        : edUsername;
    m_initialFocus->setFocus();
}

void TfmMyConnect::FormActivate()
{
    // Puts the focus back where FillControls chose each time the window is activated.
    m_initialFocus->setFocus();
}

data::ConnectionParams TfmMyConnect::enteredParams() const
{
    // Starts from m_start, so fields the window does not show, such as the database name, engine
    // and TLS settings, carry through unchanged.
    data::ConnectionParams params = m_start;
    params.password = edPassword->text();
    applyServerText(edServer->currentText(), params);
    params.userName = edUsername->text().trimmed();
    if (RGOsAccount->isChecked()) {
        // The operating-system account logs in without a name or password of its own.
        params.userName.clear();
        params.password.clear();
    }
    return params;
}

void TfmMyConnect::btConnectClick()
{
    // An error that is not the data layer's (one of the after-connect steps) is shown and
    // leaves the window open, the attempts uncounted.
    ui::runGuarded(this, [this] { ApplyAndConnect(); });
}

void TfmMyConnect::ApplyAndConnect()
{
    try {
        m_attempt(enteredParams());
    } catch (const data::DataError& error) {
        // Each DataError costs one retry. With kAttempts 3, the third failure takes RetriesLeft to
        // 0, and the window is rejected only after that failure's code and message have been
        // shown.
        --RetriesLeft;
        Retrying = true;
        const LoginFailure failure = classifyLoginFailure(error);
        ui::inform(failure.code, this);
        moveFocus(failure);
        // For NoRights the server's text is replaced with a sentence naming the login, database
        // and host.
        ui::showError(failure.kind == LoginFailure::Kind::NoRights ? noRightsMessage()
                                                                   : error.message(),
                      this);
        if (RetriesLeft <= 0)
            setModalResult(QDialog::Rejected);
        return;
    }
    setModalResult(QDialog::Accepted);
}

QString TfmMyConnect::noRightsMessage() const
{
    const data::ConnectionParams entered = enteredParams();
    // An OS-account login has its user name cleared in enteredParams, so the OS account's name is
    // used in the message instead.
    return db::noRightsMessage(entered.osAccountLogin() ? osAccountName() : entered.userName,
                               entered.databaseName, entered.host);
}

void TfmMyConnect::moveFocus(const LoginFailure& failure)
{
    switch (failure.kind) {
    case LoginFailure::Kind::MissingPassword:
        edPassword->setFocus();
        break;
    case LoginFailure::Kind::WrongLogin:
        // If the name box already has the focus, it stays there; otherwise the password box gets
        // it.
        if (focusWidget() != edUsername)
            edPassword->setFocus();
        break;
    case LoginFailure::Kind::UnknownServer:
    case LoginFailure::Kind::UnreachableServer:
        edServer->setFocus();
        break;
    case LoginFailure::Kind::NoRights:
    case LoginFailure::Kind::Other:
        break;
    }
}

data::ConnectionParams promptLogin(const data::ConnectionParams& last, QWidget* parent,
                                   TfmMyConnect::Attempt attempt)
{
    // The engine is forced to Postgres and the password cleared. Then the workstation's TLS
    // settings apply, and after that the remembered name and server override those of last.
    data::ConnectionParams start = last;
    start.engine = data::Engine::Postgres;
    start.password.clear();
    applyWorkstationTls(start);
    if (const std::optional<RememberedLogin> remembered = lastLogin()) {
        start.userName = remembered->userName;
        applyServerText(remembered->server, start);
    }
    if (start.userName.isEmpty())
        start.userName = kFirstStartUserName;

    TfmMyConnect window(parent, start, std::move(attempt));
    if (window.exec() != QDialog::Accepted)
        throw data::SilentAbort();
    const data::ConnectionParams entered = window.enteredParams();
    // Remembers the name box's text rather than enteredParams' user name, which is empty for an
    // OS-account login.
    rememberLogin({window.edUsername->text().trimmed(), serverText(entered)});
    return entered;
}

data::ConnectionParams promptLogin(data::Connection& connection, QWidget* parent)
{
    const data::ConnectionParams before = connection.params();
    try {
        // Every attempt reopens the same connection with the entered parameters, so after success
        // it is left open.
        return promptLogin(before, parent, [&connection](const data::ConnectionParams& params) {
            connection.openWith(params);
        });
    } catch (const data::SilentAbort&) {
        // An attempt whose after-connect steps failed may have left the connection open; the
        // cancelled connect leaves it closed, with the parameters it had.
        connection.close();
        connection.setParams(before);
        throw;
    }
}

void installLoginDialog(TdmS& dm)
{
    // Keeps a reference to dm, so the prompt must not outlive it. The last parameters passed in
    // are ignored in favour of dm.dbS.
    dm.loginPrompt = [&dm](const data::ConnectionParams&) { return promptLogin(dm.dbS, fmMain); };
}

} // namespace tavun::app
