#include "model/ProjectWriteFormat.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Registered three times: without VX_WRITE_PTF, and with it set to "0" and
// to an empty value. Each ctest run is a process of its own, so this is the
// first use of the default.
TEST(ProjectWriteFormat, DefaultFollowsThePresenceOfTheVariable)
{
    const bool present = qEnvironmentVariableIsSet("VX_WRITE_PTF");
    const int expected = int(present ? ProjectWriteFormat::Ptf : ProjectWriteFormat::Xml);
    LogCapture log;

    // Several threads make the first call at once; one computes.
    std::vector<int> seen(8, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = formatSlot().load(); });
    for (std::thread& thread : threads)
        thread.join();
    for (int value : seen)
        EXPECT_EQ(value, expected);

    // The environment is read once per process. The variable is put back
    // as it was: later tests of the process read it to know what to expect.
    const QByteArray value = qgetenv("VX_WRITE_PTF");
    if (present)
        qunsetenv("VX_WRITE_PTF");
    else
        qputenv("VX_WRITE_PTF", "1");
    EXPECT_EQ(int(defaultProjectWriteFormat()), expected);
    if (present)
        qputenv("VX_WRITE_PTF", value);
    else
        qunsetenv("VX_WRITE_PTF");

    const QString warning = QStringLiteral("ProjectWriteFormat: VX_WRITE_PTF is set (presence counts, any value "
                                           "\u2014 even \"0\" \u2014 unset it to write XML); writing PTF");
    const QString text = log.text();
    EXPECT_EQ(text.count(warning), present ? 1 : 0) << text.toStdString();
    if (present) {
        const QRegularExpression line(QStringLiteral("^WARN \\|[^|]*\\| ProjectWriteFormat +\\| ")
                                      + QRegularExpression::escape(warning),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
    }

    setDefaultProjectWriteFormat(ProjectWriteFormat::Ptf);
    EXPECT_EQ(defaultProjectWriteFormat(), ProjectWriteFormat::Ptf);
    setDefaultProjectWriteFormat(ProjectWriteFormat(expected));
}

TEST(ProjectWriteFormat, FormatVersionIsOnePointThree)
{
    EXPECT_EQ(projectFormatVersion, QVersionNumber(1, 3));
    EXPECT_EQ(projectFormatVersion.segmentCount(), 2);
    EXPECT_EQ(projectFormatVersion.toString(), QStringLiteral("1.3"));
}
