#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Watches a test's process while a network transfer runs: a 50 ms timer that
// measures the longest wait for its next turn (a window whose event loop is
// blocked stops turning), and the peak resident memory, read from
// /proc/self/status. The peak is the process's VmHWM after it was reset at
// construction (where the kernel allows that), else the largest VmRSS seen
// at a turn. In the sanitizer build the process keeps freed memory aside and
// pads every block, so its resident size says little: the peak there is the
// largest live heap seen at a turn. Test code only; GUI thread; Linux.
class EventLoopWatch : public QObject
{
public:
    EventLoopWatch()
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        m_hwmReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
        m_peakRssKb = statusKb("VmRSS:");
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longestGapMs = std::max(m_longestGapMs, m_sinceTurn.restart());
            m_peakRssKb = std::max(m_peakRssKb, statusKb("VmRSS:"));
#if defined(__SANITIZE_ADDRESS__)
            m_peakHeapBytes = std::max(m_peakHeapBytes, qint64(__sanitizer_get_current_allocated_bytes()));
#endif
        });
        m_timer.start(50);
        m_sinceTurn.start();
    }

    // Peak resident memory since construction, in MiB.
    qint64 peakMiB() const
    {
#if defined(__SANITIZE_ADDRESS__)
        return std::max(m_peakHeapBytes, qint64(__sanitizer_get_current_allocated_bytes())) / (1024 * 1024);
#endif
        const qint64 rss = std::max(m_peakRssKb, statusKb("VmRSS:"));
        return (m_hwmReset ? std::max(rss, statusKb("VmHWM:")) : rss) / 1024;
    }
    // The longest time the timer waited for a turn, up to now, in ms.
    qint64 longestGapMs() const { return std::max(m_longestGapMs, m_sinceTurn.elapsed()); }

private:
    static qint64 statusKb(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray name(field);
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTurn;
    qint64 m_longestGapMs = 0;
    qint64 m_peakRssKb = 0;
    bool m_hwmReset = false;
    qint64 m_peakHeapBytes = 0;
};
