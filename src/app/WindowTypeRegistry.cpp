/*
 * Keeps the list of document types and answers from it which window class opens a file and which
 * types the file dialogs offer. Registration order matters: the first type is the default, and the
 * first matching extension wins. Types are allocated once and never freed, so the pointers handed
 * out stay valid.
 */
#include "app/WindowTypeRegistry.h"

#include "app/GMainWindow.h"
#include "core/GApplicationAddons.h"
#include "core/GFileAssociationHandler.h"
#include "widgets/FileTypeFilter.h"

GMainWindow* WindowType::createWindow() const
{
    // newInstance gives null when the class has no invokable constructor without arguments. An
    // object that is no GMainWindow is deleted here, since the caller gets only null and could not
    // free it.
    QObject* object = metaObject.newInstance();
    auto* window = qobject_cast<GMainWindow*>(object);
    if (!window)
        delete object;
    return window;
}

QString WindowType::className() const
{
    return QString::fromLatin1(metaObject.className());
}

WindowTypeRegistry* WindowTypeRegistry::instance()
{
    // Types live until the process ends; windows may still point at them
    // while static objects are destroyed.
    static WindowTypeRegistry* registry = new WindowTypeRegistry;
    return registry;
}

void WindowTypeRegistry::registerType(const QString& typeId, const QString& description, const QString& extension,
                                      const QString& iconFile, bool showInOpenDialog, bool registerFileAssociation,
                                      bool showInSaveDialog, const QMetaObject& metaObject)
{
    // The flags change places here: registerFileAssociation stands between the two dialog flags in
    // the parameters but is not stored in the type.
    auto* type = new WindowType{typeId, description, extension, iconFile, showInOpenDialog, showInSaveDialog,
                                metaObject};
    m_types.append(type);
    if (!registerFileAssociation)
        return;
    // Without application add-ons the desktop registration is skipped, but the type is already in
    // the list and works inside the program.
    if (GApplicationAddons* addons = applicationAddons())
        addons->fileAssociationHandler()->registerDocumentType(typeId, description, extension, iconFile, 0, true,
                                                               GFileAssociationHandler::Open);
}

const WindowType* WindowTypeRegistry::typeForFile(const QString& path) const
{
    // Compares only the end of the path, without touching the file: "/tmp/Essay.VERBA" matches
    // ".verba". An empty extension would match every path.
    const QString upper = path.toUpper();
    for (const WindowType* type : m_types) {
        if (upper.endsWith(type->extension.toUpper()))
            return type;
    }
    return nullptr;
}

const WindowType* WindowTypeRegistry::defaultType() const
{
    return m_types.isEmpty() ? nullptr : m_types.first();
}

FileTypeFilter WindowTypeRegistry::openFilters() const
{
    FileTypeFilter filter;
    for (const WindowType* type : m_types) {
        if (type->showInOpenDialog)
            filter.add(type->extension, type->description);
    }
    return filter;
}

FileTypeFilter WindowTypeRegistry::saveFilters(const GMainWindow* window) const
{
    FileTypeFilter filter;
    // The window's own, most derived class must match exactly; a subclass of a registered class
    // gets no filters. Names are compared because each type holds a copy of the meta-object, whose
    // address differs from the window's.
    const QString className = QString::fromLatin1(window->metaObject()->className());
    for (const WindowType* type : m_types) {
        if (type->showInSaveDialog && type->className() == className)
            filter.add(type->extension, type->description);
    }
    return filter;
}
