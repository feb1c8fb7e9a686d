#pragma once

#include "widgets/validating/GValidateButton.h"

// "Ignore always": adds the message id to the persistent global ignore list,
// which tells every listener that the list changed.
class GValidateButtonIgnoreGlobal : public GValidateButton
{
    Q_OBJECT

public:
    explicit GValidateButtonIgnoreGlobal(const QString& messageId);

public slots:
    void exec() override;

private:
    QString m_messageId;
};
