#pragma once

#include "ui/setup/wizard/ProjectWizardPage.h"

#include <QList>
#include <QStringList>

class QHBoxLayout;

// The wizard page "FrameworkRefinement": one framework button per framework
// the dropped paths fit, when they fit more than one. The parameter of
// activate is a QVariantHash {"frameworks", "files"}; the row is rebuilt on
// every activation, and a chosen framework creates the project, which then
// receives the paths of the last activation. GUI thread only.
class FrameworkRefinementPage : public ProjectWizardPage
{
    Q_OBJECT

public:
    explicit FrameworkRefinementPage(QWidget* parent);
    ~FrameworkRefinementPage() override;

    void activate(ProjectController* controller, const QVariant& parameter) override;

    // The framework buttons now shown, owned by the page.
    const QList<QWidget*>& buttons() const { return m_buttons; }
    QStringList files() const { return m_files; }

private slots:
    void createNewProject(const QString& framework);

private:
    void setFrameworks(const QStringList& frameworks);

    QHBoxLayout* m_buttonRow = nullptr;
    QList<QWidget*> m_buttons;
    QStringList m_files;
};
