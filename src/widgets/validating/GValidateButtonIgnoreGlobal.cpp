/*
 * Adds the message id to the global ignore list first and then emits revalidate, so listeners
 * check against the extended list.
 */
#include "widgets/validating/GValidateButtonIgnoreGlobal.h"

#include "core/GGlobalIgnoreList.h"

GValidateButtonIgnoreGlobal::GValidateButtonIgnoreGlobal(const QString& messageId)
    : GValidateButton(tr("Ignore always"))
    , m_messageId(messageId)
{
}

void GValidateButtonIgnoreGlobal::exec()
{
    GGlobalIgnoreList::instance()->ignoreGlobally(m_messageId);
    emit revalidate();
}
