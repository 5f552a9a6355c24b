#include "platform/message_channel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace orv {

namespace {

constexpr int kLockWaitMs = 5000;

std::optional<MessageChannel::Message> readMessage(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = in.readAll();
    const qsizetype end = bytes.indexOf('\n');
    bool ok = false;
    MessageChannel::Message message;
    message.sequence = bytes.left(end).toULongLong(&ok);
    if (end < 0 || !ok)
        return std::nullopt;
    message.text = QString::fromUtf8(bytes.mid(end + 1));
    return message;
}

// The user's runtime folder; where the session names none, the one Qt
// itself falls back to, made here first so that Qt prints no warning. A
// folder that another user owns is never used.
QString runtimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    if (!QDir().mkpath(folder) || QFileInfo(folder).ownerId() != getuid())
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

} // namespace

QString MessageChannel::folder()
{
    const QString base = runtimeFolder();
    if (base.isEmpty())
        return {};
    const QString path = base + QStringLiteral("/orvrun-channels");
    if (!QDir().mkpath(path) || QFileInfo(path).ownerId() != getuid())
        return {};
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return path + u'/';
}

// The name reaches the file system only as hexadecimal, so no name can
// leave the folder or collide with another by case or form.
MessageChannel::MessageChannel(const QString& name)
{
    const QString dir = folder();
    if (!dir.isEmpty())
        file_ = dir + QString::fromLatin1(name.toUtf8().toHex()) + QStringLiteral(".channel");
}

bool MessageChannel::send(const QString& text)
{
    if (file_.isEmpty() || text.size() > kMaxMessage)
        return false;
    QLockFile lock(file_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    const auto previous = readMessage(file_);
    const quint64 sequence = previous ? previous->sequence + 1 : 1;
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QByteArray::number(sequence) + '\n' + text.toUtf8());
    return out.commit();
}

std::optional<MessageChannel::Message> MessageChannel::current() const
{
    if (file_.isEmpty())
        return std::nullopt;
    return readMessage(file_);
}

} // namespace orv
