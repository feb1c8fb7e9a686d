#include "ui/mainwindow/ErrorReporter.h"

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
    if (m_depth > 0 && --m_depth == 0 && m_dialog.hasMessages())
        m_dialog.showMessages();
}
