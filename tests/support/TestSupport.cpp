/*
 * Builds paths below the checkout and the build folder, reads, writes and copies files, and runs
 * msgfmt on a catalog. File errors are reported through GoogleTest and not returned, so these
 * helpers need a running test. msgfmtErrors() instead hands back a text for the caller to judge.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace TestSupport {

QString sourcePath(const QString& relative)
{
    return QDir(sourceDirectory()).absoluteFilePath(relative);
}

QString buildPath(const QString& relative)
{
    return QDir(buildDirectory()).absoluteFilePath(relative);
}

QString dataPath(const char* dataDir, const QString& name)
{
    return QDir(sourcePath(QString::fromUtf8(dataDir))).absoluteFilePath(name);
}

// ASSERT leaves only this function: after a failed write the calling test goes on unless it checks
// for the failure itself.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void copyDirectory(const QString& source, const QString& target)
{
    const QDir from(source);
    ASSERT_TRUE(from.exists()) << source.toStdString();
    ASSERT_TRUE(QDir().mkpath(target));
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = QDir(target).filePath(from.relativeFilePath(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        // QFile::copy never overwrites, so a file already present in the target fails the test.
        ASSERT_TRUE(QFile::copy(file, copy)) << file.toStdString();
    }
}

QString msgfmtErrors(const QString& path)
{
    QProcess msgfmt;
    msgfmt.setProcessChannelMode(QProcess::MergedChannels);
    msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    // False both when msgfmt cannot be started and when it takes longer than 60 seconds. The text
    // is not empty, so neither passes for an accepted catalog.
    if (!msgfmt.waitForFinished(60000))
        return QStringLiteral("msgfmt did not run");
    return msgfmt.exitCode() == 0 ? QString() : QString::fromUtf8(msgfmt.readAll());
}

} // namespace TestSupport
