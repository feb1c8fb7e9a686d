#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace TestSupport
