/*
 * Asks one question with two buttons and turns the answer into a new project. The constructor
 * builds the form, styles it, puts the link addresses into the descriptions and connects the
 * buttons. Each button passes its own framework id to createProject, which asks the controller
 * stored by the inherited activate for the project and reports it through the page's signals. The
 * wizard handles those signals synchronously, so it has already left this page when createProject
 * returns.
 */
#include "ui/setup/wizard/ReactRefinementPage.h"

#include "core/UrlProvider.h"
#include "model/Project.h"
#include "project/ProjectController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Holds plain pointers for later access; the page owns the widgets through Qt's parent-child tree.
// Texts are set at the end of setupUi, with the link placeholders still unfilled.
struct ReactRefinementPage::Form
{
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label_5 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_4 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QPushButton* formatJsButton = nullptr;
    QLabel* formatJsDescription = nullptr;
    QPushButton* manuallyButton = nullptr;
    QLabel* manuallyDescription = nullptr;

    void setupUi(QWidget* page)
    {
        // Not taken in practice, because the base constructor has named the page already;
        // overwriting that name would detach the page from its style sheet rule.
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("ReactRefinementPage"));
        page->resize(783, 440);

        horizontalLayout = new QHBoxLayout(page);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(30);
        horizontalLayout->addItem(new QSpacerItem(87, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        label_5 = new QLabel(page);
        label_5->setObjectName(QStringLiteral("label_5"));
        // A style sheet can select on this dynamic property. It is set before the constructor
        // applies the sheet, because changing such a property later does not restyle the widget by
        // itself.
        label_5->setProperty("type", QStringLiteral("title"));
        verticalLayout_2->addWidget(label_5);
        // Created without a parent, like gridLayout below; each is owned only once addLayout puts
        // it into the surrounding layout.
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label_4 = new QLabel(page);
        label_4->setObjectName(QStringLiteral("label_4"));
        label_4->setWordWrap(true);
        verticalLayout->addWidget(label_4);
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setVerticalSpacing(20);
        formatJsButton = new QPushButton(page);
        formatJsButton->setObjectName(QStringLiteral("formatJsButton"));
        formatJsButton->setMinimumSize(200, 60);
        gridLayout->addWidget(formatJsButton, 0, 0);
        formatJsDescription = new QLabel(page);
        formatJsDescription->setObjectName(QStringLiteral("formatJsDescription"));
        // Both descriptions sit in grid column 1, so this minimum keeps the column at least 450
        // wide for the second one too, beside buttons at least 200 wide in column 0.
        formatJsDescription->setMinimumWidth(450);
        formatJsDescription->setWordWrap(true);
        // Lets the label open a clicked link in the system's handler itself; without it a click
        // would only emit linkActivated, which nothing here connects.
        formatJsDescription->setOpenExternalLinks(true);
        gridLayout->addWidget(formatJsDescription, 0, 1);
        manuallyButton = new QPushButton(page);
        manuallyButton->setObjectName(QStringLiteral("manuallyButton"));
        manuallyButton->setMinimumSize(200, 60);
        gridLayout->addWidget(manuallyButton, 1, 0);
        manuallyDescription = new QLabel(page);
        manuallyDescription->setObjectName(QStringLiteral("manuallyDescription"));
        manuallyDescription->setWordWrap(true);
        manuallyDescription->setOpenExternalLinks(true);
        gridLayout->addWidget(manuallyDescription, 1, 1);
        verticalLayout->addLayout(gridLayout);
        verticalLayout_2->addLayout(verticalLayout);
        verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout->addLayout(verticalLayout_2);
        horizontalLayout->addItem(new QSpacerItem(87, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        label_5->setText(ReactRefinementPage::tr("How do you extract text messages from source?"));
        label_4->setText(ReactRefinementPage::tr(
            "Do you use a tool to extract all translatable text items from your application's source code and add "
            "them to the JSON translation file?"));
        formatJsButton->setText(ReactRefinementPage::tr("formatjs extract"));
        //: %1 is the address of the formatjs website, %2 that of the tutorial.
        formatJsDescription->setText(ReactRefinementPage::tr(
            "For more information check the <a href=\"%1\">formatjs website</a> and read our <a "
            "href=\"%2\">tutorial</a>."));
        manuallyButton->setText(ReactRefinementPage::tr("manually"));
        //: %1 is the address of the tutorial.
        manuallyDescription->setText(ReactRefinementPage::tr(
            "Select this option if you're manually adding translatable texts to the JSON file. Check this <a "
            "href=\"%1\">tutorial</a> for more information."));
    }
};

ReactRefinementPage::ReactRefinementPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("ReactRefinement"))
    , m_form(std::make_unique<Form>())
{
    // The order matters: styling finds only widgets that already exist, and setLinks reads back
    // the texts that setupUi has put into the labels.
    m_form->setupUi(this);
    applyWizardStyleToChildren();
    setLinks();
    connect(m_form->formatJsButton, &QPushButton::clicked, this, &ReactRefinementPage::formatJsClicked);
    connect(m_form->manuallyButton, &QPushButton::clicked, this, &ReactRefinementPage::manuallyClicked);
}

// Defined in this file because deleting Form through unique_ptr needs its complete type.
ReactRefinementPage::~ReactRefinementPage() = default;

QPushButton* ReactRefinementPage::formatJsButton() const
{
    return m_form->formatJsButton;
}

QPushButton* ReactRefinementPage::manuallyButton() const
{
    return m_form->manuallyButton;
}

QLabel* ReactRefinementPage::formatJsDescription() const
{
    return m_form->formatJsDescription;
}

QLabel* ReactRefinementPage::manuallyDescription() const
{
    return m_form->manuallyDescription;
}

// Runs once, from the constructor. It replaces the placeholders in the labels' current texts, so a
// second call would find none left and could not change the addresses; the translated texts would
// have to be set again first.
void ReactRefinementPage::setLinks()
{
    const UrlProvider urls;
    // The addresses go into an href attribute of rich text.
    const auto attribute = [](const QUrl& url) { return url.toString(QUrl::FullyEncoded).toHtmlEscaped(); };
    // The attribute helper percent-encodes first and escapes for HTML second, so a query such as
    // "a=1&b=2" enters the markup as "a=1&amp;b=2" and the label decodes it back when it reads the
    // link.
    const QString website = attribute(urls.externalUrl(QStringLiteral("react-formatjs-extract")));
    const QString formatJsTutorial =
        attribute(urls.gettingStartedUrl(false, QStringLiteral("react-formatjs-extract")));
    const QString manualTutorial = attribute(urls.gettingStartedUrl(false, QStringLiteral("react-json")));
    // One pass: an escape such as "%2F" in the first address must not take
    // the second one.
    m_form->formatJsDescription->setText(m_form->formatJsDescription->text().arg(website, formatJsTutorial));
    // This text has a single placeholder, so one argument is enough, and percent escapes within
    // the inserted address are not scanned again.
    m_form->manuallyDescription->setText(m_form->manuallyDescription->text().arg(manualTutorial));
}

// The id given here selects the framework of the project; it is the same string setLinks uses to
// look up this option's addresses.
void ReactRefinementPage::formatJsClicked()
{
    createProject(QStringLiteral("react-formatjs-extract"));
}

void ReactRefinementPage::manuallyClicked()
{
    createProject(QStringLiteral("react-json"));
}

// Shared end of both answers. Signals go out only once a project exists; on either early return
// the page stays current and the user can choose again.
void ReactRefinementPage::createProject(const QString& framework)
{
    // Null until the wizard has activated this page for the first time.
    if (!m_controller)
        return;
    const ProjectPtr project = m_controller->newProject(framework);
    if (!project)
        return;
    // Must come before done, so that the new project is installed by the time the wizard reports
    // its end. No filesDropped is sent between the two, as this page has no files to hand over.
    emit newProject(project);
    // True because nothing has been added to the project. The wizard switches to its summary page
    // during this call, so nothing that relies on this page being current should follow it.
    emit done(true);
}
