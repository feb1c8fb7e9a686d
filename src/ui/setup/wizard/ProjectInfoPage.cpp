/*
 * Builds the wizard's summary and fills it from the controller's current project. The constructor
 * lays out three rows of caption and value through Form and then styles them; after that, each
 * activate overwrites the three value labels, with a dash for whatever the project lacks. No
 * change signal is connected here, so a project edited while the page is showing is not reflected
 * until the next activate.
 */
#include "ui/setup/wizard/ProjectInfoPage.h"

#include "model/Project.h"
#include "property/PropertyValues.h"
#include "project/ProjectController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

// These pointers give access only: Qt's parent-child tree, rooted in the page, owns the widgets
// and layouts, so destroying Form frees none of them.
struct ProjectInfoPage::Form
{
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* widget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* newProjectLabel = nullptr;
    QLabel* projectLabel = nullptr;
    QLabel* newProjectLabel_3 = nullptr;
    QLabel* sourceLanguageLabel = nullptr;
    QLabel* newProjectLabel_4 = nullptr;
    QLabel* languagesLabel = nullptr;

    void setupUi(QWidget* page)
    {
        // The base constructor has already named the page, so this fallback does not apply and the
        // name the style sheet selects by survives.
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("ProjectInfoPage"));
        page->resize(882, 686);
        horizontalLayout = new QHBoxLayout(page);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->addItem(new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // This expanding spacer and its twin below the grid share the spare height, which keeps
        // the rows vertically centred.
        verticalLayout->addItem(new QSpacerItem(20, 58, QSizePolicy::Minimum, QSizePolicy::Expanding));
        widget = new QWidget(page);
        widget->setObjectName(QStringLiteral("widget"));
        gridLayout = new QGridLayout(widget);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setHorizontalSpacing(30);
        newProjectLabel = label(widget, QStringLiteral("newProjectLabel"), false);
        projectLabel = label(widget, QStringLiteral("projectLabel"), true);
        newProjectLabel_3 = label(widget, QStringLiteral("newProjectLabel_3"), false);
        sourceLanguageLabel = label(widget, QStringLiteral("sourceLanguageLabel"), true);
        newProjectLabel_4 = label(widget, QStringLiteral("newProjectLabel_4"), false);
        languagesLabel = label(widget, QStringLiteral("languagesLabel"), true);
        gridLayout->addWidget(newProjectLabel, 0, 0);
        gridLayout->addWidget(projectLabel, 0, 1);
        gridLayout->addWidget(newProjectLabel_3, 1, 0);
        gridLayout->addWidget(sourceLanguageLabel, 1, 1);
        gridLayout->addWidget(newProjectLabel_4, 2, 0);
        gridLayout->addWidget(languagesLabel, 2, 1);
        verticalLayout->addWidget(widget);
        verticalLayout->addItem(new QSpacerItem(20, 58, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout->addLayout(verticalLayout);
        horizontalLayout->addItem(new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        newProjectLabel->setText(ProjectInfoPage::tr("Project file:"));
        projectLabel->setText(ProjectInfoPage::tr("Project file"));
        newProjectLabel_3->setText(ProjectInfoPage::tr("Source language:"));
        sourceLanguageLabel->setText(ProjectInfoPage::tr("Source language"));
        newProjectLabel_4->setText(ProjectInfoPage::tr("Languages:"));
        languagesLabel->setText(ProjectInfoPage::tr("Languages"));
    }

    // Pass true for the labels that activate fills and false for the fixed captions. The fixed
    // vertical policy leaves spare height to the spacers instead of stretching the rows.
    static QLabel* label(QWidget* parent, const QString& name, bool value)
    {
        auto* result = new QLabel(parent);
        result->setObjectName(name);
        result->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        result->setWordWrap(true);
        if (value) {
            result->setMinimumSize(0, 0);
            // Paths and codes come from project data; markup in them is text.
            result->setTextFormat(Qt::PlainText);
        }
        return result;
    }
};

ProjectInfoPage::ProjectInfoPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("ProjectInfo"))
    , m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    // Must follow setupUi, since it reaches only the children that exist at the time of the call.
    applyWizardStyleToChildren();
}

// Defined here because unique_ptr needs the complete Form to delete it, and the header only
// declares it.
ProjectInfoPage::~ProjectInfoPage() = default;

QLabel* ProjectInfoPage::projectLabel() const
{
    return m_form->projectLabel;
}

QLabel* ProjectInfoPage::sourceLanguageLabel() const
{
    return m_form->sourceLanguageLabel;
}

QLabel* ProjectInfoPage::languagesLabel() const
{
    return m_form->languagesLabel;
}

void ProjectInfoPage::activate(ProjectController* controller, const QVariant& parameter)
{
    // The base activate is not called, so controller() stays null on this page; code added here
    // must use the argument.
    Q_UNUSED(parameter)
    const ProjectPtr project = controller ? controller->project() : ProjectPtr();
    const QString none = QStringLiteral("-");
    // Empty both without a project and for a project whose file name is empty; the next line turns
    // either case into the dash.
    const QString file = project ? project->filenameProperty()->value().toString() : QString();
    m_form->projectLabel->setText(file.isEmpty() ? none : file);
    m_form->sourceLanguageLabel->setText(project && project->hasPrimaryLanguage() ? project->primaryLanguageProperty()->value() : none);
    // The null test guards the calls after it, as in the line above. Codes "de" and "fr" would
    // show as "de, fr".
    m_form->languagesLabel->setText(project && project->hasLanguages()
                                        ? project->languageCodes(0).join(QStringLiteral(", "))
                                        : none);
}
