#include "platform/instance_lock.h"

#include "platform/message_channel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace orv {

std::shared_ptr<void> lockInstance(const QString& program)
{
    QString folder = MessageChannel::folder();   // the user's private runtime folder
    if (folder.isEmpty())
        folder = QDir::tempPath() + u'/';
    const QByteArray id = QCryptographicHash::hash(QFileInfo(program).canonicalFilePath().toUtf8(),
                                                   QCryptographicHash::Sha256).toHex().left(32);
    auto lock = std::make_shared<QLockFile>(folder + QString::fromLatin1(id) + QStringLiteral(".running"));
    lock->setStaleLockTime(0);   // held as long as its process lives, however long that is
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace orv
