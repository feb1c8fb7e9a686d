#pragma once

#include "ui/setup/wizard/ProjectWizardPage.h"

#include <memory>

class QLabel;
class QPushButton;

// The wizard page "ReactRefinement": asks how a React application's texts
// reach its JSON files and creates the empty project of the matching
// framework. Dropped paths that led here are not carried over. GUI thread
// only.
class ReactRefinementPage : public ProjectWizardPage
{
    Q_OBJECT

public:
    explicit ReactRefinementPage(QWidget* parent);
    ~ReactRefinementPage() override;

    QPushButton* formatJsButton() const;
    QPushButton* manuallyButton() const;
    QLabel* formatJsDescription() const;
    QLabel* manuallyDescription() const;

private slots:
    void formatJsClicked();
    void manuallyClicked();

private:
    struct Form;

    void setLinks();
    void createProject(const QString& framework);

    std::unique_ptr<Form> m_form;
};
