// ダウンロード, ＨＴＴＰでダウンロード and the FTP words against servers of
// this machine, each run as a program by orvrun --console.
#include "tests/support/local_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using orv::test::LocalServer;

struct Output {
    QString out, err;
};

class Network : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString at(const QString& name) const { return dir.path() + u'/' + name; }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(at(name)).absolutePath());
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Runs the program lines in the temporary folder.
    Output run(const QStringList& lines)
    {
        write(u"program.orv"_qs, lines.join(u'\n').toUtf8() + '\n');
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ORVRUN_HOME"_qs, at(u"home"_qs));
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy", "ftp_proxy"})
            env.remove(QString::fromLatin1(proxy));   // the local servers are reached directly
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(ORVRUN_PATH), {u"--console"_qs, at(u"program.orv"_qs)});
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
};

// A port on which nothing listens.
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

TEST_F(Network, PagesAreDecodedByTheirCharsetOrAsBytes)
{
    LocalServer http(u"http_fixture_server.py"_qs);
    ASSERT_TRUE(http.started()) << http.errors().toStdString();
    const Output r = run({
        u"ＨＴＴＰでダウンロード（「%1」）を表示"_qs.arg(http.url(u"/euc.html"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」）を表示"_qs.arg(http.url(u"/utf8.html"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」）を表示"_qs.arg(http.url(u"/utf8-header"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」）を表示"_qs.arg(http.url(u"/sjis.html"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」をバイナリで）を表示"_qs.arg(http.url(u"/bytes"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」を「binary」で）を表示"_qs.arg(http.url(u"/bytes"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」をＵＴＦ８で）を表示"_qs.arg(http.url(u"/utf8-header"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」）を表示"_qs.arg(http.url(u"/agent"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」）を表示"_qs.arg(http.url(u"/redirect"_qs)),
    });
    EXPECT_EQ(r.out.toStdString(),
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\"></head>"
              "<body>日本語のページ</body></html>\n"
              "<html><head><meta charset=\"utf-8\"></head><body>ユーティーエフ</body></html>\n"
              "<p>見出しで</p>\n"
              "<p>シフトJIS</p>\n"
              "0,1,13,10,255\n"
              "0,1,13,10,255\n"
              "<p>見出しで</p>\n"
              "orvrun\n"
              "downloaded\n");
    EXPECT_EQ(r.err.toStdString(), "");
}

TEST_F(Network, FormDataIsPostedExactly)
{
    LocalServer http(u"http_fixture_server.py"_qs);
    ASSERT_TRUE(http.started());
    const Output r = run({
        u"ＨＴＴＰでダウンロード（「%1」を「a=1,b=2」として）を表示"_qs.arg(http.url(u"/echo"_qs)),
        u"ＨＴＴＰでダウンロード（「%1」を「名=値」として）を表示"_qs.arg(http.url(u"/echo"_qs)),
        u"ＨＴＴＰでダウンロード（「http://127.0.0.1:%1」を「a=1」として）を表示"_qs.arg(http.port),
    });
    EXPECT_EQ(r.out.toStdString(), "application/x-www-form-urlencoded|a=1&b=2\n"
                                   "application/x-www-form-urlencoded|名=値\n\n");
    EXPECT_EQ(r.err.toStdString(), "アドレスの指定が正しくありません。\n［3行目 表示 エラー番号0］\n");
}

TEST_F(Network, FailedDownloadsLeaveTheTargetAsItWas)
{
    LocalServer http(u"http_fixture_server.py"_qs);
    ASSERT_TRUE(http.started());
    write(u"keep.txt"_qs, "old");
    const QString refused = u"http://127.0.0.1:%1/x"_qs.arg(closedPort());
    const Output r = run({
        u"「%1」を「keep.txt」にダウンロード"_qs.arg(http.url(u"/missing"_qs)),
        u"「%1」を「keep.txt」にダウンロード"_qs.arg(http.url(u"/cut"_qs)),
        u"「%1」を「keep.txt」にダウンロード"_qs.arg(http.url(u"/redirect-file"_qs)),
        u"「%1」を「keep.txt」にダウンロード"_qs.arg(refused),
        u"「file:///etc/hostname」を「keep.txt」にダウンロード"_qs,
        u"「［ＨＴＴＰでダウンロード（「%1」）］」を表示"_qs.arg(http.url(u"/missing"_qs)),
        u"「［ＨＴＴＰでダウンロード（「%1」）］」を表示"_qs.arg(http.url(u"/big"_qs)),
        u"「%1」を「new.txt」にダウンロード"_qs.arg(http.url(u"/redirect"_qs)),
    });
    EXPECT_EQ(read(u"keep.txt"_qs), "old");
    EXPECT_EQ(read(u"new.txt"_qs), "downloaded");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString(), "keep.txt new.txt program.orv");
    const QString failed = u"をダウンロードできませんでした。"_qs;
    for (const QString& url : {http.url(u"/missing"_qs), http.url(u"/cut"_qs), http.url(u"/redirect-file"_qs), refused,
                               u"file:///etc/hostname"_qs})
        EXPECT_TRUE(r.err.contains(url + failed)) << url.toStdString() << "\n" << r.err.toStdString();
    for (const QString& url : {http.url(u"/missing"_qs), http.url(u"/big"_qs)})
        EXPECT_TRUE(r.err.contains(url + u"が見つかりません。"_qs)) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "\n\n");
}

TEST_F(Network, FtpDownloadAndUploadWithoutShowingThePassword)
{
    QDir().mkpath(at(u"server"_qs));
    write(u"server/remote.txt"_qs, "from the server");
    LocalServer ftp(u"ftp_fixture_server.py"_qs, {at(u"server"_qs)});
    if (!ftp.started())
        GTEST_SKIP() << "no FTP server (python3-pyftpdlib): " << ftp.errors().toStdString();
    write(u"up.txt"_qs, "to the server");
    const QString base = u"ftp://user:secret@127.0.0.1:%1/"_qs.arg(ftp.port);
    const QString wrong = u"ftp://user:wrong@127.0.0.1:%1/remote.txt"_qs.arg(ftp.port);
    const Output r = run({
        u"「%1remote.txt」を「got.txt」にダウンロード"_qs.arg(base),
        u"「up.txt」を「%1」にアップロード"_qs.arg(base),
        u"「up.txt」を「%1renamed.txt」にアップロード"_qs.arg(base),
        u"「%1」を「bad.txt」にダウンロード"_qs.arg(wrong),
        u"「%1nothing.txt」を「none.txt」にダウンロード"_qs.arg(base),
        u"「ftp://127.0.0.1:%1/x」を「x.txt」にダウンロード"_qs.arg(closedPort()),
    });
    EXPECT_EQ(read(u"got.txt"_qs), "from the server");
    EXPECT_EQ(read(u"server/up.txt"_qs), "to the server");
    EXPECT_EQ(read(u"server/renamed.txt"_qs), "to the server");
    EXPECT_FALSE(QFileInfo::exists(at(u"bad.txt"_qs)));
    EXPECT_FALSE(QFileInfo::exists(at(u"none.txt"_qs)));
    EXPECT_TRUE(r.err.contains(u"ftp://user@127.0.0.1:%1/remote.txtをダウンロードできませんでした。"_qs.arg(ftp.port)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"FTPサーバに接続できませんでした。"_qs)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u"secret"_qs) || r.err.contains(u"wrong"_qs)) << r.err.toStdString();
}

} // namespace
