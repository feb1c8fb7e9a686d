#pragma once

#include <qpa/qplatformtheme.h>

// Stands in for a platform theme while a file chooser runs, so the chooser
// never asks the desktop for per-file icons: file icons are standard pixmaps
// chosen by the kind of the entry. Native dialogs, theme hints and standard
// pixmaps are asked of the theme it replaced; every other question gets the
// defaults of QPlatformTheme.
//
// Made on the stack over a slot (the application's platform-theme pointer, or
// any other): it writes itself into the slot and puts the theme it found back
// when destroyed, also on the way out of an exception, so nested proxies
// unwind in order. The slot must outlive the proxy. GUI thread only.
class ProxyTheme : public QPlatformTheme
{
public:
    explicit ProxyTheme(QPlatformTheme*& slot);
    ~ProxyTheme() override;

    ProxyTheme(const ProxyTheme&) = delete;
    ProxyTheme& operator=(const ProxyTheme&) = delete;

    bool usePlatformNativeDialog(DialogType type) const override;
    QPlatformDialogHelper* createPlatformDialogHelper(DialogType type) const override;
    QVariant themeHint(ThemeHint hint) const override;
    QPixmap standardPixmap(StandardPixmap sp, const QSizeF& size) const override;
    // Drive roots, files, folders, links to nothing, in that order; 40 x 40.
    QIcon fileIcon(const QFileInfo& fileInfo, IconOptions options = {}) const override;

private:
    QPlatformTheme* m_previousTheme;
    QPlatformTheme** m_slot;
};
