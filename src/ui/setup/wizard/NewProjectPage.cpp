/*
 * Offers the ways to begin: choosing a framework, dropping files, opening a recent project or
 * opening the example. Form creates the widgets, and the constructor then wires them by object
 * name and adds the framework and recent project buttons. A drop goes through the framework
 * detector, and chooseAfterDetection decides whether it leads to a project, a further page or a
 * warning. Wherever the page obtains a project itself, it emits newProject before filesDropped or
 * done, so that receivers know the project before anything that concerns it.
 */
#include "ui/setup/wizard/NewProjectPage.h"

#include "core/GApplicationAddons.h"
#include "core/Metrics.h"
#include "frameworks/FrameworkDetector.h"
#include "model/Project.h"
#include "project/ProjectController.h"
#include "ui/mainwindow/ProjectWorkProgress.h"
#include "ui/setup/wizard/FrameworkButton.h"
#include "widgets/GMessageBox.h"
#include "widgets/GRecentFileProvider.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Holds the page's widgets and layouts. The page or a parent layout owns them through Qt's parent
// chain, so the raw pointers need no deletion here, and they stay null until setupUi has run.
struct NewProjectPage::Form
{
    QGridLayout* gridLayout = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* newProjectLabel = nullptr;
    QLabel* newProjectLabel_2 = nullptr;
    QGridLayout* frameworkButtonsLayout = nullptr;
    QVBoxLayout* recentProjectsLayout = nullptr;
    QLabel* recentProjectsLabel = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QWidget* recentProjectsWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* recentProjectsButtonLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QToolButton* openDemoProjectButton = nullptr;

    void setupUi(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("NewProjectPage"));
        page->resize(885, 512);
        page->setSizeIncrement(50, 50);

        gridLayout = new QGridLayout(page);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        // The four spacers surround the cell at row 1, column 1, which holds all the content. With
        // equal stretch on both sides they keep it centred as the page grows.
        gridLayout->addItem(new QSpacerItem(20, 50, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
        gridLayout->addItem(new QSpacerItem(298, 17, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
        gridLayout->addItem(new QSpacerItem(298, 17, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
        gridLayout->addItem(new QSpacerItem(17, 145, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
        gridLayout->setRowStretch(0, 100);
        gridLayout->setRowStretch(2, 100);
        gridLayout->setColumnStretch(0, 100);
        gridLayout->setColumnStretch(2, 100);

        verticalLayout_3 = new QVBoxLayout();
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        gridLayout->addLayout(verticalLayout_3, 1, 1);

        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(10);
        newProjectLabel = titleLabel(page, QStringLiteral("newProjectLabel"), QStringLiteral("title"));
        newProjectLabel_2 = titleLabel(page, QStringLiteral("newProjectLabel_2"), QString());
        verticalLayout_2->addWidget(newProjectLabel);
        verticalLayout_2->addWidget(newProjectLabel_2);
        frameworkButtonsLayout = new QGridLayout();
        frameworkButtonsLayout->setObjectName(QStringLiteral("frameworkButtonsLayout"));
        frameworkButtonsLayout->setSpacing(20);
        {
            int left = 0;
            int right = 0;
            // Reads the left and right margins so that they stay as they are, since
            // setContentsMargins can only replace all four; just top and bottom get new values.
            frameworkButtonsLayout->getContentsMargins(&left, nullptr, &right, nullptr);
            frameworkButtonsLayout->setContentsMargins(left, 8, right, 30);
        }
        verticalLayout_2->addLayout(frameworkButtonsLayout);
        verticalLayout_3->addLayout(verticalLayout_2);

        recentProjectsLayout = new QVBoxLayout();
        recentProjectsLayout->setObjectName(QStringLiteral("recentProjectsLayout"));
        recentProjectsLayout->setSpacing(12);
        recentProjectsLabel = titleLabel(page, QStringLiteral("recentProjectsLabel"), QStringLiteral("title"));
        recentProjectsLayout->addWidget(recentProjectsLabel);
        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        // Wraps the recent project buttons in a widget of their own, so populateRecentProjects can
        // hide the list with one call; a layout alone has no visibility.
        recentProjectsWidget = new QWidget(page);
        recentProjectsWidget->setObjectName(QStringLiteral("recentProjectsWidget"));
        verticalLayout = new QVBoxLayout(recentProjectsWidget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        recentProjectsButtonLayout = new QVBoxLayout();
        recentProjectsButtonLayout->setObjectName(QStringLiteral("recentProjectsButtonLayout"));
        recentProjectsButtonLayout->setSpacing(0);
        verticalLayout->addLayout(recentProjectsButtonLayout);
        horizontalLayout_3->addWidget(recentProjectsWidget);
        horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        recentProjectsLayout->addLayout(horizontalLayout_3);
        verticalLayout_3->addLayout(recentProjectsLayout);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        openDemoProjectButton = new QToolButton(page);
        // connectSlotsByName finds on_openDemoProjectButton_clicked through this name, so button
        // and slot must be renamed together. A mismatch still compiles, but the click then does
        // nothing.
        openDemoProjectButton->setObjectName(QStringLiteral("openDemoProjectButton"));
        openDemoProjectButton->setProperty("type", QStringLiteral("noBorder"));
        horizontalLayout_2->addWidget(openDemoProjectButton);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_3->addLayout(horizontalLayout_2);

        // Comes last because it writes to labels and a button that must already exist.
        retranslateUi();
    }

    void retranslateUi()
    {
        newProjectLabel->setText(NewProjectPage::tr("Create a new translation project:"));
        newProjectLabel_2->setText(
            NewProjectPage::tr("Please select the used framework or <b>drop your language files</b> here."));
        recentProjectsLabel->setText(NewProjectPage::tr("Recent projects:"));
        openDemoProjectButton->setText(NewProjectPage::tr("Open example project..."));
    }

    static QLabel* titleLabel(QWidget* page, const QString& name, const QString& type)
    {
        auto* label = new QLabel(page);
        label->setObjectName(name);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setProperty("type", type);
        return label;
    }
};

// The order here is the order on the page, filled row by row. An id may name a group or a
// framework of the button table; "react-refinement" is neither created as a project nor a group,
// but leads to another page.
const QStringList& NewProjectPage::frameworkButtonIds()
{
    static const QStringList ids = {
        QStringLiteral("angular-group"), QStringLiteral("vue-json"),     QStringLiteral("i18next"),
        QStringLiteral("react-refinement"), QStringLiteral("arb"),       QStringLiteral("laravel-group"),
        QStringLiteral("ember-group"),   QStringLiteral("rails-yaml"),   QStringLiteral("svelte-i18n"),
        QStringLiteral("prop-group"),    QStringLiteral("resx"),         QStringLiteral("gettext"),
        QStringLiteral("generic-json"),  QStringLiteral("generic-yaml"),
    };
    return ids;
}

namespace {

// Joins items for a sentence: none gives an empty string, one gives the item itself, and {"a",
// "b", "c"} gives "a, b or c".
QString orList(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    //: %1 is a comma-separated list, %2 its last item
    return NewProjectPage::tr("%1 or %2").arg(items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last());
}

} // namespace

// Decides by the number of distinct ids. {"react-json", "react-json"} is one framework and creates
// a project, {"react-json", "react-formatjs-extract"} leads to the React question, and
// {"react-json", "i18next"} to a choice between the two.
NewProjectPage::DropChoice NewProjectPage::chooseAfterDetection(const QStringList& detectedIds)
{
    // The detector names an id once per manifest that proposes it (nested
    // package.json files), so count frameworks, not proposals: two equal ids
    // would otherwise offer a choice between two identical buttons.
    QStringList distinct = detectedIds;
    // Keeps the first of equal ids and the order of the rest, so the choice lists the frameworks
    // as they were detected.
    distinct.removeDuplicates();
    DropChoice choice;
    if (distinct.isEmpty())
        return choice;
    if (distinct.size() == 1) {
        choice.kind = DropChoice::Kind::CreateProject;
        choice.frameworks = distinct;
        return choice;
    }
    // One id without "react" in it is enough to make this false and bring up the general choice.
    // The list cannot be empty here, for which all_of would be true.
    const bool allReact = std::all_of(distinct.cbegin(), distinct.cend(),
                                      [](const QString& id) { return id.contains(QStringLiteral("react")); });
    choice.kind = allReact ? DropChoice::Kind::ReactQuestion : DropChoice::Kind::FrameworkChoice;
    // The ids are passed on only for the general choice, which needs a button for each; the React
    // question is opened without them.
    if (!allReact)
        choice.frameworks = distinct;
    return choice;
}

NewProjectPage::NewProjectPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("NewProject"))
    , m_form(std::make_unique<Form>())
{
    // The order matters: connectSlotsByName can only connect children that setupUi has already
    // created and named, and both the framework buttons and the recent projects go into layouts
    // made there. Styling runs last so that it comes after all the buttons have been added.
    m_form->setupUi(this);
    QMetaObject::connectSlotsByName(this);
    createFrameworkButtons();
    setAcceptDrops(true);
    populateRecentProjects();
    applyWizardStyleToChildren();
}

// Defined here, where Form is a complete type, because destroying m_form needs its full
// definition.
NewProjectPage::~NewProjectPage() = default;

QLabel* NewProjectPage::recentProjectsLabel() const
{
    return m_form->recentProjectsLabel;
}

QWidget* NewProjectPage::recentProjectsWidget() const
{
    return m_form->recentProjectsWidget;
}

QToolButton* NewProjectPage::openDemoProjectButton() const
{
    return m_form->openDemoProjectButton;
}

void NewProjectPage::createFrameworkButtons()
{
    const QStringList& ids = frameworkButtonIds();
    for (int i = 0; i < ids.size(); ++i) {
        auto* button = new FrameworkButton(this, ids.at(i));
        // Seven buttons to a row: index 6 lands in row 0, column 6, and index 7 in row 1, column
        // 0. Top alignment keeps the neighbours in place when a group opens its panel.
        m_form->frameworkButtonsLayout->addWidget(button, i / 7, i % 7, Qt::AlignTop);
        connect(button, &FrameworkButton::frameworkSelected, this, &NewProjectPage::frameworkButtonClicked);
    }
}

void NewProjectPage::frameworkButtonClicked(const QString& id)
{
    // This id stands for a question and not for a framework, so it is caught before the controller
    // is asked for a project.
    if (id == QLatin1String("react-refinement")) {
        emit nextPage(QStringLiteral("ReactRefinement"), QVariant());
        return;
    }
    if (!m_controller)
        return;
    // The UTF-8 variant exists only as a button. It creates a "prop-files" project that differs in
    // its encoding.
    const bool utf8Properties = id == QLatin1String("prop-files-utf8");
    const ProjectPtr project = m_controller->newProject(utf8Properties ? QStringLiteral("prop-files") : id);
    if (!project)
        return;
    // Set before newProject is emitted, so receivers already see the right encoding.
    if (utf8Properties)
        project->setEncoding(QStringLiteral("UTF-8"));
    emit newProject(project);
    // Passes true where the project starts without any files; the drop and open paths of this page
    // pass false.
    emit done(true);
}

// Handles a drop in three steps: a single project file is opened directly, anything else is
// inspected by the detector, and the result decides what follows. Without a controller the drop is
// ignored.
void NewProjectPage::dropFiles(const QStringList& fileNames)
{
    if (!m_controller)
        return;
    // A project file counts only alone and with the extension as we write it.
    if (fileNames.size() == 1 && fileNames.first().endsWith(QStringLiteral(".verba"), Qt::CaseSensitive)) {
        openProjectFile(fileNames.first());
        return;
    }
    // Declared outside the try block because the result outlives the progress object, which ends
    // with the block and so before a page or message is opened.
    QStringList detected;
    try {
        // Detection walks the dropped folders and counts their files: a
        // large tree takes a while, under a dialog that repaints and cancels.
        const ProjectWorkProgress progress(window(), nullptr, ProjectWorkProgress::Kind::Inspect);
        detected = FrameworkDetector().detectFrameworks(fileNames);
    } catch (const WorkPulse::Cancelled&) {
        // Cancelling leaves the page as it was: nothing is tracked, no warning appears and the
        // user can drop again.
        return;
    }
    // Sends the ids as detected, with repeats, and also reports a drop in which nothing was found.
    Metrics::trackEvent(QStringLiteral("vx startup screen files dropped"),
                        {{QStringLiteral("frameworks"), detected.join(QLatin1Char(','))}});

    const DropChoice choice = chooseAfterDetection(detected);
    switch (choice.kind) {
    case DropChoice::Kind::Nothing:
        warnNothingDetected();
        break;
    case DropChoice::Kind::ReactQuestion:
        emit nextPage(QStringLiteral("ReactRefinement"), QVariant());
        break;
    case DropChoice::Kind::FrameworkChoice: {
        // FrameworkRefinementPage::activate reads exactly these two keys, so a change to either
        // has to be made in both places. The paths travel along because that page creates the
        // project and emits filesDropped itself.
        QVariantHash parameter;
        parameter.insert(QStringLiteral("frameworks"), choice.frameworks);
        parameter.insert(QStringLiteral("files"), fileNames);
        emit nextPage(QStringLiteral("FrameworkRefinement"), parameter);
        break;
    }
    case DropChoice::Kind::CreateProject: {
        const ProjectPtr project = m_controller->newProject(choice.frameworks.first());
        // A null project ends the drop without any signal, so the page stays open.
        if (!project)
            return;
        emit newProject(project);
        // The paths follow the project they belong to, and done comes after both.
        emit filesDropped(fileNames);
        emit done(false);
        break;
    }
    }
}

// Takes the endings and names from the detector itself, so the message follows when the detector
// learns a new format.
void NewProjectPage::warnNothingDetected()
{
    QStringList suffixes;
    // The suffixes come without a dot, which the message needs: "json" is shown as ".json".
    for (const QString& suffix : FrameworkDetector::placingFileSuffixes())
        suffixes << QLatin1Char('.') + suffix;
    const QStringList manifests = FrameworkDetector::manifestNames();
    //: %1 is a list of file name endings (".json, .yaml, ... or .po"), %2 one of file names
    GMessageBox::warning(tr("No translation files found"),
                         tr("Looked for files ending in %1 below the dropped paths, and for %2 at or above them.")
                             .arg(orList(suffixes), orList(manifests)));
}

void NewProjectPage::on_openDemoProjectButton_clicked()
{
    // Tracked before the controller is checked, so this counts clicks and not opened projects.
    Metrics::trackEvent(QStringLiteral("vx opened demo project"));
    if (!m_controller)
        return;
    openProjectFile(resourcesDirectory().filePath(QStringLiteral("demo/demo.verba")));
}

// Requires a controller, which both callers here check beforehand. If the project cannot be
// opened, no signal is emitted and the page stays.
void NewProjectPage::openProjectFile(const QString& path)
{
    const ProjectPtr project = m_controller->openProject(path);
    if (!project)
        return;
    emit newProject(project);
    emit done(false);
}

// Shows either the recent projects or the example button, never both. Meant to run once for each
// page: it adds buttons and a stretch without removing earlier ones, so a second call would list
// the projects twice.
void NewProjectPage::populateRecentProjects()
{
    GRecentFileProvider* provider = GRecentFileProvider::instance();
    const bool hasRecent = !provider->files().isEmpty();
    m_form->openDemoProjectButton->setVisible(!hasRecent);
    m_form->recentProjectsLabel->setVisible(hasRecent);
    m_form->recentProjectsWidget->setVisible(hasRecent);
    if (!hasRecent)
        return;
    for (QAction* action : provider->actions()) {
        auto* button = new QToolButton(this);
        button->setProperty("type", QStringLiteral("noBorder"));
        // The button takes its text and state from the action and triggers it when clicked, so no
        // connection is made here; opening the project is left to whoever handles the action.
        button->setDefaultAction(action);
        m_form->recentProjectsButtonLayout->addWidget(button, 0, Qt::AlignLeft);
    }
    // Fills the space below the last button, so the list stays together at the top.
    m_form->recentProjectsButtonLayout->addStretch(100);
}
