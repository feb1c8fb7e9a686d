#pragma once

#include "model/IErrorReporter.h"

// Takes every report and keeps none, for tests that look elsewhere.
class SilentReporter : public IErrorReporter
{
public:
    void reportError(const Error&) override {}
    void reportWarning(const Error&) override {}
    void beginDeferring() override {}
    void endDeferring() override {}
};
