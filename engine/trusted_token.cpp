#include "engine/trusted_token.h"

#include "platform/data_root.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr qsizetype kSecretSize = 32;

QByteArray randomSecret()
{
    QByteArray secret(kSecretSize, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret.data()),
                                          kSecretSize / sizeof(quint32));
    return secret;
}

// Read once per process; when the data root cannot hold it, a secret of this
// process alone still keeps the token unguessable.
const QByteArray& userSecret()
{
    static const QByteArray secret = [] {
        const QString path = dataRoot() + QStringLiteral("host.key");
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = existing.readAll();
            if (bytes.size() == kSecretSize)
                return bytes;
        }
        const QByteArray fresh = randomSecret();
        // Created 0600 from the start, so the secret is never readable by others.
        const QByteArray temp = QFile::encodeName(path + QStringLiteral(".new"));
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            const bool written = ::write(fd, fresh.constData(), size_t(fresh.size())) == fresh.size();
            ::close(fd);
            if (written)
                ::rename(temp.constData(), QFile::encodeName(path).constData());
        }
        return fresh;
    }();
    return secret;
}

} // namespace

qint32 trustedHostToken()
{
    const QByteArray day = QDate::currentDate().toString(Qt::ISODate).toLatin1();
    const QByteArray mac =
        QMessageAuthenticationCode::hash(day, userSecret(), QCryptographicHash::Sha256);
    qint32 token = 0;
    for (int i = 0; i < 4; ++i)
        token = qint32((quint32(token) << 8) | quint8(mac[i]));
    return token;
}

} // namespace orv
