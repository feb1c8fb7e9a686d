#include "ui/mainwindow/ErrorReporter.h"

#include "core/GLogStream.h"

ErrorReporter::ErrorReporter(QWidget* parent)
    : m_dialog(parent)
{
}

ErrorReporter::~ErrorReporter() = default;

void ErrorReporter::report(const Error& error)
{
    m_dialog.addError(error);
    if (m_depth == 0)
        m_dialog.showMessages();
}

void ErrorReporter::reportError(const Error& error)
{
    report(error);
}

void ErrorReporter::reportWarning(const Error& warning)
{
    report(warning);
}

void ErrorReporter::beginDeferring()
{
    ++m_depth;
}

void ErrorReporter::endDeferring()
{
    // An unmatched end would leave the depth below zero and swallow every
    // later report; stay in immediate mode instead.
    if (m_depth == 0) {
        G_LOG(GLogLevels::Warning) << "endDeferring without beginDeferring ignored";
        return;
    }
    if (--m_depth == 0)
        m_dialog.showMessages();
}
