#pragma once

#include <QString>

// What web addresses need of the window system: the exporter (framework name)
// of the active document window. The application object installs the
// implementation, so core code never touches a widget; tests install their own.
// GUI thread only.
class IExporterNameSource
{
public:
    virtual ~IExporterNameSource() = default;

    // Empty when no document window is active or it names no exporter.
    virtual QString activeExporterName() const = 0;

    // Not owned. Null until installed; whoever installs it uninstalls it
    // (installs null) before the source goes away.
    static IExporterNameSource* installed() { return slot(); }
    static void install(IExporterNameSource* source) { slot() = source; }

private:
    static IExporterNameSource*& slot()
    {
        static IExporterNameSource* source = nullptr;
        return source;
    }
};
