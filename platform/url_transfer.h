// Transfers over HTTP(S) and FTP(S) through libcurl. Each transfer runs on a
// worker thread of its own, so the thread that started it stays free to
// serve events; it asks `finished` now and then and may cancel at any time.
// TLS always checks certificates and host names; proxies come from the
// environment; nothing is retried.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace orv::net {

struct TransferRequest {
    QString url;
    QStringList schemes;                 // allowed, redirects included (at most 10)
    QString userAgent;                   // empty: the executable's name without its extension
    std::optional<QByteArray> formBody;  // POST exactly these bytes as form data
    QString downloadFile;                // the body streams here; the file changes only on success
    qint64 memoryLimit = 0;              // without a file: the body is kept, up to this many bytes
    QString uploadFile;                  // sent to the URL instead of receiving a body
};

struct TransferResult {
    enum Kind { Ok, CannotConnect, Failed, TooLarge, Cancelled } kind = Failed;
    QByteArray body;
    QString contentType;
    QString description;   // libcurl's words or the HTTP status; never a password
    explicit operator bool() const { return kind == Ok; }
};

class Transfer {
public:
    explicit Transfer(TransferRequest request);   // starts at once
    ~Transfer();                                  // cancels and waits for the worker
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool finished() const;
    void cancel();
    // Bytes moved so far of how many (0 when not known), either way.
    struct Progress {
        qint64 done = 0;
        qint64 total = 0;
    };
    Progress progress() const;
    // Waits for the worker and answers how the transfer went.
    TransferResult result();

private:
    struct State;
    std::unique_ptr<State> state;
};

// A URL as it may be shown: without the password of its user part.
QString urlWithoutPassword(const QString& url);

} // namespace orv::net
