#pragma once

class Error;

// How core code hands errors and warnings to the main window without knowing
// it. Errors travel as the whole Error family, so a warning keeps its warning
// flag and a VerbaError its code and details. Implemented by the UI; GUI
// thread only. While deferring, reports are collected and shown together
// when deferring ends.
class IErrorReporter
{
public:
    virtual ~IErrorReporter() = default;

    virtual void reportError(const Error& error) = 0;
    virtual void reportWarning(const Error& warning) = 0;
    virtual void beginDeferring() = 0;
    virtual void endDeferring() = 0;
};
