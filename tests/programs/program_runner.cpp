// Runs every program of this folder with `orvrun --console` and compares what
// it writes with the expectations written in the program itself:
//   ’ expect: TEXT          a line of standard output (also at a line's end)
//   ’ expect error: TEXT    a line of standard error
//   ’ stdin: TEXT           a line given on standard input
//   ’ status: N             the exit status (0 when not given)
//   ’ env: NAME=VALUE       an environment variable; $ORVRUN_HOME in VALUE is
//                           the program's temporary folder, $ORVRUN_PATH the
//                           runtime under test, $NATIVE_TEST_LIBRARY the
//                           library that declared-function tests call,
//                           $TEST_PLUGIN the plug-in library of the tests
// A program in another encoding keeps its expected output in NAME.out.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Expectations {
    QStringList out, err, in, env;
    int status = 0;
    bool outFromFile = false;
};

Expectations readExpectations(const QString& path)
{
    Expectations x;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return x;
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression marker(QStringLiteral("’ (expect|expect error|stdin|status|env): ?(.*)$"));
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto m = marker.match(line);
        if (!m.hasMatch())
            continue;
        const QString kind = m.captured(1);
        const QString value = m.captured(2);
        if (kind == u"expect")
            x.out.append(value);
        else if (kind == u"expect error")
            x.err.append(value);
        else if (kind == u"stdin")
            x.in.append(value);
        else if (kind == u"env")
            x.env.append(value);
        else
            x.status = value.toInt();
    }
    QFile sidecar(path.left(path.size() - 4) + QStringLiteral(".out"));
    if (sidecar.open(QIODevice::ReadOnly)) {
        x.out = QString::fromUtf8(sidecar.readAll()).split(u'\n');
        if (!x.out.isEmpty() && x.out.last().isEmpty())
            x.out.removeLast();
        x.outFromFile = true;
    }
    return x;
}

QString asLines(const QStringList& lines)
{
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

class Program : public ::testing::TestWithParam<std::string> {};

TEST_P(Program, WritesWhatItExpects)
{
    const QString path = QStringLiteral(PROGRAMS_DIR "/") + QString::fromStdString(GetParam());
    const Expectations expected = readExpectations(path);

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVRUN_HOME"), home.path());
    // The trash and the other XDG data live there too, never in the user's.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    // A private runtime folder, or Qt warns about its absence on standard error.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString& setting : expected.env) {
        const qsizetype eq = setting.indexOf(u'=');
        ASSERT_GT(eq, 0) << "env: NAME=VALUE";
        env.insert(setting.left(eq), setting.mid(eq + 1)
                                           .replace(QStringLiteral("$ORVRUN_HOME"), home.path())
                                           .replace(QStringLiteral("$ORVRUN_PATH"), QStringLiteral(ORVRUN_PATH))
                                           .replace(QStringLiteral("$NATIVE_TEST_LIBRARY"),
                                                    QStringLiteral(ORVRUN_NATIVE_TEST_LIBRARY))
                                           .replace(QStringLiteral("$TEST_PLUGIN"), QStringLiteral(ORVRUN_TEST_PLUGIN)));
    }
    // The program runs from a copy beside a copy of the fixtures: a run works
    // in its program's folder, and what it writes there must not land in the
    // source tree.
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const QString folder = programFolder.path();
    const QString copy = folder + u'/' + QFileInfo(path).fileName();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(path, copy));
    copyFolder(QStringLiteral(PROGRAMS_DIR "/data"), folder + QStringLiteral("/data"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(ORVRUN_PATH), {QStringLiteral("--console"), copy});
    ASSERT_TRUE(process.waitForStarted());
    process.write(asLines(expected.in).toUtf8());
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000)) << "the program did not end";

    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(out.toStdString(), asLines(expected.out).toStdString());
    EXPECT_EQ(err.toStdString(), asLines(expected.err).toStdString());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), expected.status);
}

// The program to run when one is named on the command line; all otherwise.
std::string onlyProgram;

std::vector<std::string> programs()
{
    if (!onlyProgram.empty())
        return {onlyProgram};
    std::vector<std::string> names;
    for (const QString& name : QDir(QStringLiteral(PROGRAMS_DIR)).entryList({QStringLiteral("*.orv")}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Orvane, Program, ::testing::ValuesIn(programs()), testName);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && argv[argc - 1][0] != '-') {
        onlyProgram = argv[argc - 1];
        --argc;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
