/*
 * Looks a link up among the registered texts and, failing that, checks its scheme before handing
 * it to QDesktopServices. The check names the permitted schemes, so an unknown one is refused by
 * default. contentLinkActivated does not consult the registered actions at all.
 */
#include "widgets/GLinkDispatcher.h"

#include "core/GLogStream.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

namespace {

bool isWebLink(const QUrl& url)
{
    // QUrl gives the scheme in lower case, so "HTTPS:" matches too; a link without a scheme
    // matches nothing.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

GLinkDispatcher::GLinkDispatcher(QObject* parent)
    : QObject(parent)
{
}

GLinkDispatcher::~GLinkDispatcher() = default;

void GLinkDispatcher::registerLink(const QString& link, QAction* action)
{
    // Only the pointer is kept: the action must live as long as its link can be activated.
    m_actions.insert(link, action);
}

void GLinkDispatcher::linkActivated(const QString& link)
{
    // A disabled action ignores the trigger; the link must not fall through
    // to the desktop then.
    if (QAction* action = m_actions.value(link)) {
        action->trigger();
        return;
    }
    const QUrl url(link, QUrl::TolerantMode);
    if (url.isValid() && (url.scheme() == QLatin1String("vx") || isWebLink(url))) {
        QDesktopServices::openUrl(url);
        return;
    }
    G_LOG(GLogLevels::Warning) << "refused link" << link;
}

void GLinkDispatcher::contentLinkActivated(const QString& link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (url.isValid() && isWebLink(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    G_LOG(GLogLevels::Warning) << "refused link" << link;
}
