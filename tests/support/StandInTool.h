#pragma once

// A stand-in for a desktop tool (xdg-mime, update-mime-database), first on
// PATH while it lives: a shell script that notes each start's pid, sleeps,
// then prints its answer. The destructor ends every start still running and
// puts PATH back.

#include "support/TestSupport.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <signal.h>

class StandInTool
{
public:
    StandInTool(const QString& name, double seconds, const QByteArray& answer = QByteArray())
    {
        m_savedPath = qgetenv("PATH");
        const QString script = m_dir.filePath(name);
        TestSupport::writeBytes(script, "#!/bin/sh\necho $$ >> '" + QFile::encodeName(log()) + "'\nsleep "
                                            + QByteArray::number(seconds) + "\necho '" + answer + "'\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_savedPath);
    }
    ~StandInTool()
    {
        for (const QString& pid : starts())
            ::kill(pid_t(pid.toInt()), SIGKILL);
        qputenv("PATH", m_savedPath);
    }
    StandInTool(const StandInTool&) = delete;
    StandInTool& operator=(const StandInTool&) = delete;

    // The pid of each start so far, in order.
    QStringList starts() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static bool running(const QString& pid) { return ::kill(pid_t(pid.toInt()), 0) == 0; }

private:
    QString log() const { return m_dir.filePath(QStringLiteral("starts.log")); }

    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};
