/*
 * Forwards a few theme questions to the theme found in a slot and answers file icons itself from
 * standard pixmaps. Construction takes over the slot and destruction restores it; in between, each
 * forwarded call checks whether there was a theme at all.
 */
#include "widgets/ProxyTheme.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QVariant>

ProxyTheme::ProxyTheme(QPlatformTheme*& slot)
    : m_previousTheme(slot)
    , m_slot(&slot)
{
    // The initialisers have already saved the old theme; overwriting the slot before that would
    // make the proxy forward to itself.
    slot = this;
}

ProxyTheme::~ProxyTheme()
{
    *m_slot = m_previousTheme;
}

// Without a theme to forward to, the base class answers as Qt would for a
// platform that has none.
bool ProxyTheme::usePlatformNativeDialog(DialogType type) const
{
    return m_previousTheme ? m_previousTheme->usePlatformNativeDialog(type)
                           : QPlatformTheme::usePlatformNativeDialog(type);
}

QPlatformDialogHelper* ProxyTheme::createPlatformDialogHelper(DialogType type) const
{
    return m_previousTheme ? m_previousTheme->createPlatformDialogHelper(type)
                           : QPlatformTheme::createPlatformDialogHelper(type);
}

QVariant ProxyTheme::themeHint(ThemeHint hint) const
{
    return m_previousTheme ? m_previousTheme->themeHint(hint) : QPlatformTheme::themeHint(hint);
}

QPixmap ProxyTheme::standardPixmap(StandardPixmap sp, const QSizeF& size) const
{
    return m_previousTheme ? m_previousTheme->standardPixmap(sp, size) : QPlatformTheme::standardPixmap(sp, size);
}

QIcon ProxyTheme::fileIcon(const QFileInfo& fileInfo, IconOptions) const
{
    StandardPixmap kind = FileIcon;
    // A root is also a directory, so it is tested first. isFile and isDir follow links, which
    // leaves only broken links for the last test.
    if (fileInfo.isRoot())
        kind = DriveHDIcon;
    else if (fileInfo.isFile())
        kind = FileIcon;
    else if (fileInfo.isDir())
        kind = DirIcon;
    else if (fileInfo.isSymLink())
        kind = FileLinkIcon;
    return QIcon(standardPixmap(kind, QSizeF(40, 40)));
}
