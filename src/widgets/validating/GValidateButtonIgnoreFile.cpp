/*
 * Appends the message id to the target's list by reading the property, extending a copy and
 * writing it back whole.
 */
#include "widgets/validating/GValidateButtonIgnoreFile.h"

#include <QStringList>
#include <QVariant>

GValidateButtonIgnoreFile::GValidateButtonIgnoreFile(QObject* target, const QString& messageId)
    : GValidateButton(tr("Ignore in file"))
    , m_target(target)
    , m_messageId(messageId)
{
}

void GValidateButtonIgnoreFile::exec()
{
    if (!m_target)
        return;
    const char* const name = "ignoredWarnings";
    QStringList ignored = m_target->property(name).toStringList();
    ignored.append(m_messageId);
    m_target->setProperty(name, QVariant::fromValue(ignored));
    // Emitted after the write, so a listener reading the property finds the id.
    emit revalidate();
}
