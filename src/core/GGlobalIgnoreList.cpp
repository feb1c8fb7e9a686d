/*
 * Keeps dismissed ids in two places: a string list in GSettings and an in-memory list that a
 * single-shot timer clears. isIgnored answers from both. ignoreGlobally and unignore read the
 * stored list, edit that copy and write it back. The signal is emitted last in each change, so a
 * listener that queries at once sees the new state.
 */
#include "core/GGlobalIgnoreList.h"

#include "core/GSettings.h"

namespace {

const QString kIgnoredWarnings = QStringLiteral("ignoredWarnings");
constexpr int kRemindLaterMs = 24 * 60 * 60 * 1000;

QStringList storedList()
{
    // A single stored string reads as a list of one.
    return GSettings().value(kIgnoredWarnings, QStringList()).toStringList();
}

void store(const QStringList& ids)
{
    GSettings().setValue(kIgnoredWarnings, ids);
}

} // namespace

GGlobalIgnoreList* GGlobalIgnoreList::instance()
{
    // Never deleted: listeners may still be connected while static objects go.
    static GGlobalIgnoreList* const list = new GGlobalIgnoreList;
    return list;
}

GGlobalIgnoreList::GGlobalIgnoreList()
{
    m_resetTimer.setSingleShot(true);
    m_resetTimer.setInterval(kRemindLaterMs);
    connect(&m_resetTimer, &QTimer::timeout, this, &GGlobalIgnoreList::onResetTimerTimeout);
}

GGlobalIgnoreList::~GGlobalIgnoreList() = default;

bool GGlobalIgnoreList::isIgnored(const QString& id) const
{
    return m_remindLaterIds.contains(id) || storedList().contains(id);
}

QStringList GGlobalIgnoreList::globallyIgnored() const
{
    return storedList();
}

void GGlobalIgnoreList::ignoreGlobally(const QString& id)
{
    QStringList ids = storedList();
    if (ids.contains(id))
        return;
    ids.append(id);
    store(ids);
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::remindLater(const QString& id)
{
    if (m_remindLaterIds.contains(id))
        return;
    m_remindLaterIds.append(id);
    // Starting a running timer begins the 24 hours anew for the whole list: an id put off 23 hours
    // earlier now waits 47 in all.
    m_resetTimer.start();
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::onResetTimerTimeout()
{
    // resetAll and unignore leave the timer running, so it can fire with nothing left to bring
    // back.
    if (m_remindLaterIds.isEmpty())
        return;
    m_remindLaterIds.clear();
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::unignore(const QString& id)
{
    // Both removals run before the test, because an id can be in both lists.
    const qsizetype later = m_remindLaterIds.removeAll(id);
    QStringList ids = storedList();
    const qsizetype stored = ids.removeAll(id);
    if (later == 0 && stored == 0)
        return;
    store(ids);
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::resetAll()
{
    m_remindLaterIds.clear();
    GSettings().remove(kIgnoredWarnings);
    emit ignoredWarningsChanged();
}
