#pragma once

#include <QApplication>

#include <memory>

class GMainWindow;
class IExporterNameSource;

// The framework's application object: the Qt application of the process.
// Exactly one exists; main creates it on the stack.
class GApplication : public QApplication
{
    Q_OBJECT

public:
    // The names are plain 8-bit texts; the organisation decides where the
    // settings store lives. Installs the UI translations and lets web
    // addresses ask the active document window for its exporter.
    GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName);
    ~GApplication() override;

    // The active window when it is a document window, else null.
    static GMainWindow* activeMainWindow();

signals:
    // The application's palette changed (a new palette was set, or the
    // desktop's changed); emitted before Qt's own handling of the change.
    void paletteChanged();

protected:
    bool event(QEvent* event) override;

private:
    std::unique_ptr<IExporterNameSource> m_exporterNameSource;
};
