#pragma once

#include <atomic>

// The log's levels and its global level mask: all that a log statement needs
// before it renders anything, without the log server's class. GLogServer
// derives from it, so GLogServer::Warning and GLogServer::setLevelMask are the
// same names.
class GLogLevels
{
public:
    enum Level {
        Debug = 1,
        Warning = 2,
        Critical = 4,
        Fatal = 8,
        Function = 16,
        Info = 32,
    };

    static constexpr int AllLevels = 2147483647;

    static int levelMask() { return s_levelMask.load(std::memory_order_relaxed); }
    static void setLevelMask(int mask) { s_levelMask.store(mask, std::memory_order_relaxed); }

    // The cheap test a log statement makes before anything else.
    static bool levelPasses(int level) { return level == Fatal || (levelMask() & level) != 0; }

private:
    static std::atomic<int> s_levelMask;
};
