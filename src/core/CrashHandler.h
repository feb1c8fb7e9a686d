#pragma once

#include <QString>
#include <QtGlobal>

// The crash-log folder: QDir::tempPath(), "/", the application name in lower
// case, "-crashlogs". The crash-log collector reads the reports from there.
QString crashLogDirectory();

// The largest report the collector takes. A report holds a short header and
// at most 64 backtrace lines, far below it; anything longer was not written
// by the handler.
constexpr qint64 maxCrashLogSize = 1024 * 1024;

// A read-only descriptor (close-on-exec) of the crash-log folder when it is
// a private folder of this user: not a symbolic link, owned by the effective
// user, neither group- nor other-writable. With create a missing folder is
// made with mode 0700 first. -1 when there is no such folder. The handler
// writes only there and the collector reads only there.
int openPrivateCrashLogFolder(bool create);

// Installs the handler of the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT). Call once, on the GUI thread, after the application object has
// its name. Everything the handler needs is prepared here: it makes only
// async-signal-safe calls. After a crash it writes one text report
// "crash-<seconds>-<pid>.dmp" (signal, UTC time, program version, backtrace)
// into the crash-log folder, starts the program file again with the single
// argument "--report-crash", and lets the signal end the process as it
// would have without the handler. When the folder cannot be made (or is not
// a private folder of this user) the handler is installed all the same, but
// a crash writes nothing and starts nothing.
void setupCrashHandler();
