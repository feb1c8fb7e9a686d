/*
 * Supplies the handler that accepts registrations without acting on them and leaves native events
 * unhandled, and chooses between it and the Xdg handler, whose construction also tries to open the
 * channel for open requests.
 */
#include "core/GFileAssociationHandler.h"

#include "core/GFileAssociationHandlerXdg.h"

GFileAssociationHandler::~GFileAssociationHandler() = default;

void GFileAssociationHandler::registerDocumentType(const QString&, const QString&, const QString&, const QString&, int,
                                                   bool, int)
{
}

void GFileAssociationHandler::registerCommand(const QString&, const QString&, const QString&, const QString&)
{
}

bool GFileAssociationHandler::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    return false;
}

std::unique_ptr<GFileAssociationHandler> createFileAssociationHandler(bool desktopIntegration)
{
    if (desktopIntegration)
        return std::make_unique<GFileAssociationHandlerXdg>();
    return std::make_unique<GFileAssociationHandler>();
}
