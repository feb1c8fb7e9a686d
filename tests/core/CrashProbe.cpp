// A program that crashes with the crash handler installed, for the crash
// handler test. Started again with "--report-crash", it prints its arguments
// and ends.
#include "core/CrashHandler.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

// In a sanitizer build the sanitizer's own handler would take the signal
// before the crash handler under test; the hook is ignored otherwise.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:handle_abort=0";
}

// The sanitizer would stop the program at the store, before the signal the
// crash handler is there for.
__attribute__((no_sanitize("undefined"))) static void crash()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--report-crash") == 0) {
        std::printf("relaunched:");
        for (int i = 0; i < argc; ++i)
            std::printf(" [%s]", argv[i]);
        std::printf("\n");
        return 1;
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication app(argc, argv);
    // Capitals, so the test sees the folder name in lower case.
    QCoreApplication::setApplicationName(QStringLiteral("CrashProbe"));
    setupCrashHandler();
    std::fflush(stdout);
    crash();
    return 0;
}
