#pragma once

#include "widgets/validating/GValidateButton.h"

// "Ignore in file": records the message id in the string-list property
// "ignoredWarnings" of the target (the object standing for the file). The
// target is not owned; whoever makes the button keeps it alive as long as the
// button. A null target makes the button do nothing.
class GValidateButtonIgnoreFile : public GValidateButton
{
    Q_OBJECT

public:
    GValidateButtonIgnoreFile(QObject* target, const QString& messageId);

public slots:
    // Appends the id without looking for an earlier copy; a target without
    // the property gets it as a dynamic property.
    void exec() override;

private:
    QObject* m_target;
    QString m_messageId;
};
