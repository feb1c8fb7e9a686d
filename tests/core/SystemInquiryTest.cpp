/*
 * Checks the system description in two layers: the shared arithmetic and defaults of the base
 * class, and the Linux answers read from files below a chosen root folder. A small fixed subclass
 * stands in for a platform so that the base behaviour shows without touching the machine. The
 * Linux tests point the inquiry at prepared folders or an empty temporary one, so results don't
 * depend on the host. The current inquiry is process-wide state, and the test that swaps it has to
 * put a Linux one back.
 */
#include "core/SystemInquiry.h"
#include "core/SystemInquiryLinux.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Overrides only the operating system and memory answers, leaving processor name, architecture and
// form factor to the base class, whose defaults are what the test wants to see.
class FixedInquiry : public SystemInquiry
{
public:
    QString osName() const override { return QStringLiteral("Windows"); }
    QString osType() const override { return QStringLiteral("Windows"); }
    QString osVersion() const override { return QStringLiteral("11"); }
    QString osMainVersion() const override { return QStringLiteral("11"); }
    int systemMemory() const override { return 8192; }
};

} // namespace

TEST(SystemInquiry, MemoryIsRoundedToWholeGigabytes)
{
    // Kilobytes are divided by 1048576, rounded to the nearest whole number and multiplied by
    // 1024. 1572864 is exactly 1.5 and gives 2048; one kilobyte less rounds down to 1024.
    struct Case {
        const char* name;
        qint64 kilobytes;
        int megabytes;
    } const cases[] = {
        {"exactly 16 GB", 16777216, 16384},
        {"7.9 GB", 8283136, 8192},
        {"half a gigabyte rounds up", 1572864, 2048},
        {"just under a half rounds down", 1572863, 1024},
        {"nothing", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemInquiry::roundedMemoryMegabytes(c.kilobytes), c.megabytes);
    }
}

TEST(SystemInquiry, WindowsBuildsFrom22000OnAreVersion11)
{
    // Version 11 takes all three parts: major 10, minor 0 and a build of at least 22000. Build
    // 22000 under 10.1 therefore stays "10", and older systems give their major number.
    struct Case {
        int major, minor, micro;
        const char* expected;
    } const cases[] = {
        {10, 0, 22000, "11"}, {10, 0, 22631, "11"}, {10, 0, 19045, "10"},
        {10, 1, 22000, "10"}, {6, 1, 7601, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << '.' << c.minor << '.' << c.micro);
        EXPECT_EQ(SystemInquiry::windowsMainVersion(c.major, c.minor, c.micro), QString::fromUtf8(c.expected));
    }
}

TEST(SystemInquiry, BaseAnswersAndDescription)
{
    const FixedInquiry inquiry;
    // The description joins name and version with a space.
    EXPECT_EQ(inquiry.osDescription(), QStringLiteral("Windows 11"));
    EXPECT_EQ(inquiry.cpuName(), QString());
    EXPECT_EQ(inquiry.formFactor(), QStringLiteral("unknown"));
    // Starts as true so that the false below can only come from the call.
    bool flag = true;
    EXPECT_EQ(inquiry.cpuArchitecture(&flag), QStringLiteral("intel"));
    EXPECT_FALSE(flag);
    // The flag pointer is optional, and leaving it out gives the same answer.
    EXPECT_EQ(inquiry.cpuArchitecture(), QStringLiteral("intel"));
}

TEST(SystemInquiry, InstanceIsTheLinuxOneUntilReplaced)
{
    // typeid on the dereferenced pointer yields the object's dynamic type, so this tells the Linux
    // class from any other inquiry.
    EXPECT_EQ(typeid(*SystemInquiry::instance()), typeid(SystemInquiryLinux));
    EXPECT_EQ(SystemInquiry::instance()->osType(), QStringLiteral("Linux"));
    SystemInquiry::setInstance(new FixedInquiry);
    EXPECT_EQ(SystemInquiry::instance()->osDescription(), QStringLiteral("Windows 11"));
    // The instance outlives this test, so without this line later tests in the process would be
    // told they run on Windows.
    SystemInquiry::setInstance(new SystemInquiryLinux);
}

TEST(SystemInquiryLinux, AnswersFromTheSystemFiles)
{
    // Each row names a prepared root folder and the answers expected from its files. The main
    // version is the part before the first dot, as in 22 for 22.04, and a processor name that
    // can't be found is an empty string.
    struct Case {
        const char* root;
        const char* osName;
        const char* osVersion;
        const char* osMainVersion;
        int memory;
        const char* cpuName;
        const char* formFactor;
    } const cases[] = {
        {"sysroot-laptop", "Debian GNU/Linux", "12", "12", 16384, "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz", "laptop"},
        {"sysroot-desktop", "Ubuntu", "22.04", "22", 8192, "", "desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const SystemInquiryLinux inquiry(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(c.root)));
        EXPECT_EQ(inquiry.osName(), QString::fromUtf8(c.osName));
        EXPECT_EQ(inquiry.osType(), QStringLiteral("Linux"));
        EXPECT_EQ(inquiry.osVersion(), QString::fromUtf8(c.osVersion));
        EXPECT_EQ(inquiry.osMainVersion(), QString::fromUtf8(c.osMainVersion));
        EXPECT_EQ(inquiry.systemMemory(), c.memory);
        EXPECT_EQ(inquiry.cpuName(), QString::fromUtf8(c.cpuName));
        EXPECT_EQ(inquiry.formFactor(), QString::fromUtf8(c.formFactor));
        EXPECT_EQ(inquiry.osDescription(), QStringLiteral("%1 %2").arg(QString::fromUtf8(c.osName), QString::fromUtf8(c.osVersion)));
    }
}

TEST(SystemInquiryLinux, MissingFilesGiveFallbacks)
{
    QTemporaryDir root;
    const SystemInquiryLinux inquiry(root.path());
    // Without a release file the name and version fall back to some text; only its presence is
    // checked, not its wording.
    EXPECT_FALSE(inquiry.osName().isEmpty());
    EXPECT_FALSE(inquiry.osVersion().isEmpty());
    EXPECT_EQ(inquiry.systemMemory(), 0);
    EXPECT_EQ(inquiry.cpuName(), QString());
    EXPECT_EQ(inquiry.formFactor(), QStringLiteral("unknown"));

    // A readable supply folder without a battery is a desktop.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sys/class/power_supply")));
    // The same object answered "unknown" a moment ago, so the form factor is looked up at each
    // call and not kept from an earlier one.
    EXPECT_EQ(inquiry.formFactor(), QStringLiteral("desktop"));
}

TEST(SystemInquiryLinux, OsReleaseFieldsFollowTheShellQuoting)
{
    // The lines probe the parser: a commented NAME before the real one, a PRETTY_NAME that merely
    // ends in NAME, escaped quotes inside double quotes, single quotes, and a key with blanks
    // around it, which doesn't count as an assignment.
    const QByteArray text = "# NAME=Commented\n"
                            "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"\n"
                            "ID='single'\n"
                            "  VERSION_ID = 3\n"
                            "NAME=plain\n"
                            "EMPTY=\n";
    struct Case {
        const char* field;
        const char* expected;
    } const cases[] = {
        {"NAME", "plain"}, {"PRETTY_NAME", "Say \"hi\" \\ there"}, {"ID", "single"},
        {"EMPTY", ""},     {"MISSING", ""},                         {"VERSION_ID", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // An empty value and a missing field both compare equal to the empty string here.
        EXPECT_EQ(SystemInquiryLinux::osReleaseField(text, QString::fromUtf8(c.field)), QString::fromUtf8(c.expected));
    }
}
