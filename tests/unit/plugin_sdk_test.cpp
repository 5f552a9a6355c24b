// The plug-in boundary: where libraries are looked for, what a plug-in's
// answers mean to the runtime, its calls back into the engine, the gate
// before a library is opened, and installing one into the data root.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "engine/trusted_token.h"
#include "extensions/plugin_object.h"
#include "host/open_libraries.h"
#include "platform/elf_header.h"
#include "tests/support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Turns a UTF-8 literal into a QString, so the Japanese item names below can be written directly
// in the source.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Each test gets a fresh temporary tree: a "home" data root with a plugins folder, and a separate
// "program" folder that holds the running program's file. The destructor puts back the current
// folder and the ORVRUN_HOME value the process had before.
struct Plugins : ::testing::Test {
    test::RecordingUi ui;
    Engine e;
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString program = dir.filePath(QStringLiteral("program"));
    // The tests treat this file's existence as the sign that the test library was loaded. The
    // message at the install test says so, and each test only checks that the file is absent.
    QString marker = dir.filePath(QStringLiteral("loaded"));
    QString savedFolder = QDir::currentPath();
    QByteArray savedHome = qgetenv("ORVRUN_HOME");
    Plugins()
    {
        // These variables are set before openLibraries and before any plug-in is created, so every
        // lookup in a test resolves the data root inside the temporary tree.
        qputenv("ORVRUN_HOME", home.toUtf8());
        qputenv("ORVRUN_TEST_MARKER", marker.toUtf8());
        QDir().mkpath(home + QStringLiteral("/plugins"));
        QDir().mkpath(program);
        openLibraries(e);
        e.ui = &ui;
        e.TrustedHost = true;
        // The program file's folder is one of the places a library is looked for. The first test
        // shows it is chosen ahead of the plugins folder.
        e.ProgramFile = program + QStringLiteral("/main.orv");
    }
    ~Plugins() override
    {
        QDir::setCurrent(savedFolder);
        qputenv("ORVRUN_HOME", savedHome);
        qunsetenv("ORVRUN_TEST_MARKER");
    }
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first. An
    // ASSERT inside a void helper returns only from the helper, and the calling test goes on.
    static void put(const QString& library, const QString& folder, const QString& name)
    {
        QFile::remove(folder + u'/' + name);
        ASSERT_TRUE(QFile::copy(library, folder + u'/' + name));
    }
};

} // namespace

// The current folder is never searched, even when it is the working directory. After a copy is
// placed in the plugins folder, that path is returned. Once a copy is also in the program folder,
// the program folder's path wins.
TEST_F(Plugins, LibrariesComeFromTheProgramFolderThenThePluginFolderOnly)
{
    const QString plugin = QStringLiteral(ORVRUN_TEST_PLUGIN);
    // In the current folder a library is never picked up.
    QDir::setCurrent(dir.path());
    put(plugin, dir.path(), QStringLiteral("TestPlug.so"));
    EXPECT_EQ(pluginLibraryFile(program, q("TestPlug.Echo")), QString());
    put(plugin, home + QStringLiteral("/plugins"), QStringLiteral("TestPlug.so"));
    EXPECT_EQ(pluginLibraryFile(program, q("TestPlug.Echo")), home + QStringLiteral("/plugins/TestPlug.so"));
    put(plugin, program, QStringLiteral("TestPlug.so"));
    EXPECT_EQ(pluginLibraryFile(program, q("TestPlug.Echo")), program + QStringLiteral("/TestPlug.so"));
    // An identifier names a file, never a folder.
    EXPECT_EQ(pluginLibraryFile(program, q("../TestPlug.Echo")), QString());
}

// setData and runCommand return whether the plug-in handled the request. getData and runFunction
// return nullopt for items the plug-in does not handle, rather than an empty string.
TEST_F(Plugins, AnswersAreResultCodes)
{
    put(QStringLiteral(ORVRUN_TEST_PLUGIN), program, QStringLiteral("TestPlug.so"));
    std::unique_ptr<PluginObject> echo = PluginObject::create(e, q("TestPlug.Echo"));
    ASSERT_TRUE(echo);
    EXPECT_TRUE(echo->setData(q("値"), q("True"), 0, q("True")));
    // "True" is a value like any other: no such item is said by the code.
    EXPECT_EQ(echo->getData(q("値")), std::optional<QString>(q("True")));
    // A refused setData stores nothing, so a later getData of the same item gives nullopt.
    EXPECT_FALSE(echo->setData(q("色"), q("赤"), 0, q("赤")));
    EXPECT_EQ(echo->getData(q("色")), std::nullopt);
    // The function 倍 turns "21" into "42". The unknown function 半分 gives nullopt.
    EXPECT_EQ(echo->runFunction(q("倍"), q("21")), std::optional<QString>(q("42")));
    EXPECT_EQ(echo->runFunction(q("半分"), q("21")), std::nullopt);
    EXPECT_FALSE(echo->runCommand(q("走れ"), QString()));
    EXPECT_FALSE(echo->isControl());
}

// Both answers here come from the plug-in calling the engine. The text passed to 言え arrives as
// exactly one message on the RecordingUi that the fixture attached to e.ui.
TEST_F(Plugins, APluginCallsBackIntoTheEngine)
{
    put(QStringLiteral(ORVRUN_TEST_PLUGIN), program, QStringLiteral("TestPlug.so"));
    std::unique_ptr<PluginObject> echo = PluginObject::create(e, q("TestPlug.Echo"));
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->getData(q("計算")), std::optional<QString>(q("3")));
    EXPECT_TRUE(echo->runCommand(q("言え"), q("やあ")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, q("やあ"));
}

// Each failure reports exactly one error, and the errors are cleared before every case. A missing
// library gives kPluginNotFound. A present library without the class, the "Old" class, and a file
// that is not a library all give kPluginNotCreatable.
TEST_F(Plugins, WhatCannotBeCreatedIsReported)
{
    put(QStringLiteral(ORVRUN_TEST_PLUGIN), program, QStringLiteral("TestPlug.so"));
    QFile junk(program + QStringLiteral("/Junk.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    // message is compared with e.error.LastNumber after the failed create.
    const struct {
        const char* progId;
        int message;
    } cases[] = {
        {"Missing.Thing", kPluginNotFound}, {"TestPlug.Nothing", kPluginNotCreatable},
        {"TestPlug.Old", kPluginNotCreatable}, {"Junk.Thing", kPluginNotCreatable},
    };
    for (const auto& c : cases) {
        ui.errors.clear();
        EXPECT_FALSE(PluginObject::create(e, q(c.progId))) << c.progId;
        ASSERT_EQ(ui.errors.size(), 1u) << c.progId;
        EXPECT_EQ(e.error.LastNumber, c.message) << c.progId;
    }
}

TEST_F(Plugins, TheGateComesBeforeTheLibraryIsOpened)
{
    put(QStringLiteral(ORVRUN_TEST_PLUGIN), program, QStringLiteral("TestPlug.so"));
    // The stored setting and the engine's own level are both set to deny, and TrustedHost is
    // cleared. The gate therefore sees deny from either source.
    storeSecurityLevel(SecurityDeny);
    e.TrustedHost = false;
    e.SecurityLevel = SecurityDeny;
    EXPECT_FALSE(PluginObject::create(e, q("TestPlug.Echo")));
    EXPECT_EQ(e.error.LastNumber, 99);
    // The marker is absent, so the refusal with 99 happened before the library was opened.
    EXPECT_FALSE(QFile::exists(marker));

    // Token 0 is passed here, unlike the trustedHostToken() in the install test, so installing is
    // refused with the same 99 and nothing is copied.
    run(e, q("「TestPlug.so」をプラグインのインストール"), 0, e.ProgramFile, false);
    EXPECT_EQ(e.error.LastNumber, 99);
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/plugins/TestPlug.so")));
}

TEST_F(Plugins, InstallingCopiesSharedObjectsOnly)
{
    put(QStringLiteral(ORVRUN_TEST_PLUGIN), program, QStringLiteral("TestPlug.so"));
    QFile text(program + QStringLiteral("/notes.so"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The literal is split after "\x7f" because E and F are hex digits, and a single "\x7fELF"
    // would run them into the escape. The file has the ELF magic but no real header.
    text.write("\x7f" "ELF but not really");
    text.close();
    EXPECT_TRUE(isSharedObjectForThisMachine(program + QStringLiteral("/TestPlug.so")));
    EXPECT_FALSE(isSharedObjectForThisMachine(program + QStringLiteral("/notes.so")));

    // Three installs run in one program: a real library, the fake notes.so, and a file that does
    // not exist. Only the first is copied, and each of the other two reports one error.
    run(e, q("「TestPlug.so」をプラグインのインストール。「notes.so」をプラグインのインストール。"
             "「nothing.so」をプラグインのインストール"),
        trustedHostToken(), e.ProgramFile, false);
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/plugins/TestPlug.so")));
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/plugins/notes.so")));
    ASSERT_EQ(ui.errors.size(), 2u);
    // LastNumber holds the last error raised, which comes from the missing nothing.so.
    EXPECT_EQ(e.error.LastNumber, kPluginNotFound);
    EXPECT_FALSE(QFile::exists(marker)) << "installing must not load the library";
}

TEST_F(Plugins, TheExamplePluginAnswersItsItems)
{
    // The example library is installed in the plugins folder under the name liborvextra.so and is
    // then created as OrvExtra.File.
    put(QStringLiteral(ORVRUN_EXAMPLE_PLUGIN), home + QStringLiteral("/plugins"), QStringLiteral("liborvextra.so"));
    std::unique_ptr<PluginObject> file = PluginObject::create(e, q("OrvExtra.File"));
    ASSERT_TRUE(file);
    // The file name points at ProgramFile, which does not exist yet, so 存在 gives "0". サイズ is read
    // only after the file gets five bytes and the 調べ command has run.
    EXPECT_TRUE(file->setData(q("ファイル名"), e.ProgramFile, 0, e.ProgramFile));
    EXPECT_EQ(file->getData(q("存在")), std::optional<QString>(q("0")));
    QFile made(e.ProgramFile);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("12345");
    made.close();
    EXPECT_TRUE(file->runCommand(q("調べ"), QString()));
    EXPECT_EQ(file->getData(q("サイズ")), std::optional<QString>(q("5")));
    // The extension comes back without its dot.
    EXPECT_EQ(file->runFunction(q("拡張子"), q("/a/b.txt")), std::optional<QString>(q("txt")));
    EXPECT_EQ(file->getData(q("色")), std::nullopt);

    std::unique_ptr<PluginObject> memory = PluginObject::create(e, q("OrvExtra.InfoMemory"));
    ASSERT_TRUE(memory);
    // Memory size and CPU count depend on the machine, so only a positive value is checked. A
    // nullopt becomes an empty string, converts to 0, and fails the check.
    EXPECT_GT(memory->getData(q("全体")).value_or(QString()).toLongLong(), 0);
    std::unique_ptr<PluginObject> cpu = PluginObject::create(e, q("OrvExtra.InfoCPU"));
    ASSERT_TRUE(cpu);
    EXPECT_GT(cpu->getData(q("数")).value_or(QString()).toInt(), 0);
}
