// The user's CUPS defaults as page set-up keeps them: ~/.cups/lpoptions under
// a temporary HOME, never the user's own file nor the system's.
#include "platform/cups_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;

namespace {

// Each test points HOME at its own temporary folder, and TearDown puts the previous value back.
// The folder is removed when the fixture is destroyed.
class CupsDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toUtf8());
    }
    void TearDown() override { qputenv("HOME", oldHome_); }

    QString path() const { return home_.path() + QStringLiteral("/.cups/lpoptions"); }
    // Returns an empty string when the file is missing, so a missing file and an empty file read
    // the same.
    QString read() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Creates ~/.cups first. The ASSERT only leaves this helper, not the calling test.
    void write(const QString& text) const
    {
        QDir().mkpath(home_.path() + QStringLiteral("/.cups"));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir home_;
    QByteArray oldHome_;
};

// The options are given in this order, and a new Default line writes them in the same order.
const CupsOptions kA4Landscape{{QStringLiteral("media"), QStringLiteral("A4")},
                               {QStringLiteral("orientation-requested"), QStringLiteral("4")}};

// With no earlier file, the save creates one Default line. The file must grant neither read nor
// write to others.
TEST_F(CupsDefaults, AFirstSaveMakesTheFileWithThePrinterAsDefault)
{
    ASSERT_TRUE(saveCupsUserDefaults(QStringLiteral("Office"), kA4Landscape));
    EXPECT_EQ(read(), QStringLiteral("Default Office media=A4 orientation-requested=4\n"));
    EXPECT_EQ(QFile(path()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// The old Default entry for Home turns into a Dest entry. Office's own Dest line is merged: copies
// stays, media is replaced, and the new option is appended, then the line moves to the end as the
// only Default. The Office/draft instance, the comment, and the quoted or escaped values of Lab
// stay verbatim.
TEST_F(CupsDefaults, OtherEntriesAndOptionsStayAndOnlyOneDefaultIsLeft)
{
    write(QStringLiteral("# kept as written\n"
                         "Default Home sides=two-sided-long-edge\n"
                         "Dest Office/draft cpi=12\n"
                         "Dest Office copies=2 media=Letter\n"
                         "Dest Lab job-sheets=\"none none\" title=a\\ b\n"));
    ASSERT_TRUE(saveCupsUserDefaults(QStringLiteral("Office"), kA4Landscape));
    EXPECT_EQ(read(), QStringLiteral("# kept as written\n"
                                     "Dest Home sides=two-sided-long-edge\n"
                                     "Dest Office/draft cpi=12\n"
                                     "Dest Lab job-sheets=\"none none\" title=a\\ b\n"
                                     "Default Office copies=2 media=A4 orientation-requested=4\n"));
}

TEST_F(CupsDefaults, NamesThatAreNoPrinterAndUnwritableFoldersWriteNothing)
{
    // An empty name, a name with a space or a tab, and a path-like name are all refused with a
    // failure message, and no file is created.
    for (const char* name : {"", "two words", "../etc", "tab\there"}) {
        QString failure;
        EXPECT_FALSE(saveCupsUserDefaults(QString::fromUtf8(name), kA4Landscape, &failure)) << name;
        EXPECT_FALSE(failure.isEmpty()) << name;
    }
    EXPECT_FALSE(QFile::exists(path()));

    // ~/.cups is a file: the save fails and says so.
    QFile blocker(home_.path() + QStringLiteral("/.cups"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString failure;
    EXPECT_FALSE(saveCupsUserDefaults(QStringLiteral("Office"), kA4Landscape, &failure));
    EXPECT_FALSE(failure.isEmpty());
}

} // namespace
