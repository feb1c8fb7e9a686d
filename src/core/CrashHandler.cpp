#include "core/CrashHandler.h"

#include "core/GLogStream.h"
#include "core/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

const int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Prepared by setupCrashHandler, read by the handler only. Fixed buffers: the
// handler may not allocate.
struct CrashState {
    int folderFd = -1;
    char programPath[4096] = {};
    char* argv[3] = {};
    char reportCrash[16] = "--report-crash";
    char version[32] = {};
};
CrashState crashState;
char alternateStack[64 * 1024];
// Taken by the first crashing thread: one report and one relaunch per crash.
std::atomic_flag crashInProgress = ATOMIC_FLAG_INIT;

// A small async-signal-safe text builder over a fixed buffer.
class Line
{
public:
    void add(const char* text)
    {
        while (*text && m_size < sizeof(m_buffer) - 1)
            m_buffer[m_size++] = *text++;
    }
    void add(unsigned long long value, int minDigits = 1)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value && count < 24);
        while (count < minDigits && count < 24)
            digits[count++] = '0';
        while (count && m_size < sizeof(m_buffer) - 1)
            m_buffer[m_size++] = digits[--count];
    }
    const char* text()
    {
        m_buffer[m_size] = '\0';
        return m_buffer;
    }
    bool writeTo(int fd) const
    {
        size_t done = 0;
        while (done < m_size) {
            const ssize_t n = write(fd, m_buffer + done, m_size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

private:
    char m_buffer[512];
    size_t m_size = 0;
};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// gmtime is not async-signal-safe: the civil date from the day count by the
// usual 400-year era arithmetic.
void addUtcTime(Line& line, time_t now)
{
    const long long seconds = now;
    long long days = seconds / 86400;
    const long long inDay = seconds % 86400;
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.add(static_cast<unsigned long long>(year), 4);
    line.add("-");
    line.add(static_cast<unsigned long long>(month), 2);
    line.add("-");
    line.add(static_cast<unsigned long long>(day), 2);
    line.add("T");
    line.add(static_cast<unsigned long long>(inDay / 3600), 2);
    line.add(":");
    line.add(static_cast<unsigned long long>(inDay / 60 % 60), 2);
    line.add(":");
    line.add(static_cast<unsigned long long>(inDay % 60), 2);
    line.add("Z");
}

bool writeReport(int signal, time_t now)
{
    Line name;
    name.add("crash-");
    name.add(static_cast<unsigned long long>(now));
    name.add("-");
    name.add(static_cast<unsigned long long>(getpid()));
    name.add(".dmp");
    // O_EXCL and O_NOFOLLOW: never write through a planted file or link.
    const int fd = openat(crashState.folderFd, name.text(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    Line header;
    header.add("Verbatrix crash report\nsignal: ");
    header.add(static_cast<unsigned long long>(signal));
    header.add(" (");
    header.add(signalName(signal));
    header.add(")\ntime: ");
    addUtcTime(header, now);
    header.add("\nversion: ");
    header.add(crashState.version);
    header.add("\npid: ");
    header.add(static_cast<unsigned long long>(getpid()));
    header.add("\nbacktrace:\n");
    const bool written = header.writeTo(fd);
    if (written) {
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
    }
    return close(fd) == 0 && written;
}

void relaunch()
{
    const pid_t child = _Fork();
    if (child != 0)
        return;
    // The crashed thread's mask is inherited through exec: let the new
    // process receive signals again.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(crashState.programPath, crashState.argv);
    _exit(127);
}

void crashHandler(int signal)
{
    const int savedErrno = errno;
    if (crashInProgress.test_and_set()) {
        // Another thread is writing the report; its re-raise ends us all.
        for (;;)
            pause();
    }
    if (crashState.folderFd >= 0 && crashState.argv[0] && writeReport(signal, time(nullptr)))
        relaunch();
    // SA_RESETHAND put the default action back: once this returns, the
    // pending signal (or the faulting instruction again) ends the process.
    errno = savedErrno;
    raise(signal);
}

} // namespace

int openPrivateCrashLogFolder(bool create)
{
    // The folder must be ours alone: in a shared temporary folder anybody
    // could have made it first, or made it a link to a folder of their own.
    const QByteArray path = QFile::encodeName(crashLogDirectory());
    if (create && mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        close(fd);
        return -1;
    }
    return fd;
}

QString crashLogDirectory()
{
    return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName().toLower()
        + QStringLiteral("-crashlogs");
}

void setupCrashHandler()
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    if (!program.isEmpty() && size_t(program.size()) < sizeof(crashState.programPath)) {
        std::memcpy(crashState.programPath, program.constData(), size_t(program.size()) + 1);
        crashState.argv[0] = crashState.programPath;
        crashState.argv[1] = crashState.reportCrash;
        crashState.argv[2] = nullptr;
    }
    std::strncpy(crashState.version, VERBATRIX_VERSION, sizeof(crashState.version) - 1);

    if (crashState.folderFd >= 0)
        close(crashState.folderFd);
    const QString folder = crashLogDirectory();
    crashState.folderFd = openPrivateCrashLogFolder(true);
    if (crashState.folderFd < 0) {
        G_LOG(GLogLevels::Warning) << "no private crash-log folder" << folder << "- crashes will not be reported";
    }

    // The first backtrace call loads the unwinder, which allocates; in the
    // handler that could deadlock.
    void* frame[1];
    backtrace(frame, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = crashHandler;
    // A second crash signal of this thread waits until the first is handled.
    sigemptyset(&action.sa_mask);
    for (int signal : crashSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int signal : crashSignals)
        sigaction(signal, &action, nullptr);
}
