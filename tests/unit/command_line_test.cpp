// How the command line and the executable's name choose what a start does.
#include "host/command_line.h"

#include <gtest/gtest.h>

using orv::StartRequest;
using orv::parseCommandLine;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Passes the executable name and the arguments one by one, as a program start would see them.
StartRequest parse(const char* exe, std::initializer_list<const char*> args)
{
    QStringList list;
    for (const char* a : args)
        list.append(q(a));
    return parseCommandLine(q(exe), list);
}

} // namespace

// The executable name is matched ignoring case and a .exe ending; any other name means a packaged
// program unless /run comes first. Arguments after a file are joined with spaces into one path,
// and quotes are dropped only in pairs. --security takes an optional value it must know, and
// --edit takes at most one argument.
TEST(CommandLine, ChoosesTheStartMode)
{
    struct Case {
        const char* exe;
        std::initializer_list<const char*> args;
        StartRequest::Action action;
        bool console;
        const char* path;
    } cases[] = {
        {"orvrun", {"a.orv"}, StartRequest::RunFile, false, "a.orv"},
        {"ORVRUN", {"a.orv"}, StartRequest::RunFile, false, "a.orv"},
        {"OrvRun.exe", {"a.orv"}, StartRequest::RunFile, false, "a.orv"},
        {"orvrun", {"my", "program.orv"}, StartRequest::RunFile, false, "my program.orv"},
        {"orvrun", {"\"my program.orv\""}, StartRequest::RunFile, false, "my program.orv"},
        {"orvrun", {"\"half.orv"}, StartRequest::RunFile, false, "\"half.orv"},
        {"orvrun", {}, StartRequest::ChooseFile, false, ""},
        {"orvrun", {"--console", "a.orv"}, StartRequest::RunFile, true, "a.orv"},
        {"orvrun", {"--console"}, StartRequest::Usage, true, ""},
        {"orvrun", {"/RUN", "x.orv"}, StartRequest::RunFile, false, "x.orv"},
        {"game", {"/run", "x.orv"}, StartRequest::RunFile, false, "x.orv"},
        {"orvrun", {"/runx.orv"}, StartRequest::RunFile, false, "/runx.orv"},
        {"game", {"a.orv"}, StartRequest::Packaged, false, ""},
        {"game", {}, StartRequest::Packaged, false, ""},
        {"orvrun", {"--help"}, StartRequest::Help, false, ""},
        {"orvrun", {"--version"}, StartRequest::Version, false, ""},
        {"orvrun", {"--security"}, StartRequest::Security, false, ""},
        {"orvrun", {"--security", "ask"}, StartRequest::Security, false, ""},
        {"orvrun", {"--security", "maybe"}, StartRequest::Usage, false, ""},
        {"orvrun", {"a.orv", "--help"}, StartRequest::RunFile, false, "a.orv --help"},
        {"orvrun", {"--edit"}, StartRequest::Edit, false, ""},
        {"orvrun", {"--edit", "my program.orv"}, StartRequest::Edit, false, "my program.orv"},
        {"orvrun", {"--edit", "a.orv", "b.orv"}, StartRequest::Usage, false, ""},
    };
    for (const Case& c : cases) {
        const StartRequest r = parse(c.exe, c.args);
        // The failure message names the executable and the first argument, enough to find the
        // case.
        EXPECT_EQ(r.action, c.action) << c.exe << " " << (c.args.size() ? *c.args.begin() : "");
        EXPECT_EQ(r.console, c.console) << c.exe;
        // Only running and editing carry a path, so the path is checked for those alone.
        if (c.action == StartRequest::RunFile || c.action == StartRequest::Edit) {
            EXPECT_EQ(r.path, q(c.path)) << c.exe;
        }
    }
}

TEST(CommandLine, PackagedProgramsKeepTheirCommandLine)
{
    // A packaged program gets all its arguments, joined with spaces, as its own command line.
    EXPECT_EQ(parse("game", {"a.orv", "b"}).commandLine, q("a.orv b"));
}

TEST(CommandLine, PackAndEncodeTakeTheirInputsAndOneOutput)
{
    // -o may appear anywhere; the first other argument is the program and the rest are attached
    // files.
    const StartRequest pack = parse("orvrun", {"--pack", "hello.orv", "a.txt", "-o", "hello", "b.bin"});
    EXPECT_EQ(pack.action, StartRequest::Pack);
    EXPECT_EQ(pack.path, q("hello.orv"));
    EXPECT_EQ(pack.attached, (QStringList{q("a.txt"), q("b.bin")}));
    EXPECT_EQ(pack.output, q("hello"));

    // --encode is taken under any executable name, not only orvrun.
    const StartRequest encode = parse("game", {"--encode", "-o", "x.orx", "x.orv"});
    EXPECT_EQ(encode.action, StartRequest::Encode);
    EXPECT_EQ(encode.path, q("x.orv"));
    EXPECT_EQ(encode.output, q("x.orx"));

    // Each mistake is a usage error that names what is missing.
    const std::initializer_list<const char*> wrong[] = {
        {"--pack", "hello.orv"},
        {"--pack", "-o", "hello"},
        {"--pack", "hello.orv", "-o"},
        {"--pack", "hello.orv", "-o", "a", "-o", "b"},
        {"--encode", "a.orv", "b.orv", "-o", "c.orx"},
        {"--encode"},
    };
    // A missing program, a missing output or value, a second -o, or a second input to --encode
    // must each become Usage with a problem text.
    for (const auto& args : wrong) {
        const StartRequest r = parse("orvrun", args);
        EXPECT_EQ(r.action, StartRequest::Usage) << *args.begin() << " " << args.size();
        EXPECT_FALSE(r.problem.isEmpty());
    }
    EXPECT_EQ(parse("orvrun", {"a.orv", "--pack"}).action, StartRequest::RunFile) << "options count only first";
}
