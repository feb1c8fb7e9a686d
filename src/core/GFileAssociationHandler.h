#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

// Ties the program's document types to the desktop. This base does nothing;
// GFileAssociationHandlerXdg registers them for the current user. Owned by
// the application add-ons; GUI thread only.
class GFileAssociationHandler
{
public:
    // Bits of registerDocumentType's verbs.
    enum Verb { Open = 1, New = 2, Print = 4 };

    virtual ~GFileAssociationHandler();

    // typeId and extension (with its dot) name the type; iconFile is taken
    // from the resources' "icons/" folder when relative.
    virtual void registerDocumentType(const QString& typeId, const QString& description, const QString& extension,
                                      const QString& iconFile, int iconIndex, bool ddeEnabled, int verbs);
    virtual void registerCommand(const QString& verb, const QString& typeId, const QString& parameters,
                                 const QString& ddeCommand);
    // Native events of the process; true when handled.
    virtual bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result);
};

// The desktop's handler when desktopIntegration is set, else the base.
std::unique_ptr<GFileAssociationHandler> createFileAssociationHandler(bool desktopIntegration);
