#pragma once

// A stand-in for a desktop tool (xdg-mime, update-mime-database), first on
// PATH while it lives: a shell script that notes each start, sleeps, then
// prints its answer. The destructor ends every start still running and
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
        // Each start notes the shell's pid and its sleep's: the sleep holds
        // the output the test runner waits on, so both must go at the end.
        TestSupport::writeBytes(script, "#!/bin/sh\nsleep " + QByteArray::number(seconds) + " &\necho \"$$ $!\" >> '"
                                            + QFile::encodeName(log()) + "'\nwait $!\necho '" + answer + "'\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_savedPath);
    }
    ~StandInTool()
    {
        for (const QString& start : starts()) {
            for (const QString& pid : start.split(QLatin1Char(' ')))
                ::kill(pid_t(pid.toInt()), SIGKILL);
        }
        qputenv("PATH", m_savedPath);
    }
    StandInTool(const StandInTool&) = delete;
    StandInTool& operator=(const StandInTool&) = delete;

    // Each start so far, in order: the pid of the tool, then of its sleep.
    QStringList starts() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Whether the tool of that start is still running.
    static bool running(const QString& start)
    {
        return ::kill(pid_t(start.section(QLatin1Char(' '), 0, 0).toInt()), 0) == 0;
    }

private:
    QString log() const { return m_dir.filePath(QStringLiteral("starts.log")); }

    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};
