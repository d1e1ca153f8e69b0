#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>

typedef struct pg_conn PGconn;

namespace tavun::data {

// A "COPY ... FROM STDIN" in its text format whose rows go to the server while the caller is
// still making the next ones: the server stores them as they come instead of waiting for the
// whole batch. The server's verdict comes at finish(); either every row is written or none.
class CopyInStream
{
public:
    // Starts the COPY; throws DataError with the server's message when it refuses the command.
    CopyInStream(const QSqlDatabase& db, QByteArrayView command);
    // A COPY not finished (the caller threw) is ended as failed, and the connection is left
    // ready for its next command: inside a transaction, the transaction is then failed.
    ~CopyInStream();
    CopyInStream(const CopyInStream&) = delete;
    CopyInStream& operator=(const CopyInStream&) = delete;

    // Sends whole rows, each ended by a line break; throws DataError when the connection fails.
    void send(QByteArrayView rows);
    // Ends the COPY; throws DataError with the server's message when it refused a row.
    void finish();

private:
    PGconn* m_conn = nullptr;
    bool m_open = false;
};

} // namespace tavun::data
