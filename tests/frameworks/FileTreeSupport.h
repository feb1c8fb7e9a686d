#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

// A folder tree in a temporary folder. The test owns the tree and all paths
// are absolute.
class FileTree
{
public:
    FileTree() = default;

    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? root() : root() + QLatin1Char('/') + relative;
    }
    QString root() const { return QDir(m_dir.path()).canonicalPath(); }

    // Empty files at the given relative paths; a trailing "/" makes a folder.
    void add(std::initializer_list<const char*> relativePaths)
    {
        for (const char* relative : relativePaths)
            add(QString::fromUtf8(relative), QByteArray());
    }
    void add(const QString& relative, const QByteArray& content)
    {
        if (relative.endsWith(QLatin1Char('/')))
            QDir().mkpath(path(relative));
        else
            TestSupport::writeBytes(path(relative), content);
    }

    QStringList paths(std::initializer_list<const char*> relativePaths) const
    {
        QStringList result;
        for (const char* relative : relativePaths)
            result << path(QString::fromUtf8(relative));
        return result;
    }

private:
    QTemporaryDir m_dir;
};

// Points $HOME, and with it QDir::homePath(), at a folder for its lifetime.
class HomeOverride
{
public:
    explicit HomeOverride(const QString& home)
        : m_hadHome(qEnvironmentVariableIsSet("HOME"))
        , m_savedHome(qgetenv("HOME"))
    {
        qputenv("HOME", home.toLocal8Bit());
    }
    ~HomeOverride()
    {
        if (m_hadHome)
            qputenv("HOME", m_savedHome);
        else
            qunsetenv("HOME");
    }
    HomeOverride(const HomeOverride&) = delete;
    HomeOverride& operator=(const HomeOverride&) = delete;

private:
    bool m_hadHome;
    QByteArray m_savedHome;
};
