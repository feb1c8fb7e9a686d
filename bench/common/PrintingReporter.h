#pragma once

// An error reporter for the benchmarks: errors and warnings go to stderr, so
// the figures on stdout stay clean, and errors are counted so a run that
// failed is not mistaken for a fast one.

#include "core/Error.h"
#include "model/IErrorReporter.h"

#include <cstdio>

class PrintingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override
    {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(error.toString()));
    }
    void reportWarning(const Error& warning) override
    {
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning.toString()));
    }
    void beginDeferring() override {}
    void endDeferring() override {}

    int errors = 0;
};
