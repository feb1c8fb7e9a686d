#pragma once

#include "ui/setup/wizard/ProjectWizardPage.h"

#include <memory>

class QLabel;

// The wizard page "ProjectInfo", current whenever the wizard has ended: the
// project file, the source language and the languages of the controller's
// project, as plain text. GUI thread only.
class ProjectInfoPage : public ProjectWizardPage
{
    Q_OBJECT

public:
    explicit ProjectInfoPage(QWidget* parent);
    ~ProjectInfoPage() override;

    // Shows the controller's project; the controller is not kept.
    void activate(ProjectController* controller, const QVariant& parameter) override;

    QLabel* projectLabel() const;
    QLabel* sourceLanguageLabel() const;
    QLabel* languagesLabel() const;

private:
    struct Form;

    std::unique_ptr<Form> m_form;
};
