#pragma once

#include "core/GLogLevels.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>

// The process-wide log. Lines are filtered by a global level mask and by level
// masks per category, and written to standard error and to the file named by
// FNW_LOG_FILE. A FATAL line aborts the process after it has been written.
//
// Thread safety: isEnabled, setLevel, categoryLevel and knownCategories take the
// lock; write takes none and emits each line with single calls per output.
// setCategoryWidth and addIgnoredMessage are meant for start-up, before other
// threads log.
class GLogServer : public QObject, public GLogLevels
{
    Q_OBJECT

public:
    // Created on first use; null once the static has been destroyed at exit.
    static GLogServer* instance();

    // Turns a function signature into "Class::method"; other texts pass unchanged.
    static QString categoryFromSignature(const QString& source);

    static QString levelName(int level);

    bool isEnabled(const QString& categorySource, int level);
    void write(const QString& categorySource, int level, const QString& text);

    void setLevel(const QString& category, int mask);
    int categoryLevel(const QString& category);
    QStringList knownCategories();

    void setCategoryWidth(int width) { m_categoryWidth = width; }
    int categoryWidth() const { return m_categoryWidth; }
    void addIgnoredMessage(const QString& text);
    void setLogFile(const QString& path);

    ~GLogServer() override;

private:
    GLogServer();
    void openLogFile(const QString& path);
    void closeLogFile();

    QHash<QString, int> m_categoryLevels;
    QMutex m_lock;
    int m_categoryWidth = 32;
    QSet<QString> m_knownCategories;
    QSet<QString> m_ignoredMessages;
    std::FILE* m_logFile = nullptr;
    QElapsedTimer m_clock;

};

// Installed with qInstallMessageHandler: routes Qt's messages into the log.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
