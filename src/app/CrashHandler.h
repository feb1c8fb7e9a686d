#pragma once

#include <QString>

// The crash-log folder: QDir::tempPath(), "/", the application name in lower
// case, "-crashlogs". The crash-log collector reads the reports from there.
QString crashLogDirectory();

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
