// The runtime's own files: the named value tables it carries and the secret
// behind the trusted-host token.
#include "engine/errors.h"
#include "engine/trusted_token.h"
#include "platform/data_root.h"
#include "engine/resource_tables.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {
QString q(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(ResourceTables, TextAndNumberLookups)
{
    // A missing name gives -1 from resourceNumber and an empty QString from resourceText, which
    // matches case exactly. resourceConstants folds Latin case, so lowercase ok finds the entry
    // that resourceText missed.
    EXPECT_EQ(resourceNumber(201, q("警告")), 48);
    EXPECT_EQ(resourceNumber(201, q("はいといいえとキャンセル")), 3);
    EXPECT_EQ(resourceNumber(201, q("ない")), -1);
    EXPECT_EQ(resourceText(205, q("いいえ")), q("7"));
    EXPECT_EQ(resourceText(205, q("ok")), QString()) << "text lookups are exact";
    EXPECT_EQ(resourceNumber(104, q("ファ")), 5);
    EXPECT_EQ(resourceConstants(205).find(q("ok")) ? *resourceConstants(205).find(q("ok")) : QString(), q("1"))
        << "as constants, Latin letters match regardless of case";
}

TEST(ResourceTables, MessagesKeepTheirOwnQuotesAndBreakLines)
{
    // The argument goes after the message's own lines, which are joined with CRLF, and an unknown
    // message number yields an empty QString.
    EXPECT_EQ(messageText(23), q("\"）\"がありません。"));
    EXPECT_EQ(messageText(1, q("謎")), q("知らない命令です。\r\n命令が正しいか確認してください。\r\n謎"));
    EXPECT_EQ(messageText(204, q("a.txt")),
              q("a.txtが見つかりません。\r\nファイル名に「\\」が含まれる場合カッコ（「 」）でファイル名を囲う必要があります。"));
    EXPECT_EQ(messageText(4242), QString());
}

// Two calls must give the same token. The host.key file under dataRoot must exist after the first
// call, grant no group or other read or write bits, and hold 32 bytes.
TEST(TrustedToken, ComesFromAPrivateSecretAndStaysTheSameForTheDay)
{
    const qint32 first = trustedHostToken();
    EXPECT_EQ(trustedHostToken(), first);
    QFile secret(dataRoot() + QStringLiteral("host.key"));
    ASSERT_TRUE(secret.exists());
    EXPECT_EQ(secret.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                      QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll().size(), 32);
}
