#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

class FileTypeFilter;
class GMainWindow;

// One registered document type: what the desktop and the file dialogs call
// it, and the GMainWindow subclass that shows it.
class WindowType
{
public:
    QString typeId;
    QString description;
    // With its leading dot: ".verba".
    QString extension;
    QString iconFile;
    bool showInOpenDialog = true;
    bool showInSaveDialog = true;
    // The class needs a Q_INVOKABLE constructor without arguments.
    QMetaObject metaObject;

    // A new hidden window without parent, or null when the class cannot be
    // made that way or is no GMainWindow. The caller owns it.
    GMainWindow* createWindow() const;
    QString className() const;
};

// The process-wide list of document types, in registration order. Types are
// never removed. GUI thread only.
class WindowTypeRegistry
{
public:
    static WindowTypeRegistry* instance();

    // With registerFileAssociation set, the application's file-association
    // handler registers the type with the desktop (open verb only).
    void registerType(const QString& typeId, const QString& description, const QString& extension,
                      const QString& iconFile, bool showInOpenDialog, bool registerFileAssociation,
                      bool showInSaveDialog, const QMetaObject& metaObject);

    // The first type whose extension ends the path, letter case ignored.
    const WindowType* typeForFile(const QString& path) const;
    // The first registered type, or null.
    const WindowType* defaultType() const;

    FileTypeFilter openFilters() const;
    // The types shown in save dialogs whose class is the window's.
    FileTypeFilter saveFilters(const GMainWindow* window) const;

    const QList<const WindowType*>& types() const { return m_types; }

private:
    WindowTypeRegistry() = default;

    QList<const WindowType*> m_types;
};
