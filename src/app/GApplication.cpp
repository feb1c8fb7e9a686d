#include "app/GApplication.h"

#include "app/GMainWindow.h"
#include "app/IExporterNameSource.h"
#include "app/UiLanguage.h"
#include "app/Version.h"

#include <QEvent>

namespace {

class ActiveWindowExporterName : public IExporterNameSource
{
public:
    QString activeExporterName() const override
    {
        const GMainWindow* window = GApplication::activeMainWindow();
        return window ? window->exporterName() : QString();
    }
};

} // namespace

GApplication::GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName)
    : QApplication(argc, argv)
    , m_exporterNameSource(std::make_unique<ActiveWindowExporterName>())
{
    const QString name = QString::fromUtf8(applicationName);
    setApplicationName(name);
    setApplicationVersion(QStringLiteral(VERBATRIX_VERSION));
    setApplicationDisplayName(name);
    setOrganizationName(QString::fromUtf8(organizationName));
    UiLanguage::instance()->install(this);
    IExporterNameSource::install(m_exporterNameSource.get());
}

GApplication::~GApplication()
{
    if (IExporterNameSource::installed() == m_exporterNameSource.get())
        IExporterNameSource::install(nullptr);
}

GMainWindow* GApplication::activeMainWindow()
{
    return qobject_cast<GMainWindow*>(QApplication::activeWindow());
}

bool GApplication::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        emit paletteChanged();
    return QApplication::event(event);
}
