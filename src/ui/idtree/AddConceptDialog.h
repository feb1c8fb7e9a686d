#pragma once

#include "ui/idtree/EnterTreePathDialog.h"

class QPushButton;

// Asks for a new translation ID below the clicked folder. An ID that exists
// already can be jumped to instead; with ID extraction enabled the user may
// turn to the IDs found in the source code.
class AddConceptDialog : public EnterTreePathDialog
{
    Q_OBJECT

public:
    AddConceptDialog(QWidget* parent, Project* project, const QStringList& initialTreePath);

    // Null unless the framework enables ID extraction.
    QPushButton* extractButton() const { return m_extractButton; }

signals:
    // Emitted after the dialog was rejected; the result is not used.
    bool extractIDsClicked();

protected slots:
    void validatePath() override;

private:
    QPushButton* m_extractButton = nullptr;
};
