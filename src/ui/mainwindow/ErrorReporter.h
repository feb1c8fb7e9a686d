#pragma once

#include "model/IErrorReporter.h"
#include "services/help/ErrorDialog.h"

// Shows what the project controller reports in one dialog: at once, or,
// between beginDeferring and endDeferring (a load), all together at the end.
// Deferral nests; an endDeferring without its begin is logged and ignored.
// The dialog's Qt parent is the widget given here, which must outlive the
// reporter (the main window deletes it before its children). GUI thread only.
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
