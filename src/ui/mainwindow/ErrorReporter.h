#pragma once

#include "ui/mainwindow/ErrorDialog.h"
#include "ui/mainwindow/IErrorReporter.h"

// Shows what the project controller reports in one dialog: at once, or,
// between beginDeferring and endDeferring (a load), all together at the end.
class ErrorReporter : public IErrorReporter
{
public:
    explicit ErrorReporter(QWidget* parent);
    ~ErrorReporter() override;

    void reportError(const Error& error) override;
    void reportWarning(const Error& warning) override;
    void beginDeferring() override;
    void endDeferring() override;

    ErrorDialog* dialog() { return &m_dialog; }

private:
    void report(const Error& error);

    int m_depth = 0;
    ErrorDialog m_dialog;
};
