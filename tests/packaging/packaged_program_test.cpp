// Packaged programs as a user makes and runs them: orvrun --pack writes an
// executable that runs its program with its attached files in the temporary
// folder and removes them afterwards; orvrun --encode writes .orx files that
// 実行 and 参照 read.
#include "platform/key_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

struct Result {
    int status = -1;
    QString out, err;
};

class PackagedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"home", "tmp", "work"})
            QDir(root.path()).mkpath(QString::fromUtf8(folder));
        home = root.filePath(QStringLiteral("home"));
        tmp = root.filePath(QStringLiteral("tmp"));
        work = root.filePath(QStringLiteral("work"));
    }

    Result run(const QString& program, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVRUN_HOME"), home);
        env.insert(QStringLiteral("TMPDIR"), tmp);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(work);
        process.start(program, args);
        process.closeWriteChannel();
        Result r;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << program.toStdString() << " did not end";
            return r;
        }
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    Result orvrun(const QStringList& args) { return run(QStringLiteral(ORVRUN_PATH), args); }

    void write(const QString& name, const QString& text)
    {
        QFile file(QDir(work).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // hello.orv: says hello, tells whether its attached file is in the
    // temporary folder, and ends through 終了 before its last line.
    void packHello(const QStringList& attached = {QStringLiteral("data.txt")})
    {
        write(QStringLiteral("hello.orv"),
              q("「こんにちは」を表示\n"
                "もし 「%1/data.txt」が \"ファイル\" なら\n"
                "  「添付あり」を表示\n"
                "他なら\n"
                "  「添付なし」を表示\n"
                "もし終わり\n"
                "終了\n"
                "「ここは実行されない」を表示\n")
                  .arg(tmp));
        write(QStringLiteral("data.txt"), QStringLiteral("data"));
        const Result r = orvrun(QStringList{QStringLiteral("--pack"), QStringLiteral("hello.orv")} + attached +
                                QStringList{QStringLiteral("-o"), QStringLiteral("hello")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        ASSERT_TRUE(QFileInfo(QDir(work).filePath(QStringLiteral("hello"))).isExecutable());
    }

    QTemporaryDir root;
    QString home, tmp, work;
};

TEST_F(PackagedProgram, RunsWithItsAttachedFileAndRemovesItAfterwards)
{
    packHello();
    QFile unrelated(QDir(tmp).filePath(QStringLiteral("other.txt")));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();

    const Result r =
        run(QDir(work).filePath(QStringLiteral("hello")), {QStringLiteral("--console"), QStringLiteral("arg")});
    EXPECT_EQ(r.out, q("こんにちは\n添付あり\n"));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files), QStringList{QStringLiteral("other.txt")});
}

TEST_F(PackagedProgram, RunsWithoutAttachedFiles)
{
    packHello({});
    const Result r = run(QDir(work).filePath(QStringLiteral("hello")), {QStringLiteral("--console")});
    EXPECT_EQ(r.out, q("こんにちは\n添付なし\n"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(PackagedProgram, TheRestrictionSwitchStopsItBeforeAnythingRuns)
{
    packHello();
    qputenv("ORVRUN_HOME", QFile::encodeName(home));
    ASSERT_TRUE(orv::KeyStore().setValue(QStringLiteral("VB 6 Runtime\\settings"), QStringLiteral("Path"),
                                         QStringLiteral("0")));
    const Result r = run(QDir(work).filePath(QStringLiteral("hello")), {QStringLiteral("--console")});
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QString());
    EXPECT_NE(r.status, 0);
}

TEST_F(PackagedProgram, ACopyWithoutAProgramSaysSo)
{
    const QString copy = QDir(work).filePath(QStringLiteral("game"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVRUN_PATH), copy));
    const Result r = run(copy, {QStringLiteral("--console"), QStringLiteral("x.orv")});
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains(q("実行するプログラムが入っていません"))) << r.err.toStdString();
    EXPECT_EQ(r.status, 2);
}

TEST_F(PackagedProgram, PackingRefusesTheRuntimeItselfAndMissingFiles)
{
    write(QStringLiteral("hello.orv"), q("「こんにちは」を表示"));
    const QString runtime = QStringLiteral(ORVRUN_PATH);
    const qint64 size = QFileInfo(runtime).size();
    const QString link = QDir(work).filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(runtime, link));

    const QString o = QStringLiteral("-o");
    const QString pack = QStringLiteral("--pack");
    const QString hello = QStringLiteral("hello.orv");
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{pack, hello, o, runtime}, "orvrun 自身"},
        {{pack, hello, o, link}, "orvrun 自身"},
        {{pack, QStringLiteral("none.orv"), o, QStringLiteral("x")}, "none.orvが見つかりません。"},
        {{pack, hello, QStringLiteral("none.txt"), o, QStringLiteral("x")}, "none.txtが見つかりません。"},
        {{QStringLiteral("--encode"), QStringLiteral("none.orv"), o, QStringLiteral("x")}, "none.orvが見つかりません。"},
        {{pack, hello}, "-o"},
    };
    for (const auto& c : cases) {
        const Result r = orvrun(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(q(c.message))) << r.err.toStdString();
    }
    EXPECT_EQ(QFileInfo(runtime).size(), size);
    EXPECT_FALSE(QFileInfo::exists(QDir(work).filePath(QStringLiteral("x"))));
}

TEST_F(PackagedProgram, EncodedFilesRunThroughRunAndInclude)
{
    write(QStringLiteral("sub.orv"), q("「子：［値］」を表示"));
    write(QStringLiteral("lib.orv"), q("手順は　挨拶（名前）\n  「［名前］さん、こんにちは」を表示\n終わり\n"));
    write(QStringLiteral("main.orv"), q("値は、「親」\n「sub.orx」を実行\n「lib.ORX」を参照\n「花子」を挨拶\n"));
    const std::pair<const char*, const char*> encodings[] = {{"sub.orv", "sub.orx"}, {"lib.orv", "lib.ORX"}};
    for (const auto& [source, encoded] : encodings) {
        const Result r = orvrun({QStringLiteral("--encode"), q(source), QStringLiteral("-o"), q(encoded)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }

    const Result r = orvrun({QStringLiteral("--console"), QStringLiteral("main.orv")});
    EXPECT_EQ(r.out, q("子：親\n花子さん、こんにちは\n"));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.status, 0);
}

} // namespace
