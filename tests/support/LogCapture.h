#pragma once

#include "core/GLogServer.h"

#include <QFile>
#include <QTemporaryDir>

// Points the log at a temporary file for the lifetime of the capture and
// restores the global mask afterwards.
class LogCapture
{
public:
    LogCapture()
        : m_path(m_dir.filePath(QStringLiteral("log.txt")))
        , m_savedMask(GLogServer::levelMask())
    {
        GLogServer::instance()->setLogFile(m_path);
    }
    ~LogCapture()
    {
        GLogServer::instance()->setLogFile(QString());
        GLogServer::setLevelMask(m_savedMask);
    }

    QString text() const
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_savedMask;
};
