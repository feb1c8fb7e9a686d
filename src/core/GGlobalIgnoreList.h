#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The process-wide record of dismissed notices and warnings, by id (exact,
// case-sensitive). An id is ignored for good (the setting "ignoredWarnings",
// read afresh on every query, so it survives restarts) or put off ("Remind me
// later": in memory, forgotten 24 hours after the latest new put-off id or
// when the program ends). Every change emits ignoredWarningsChanged
// synchronously; listeners choose their connection type. GUI thread only.
class GGlobalIgnoreList : public QObject
{
    Q_OBJECT

public:
    // Created on the first call; lives until the program exits.
    static GGlobalIgnoreList* instance();

    bool isIgnored(const QString& id) const;
    // The persistent list as stored, in the order ids were ignored.
    QStringList globallyIgnored() const;
    void ignoreGlobally(const QString& id);
    // A second call for an id already put off neither restarts the period nor
    // emits.
    void remindLater(const QString& id);
    // Takes the id back from both lists.
    void unignore(const QString& id);
    // Forgets every dismissal; always emits.
    void resetAll();

    QStringList remindLaterIds() const { return m_remindLaterIds; }
    bool isResetTimerActive() const { return m_resetTimer.isActive(); }

signals:
    void ignoredWarningsChanged();

public slots:
    // End of the 24-hour period: every put-off id comes back at once.
    void onResetTimerTimeout();

private:
    GGlobalIgnoreList();
    ~GGlobalIgnoreList() override;

    QStringList m_remindLaterIds;
    QTimer m_resetTimer;
};
