/*
 * Shows a project's languages as radio buttons between a heading with a description and the Ok and
 * Cancel buttons. The project is read once, in the constructor, so later changes to it don't show.
 * The caller sets title and description, runs the dialog and, once it is accepted, reads the
 * chosen code.
 */
#include "languages/SelectExistingLanguageDialog.h"

#include "languages/LanguageSelectionWidget.h"
#include "model/Project.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

// The texts set here stand until setTitle and setDescription replace them, so call both before
// showing the dialog.
SelectExistingLanguageDialog::SelectExistingLanguageDialog(QWidget* parent, const ProjectPtr& project)
    : QDialog(parent, Qt::Sheet)
    , m_titleLabel(new QLabel(tr("<h2>Title</h2>"), this))
    , m_descriptionLabel(new QLabel(tr("Description"), this))
    , m_languagesWidget(new LanguageSelectionWidget(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("SelectExistingLanguageDialog"));
    resize(308, 161);
    setWindowTitle(tr("Dialog"));

    m_titleLabel->setObjectName(QStringLiteral("mTitleLabel"));
    m_titleLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setObjectName(QStringLiteral("mDescriptionLabel"));
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_languagesWidget->setObjectName(QStringLiteral("mLanguagesWidget"));
    m_languagesWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_languagesWidget->setFrameShape(QFrame::StyledPanel);
    m_languagesWidget->setFrameShadow(QFrame::Raised);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_languagesWidget);
    layout->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A null project counts as one without languages.
    const QStringList codes = project ? project->languageCodes(0) : QStringList();
    m_languagesWidget->setLanguages(codes, false, false);
    // A single choice without a "none" entry starts with nothing checked, so the first code is
    // checked here. The test is needed because first() must not be called on an empty list.
    if (!codes.isEmpty())
        m_languagesWidget->setSelectedLanguage(codes.first());
}

SelectExistingLanguageDialog::~SelectExistingLanguageDialog() = default;

void SelectExistingLanguageDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
    // The heading is rich text; the title is not.
    m_titleLabel->setText(QStringLiteral("<h2>") + title.toHtmlEscaped() + QStringLiteral("</h2>"));
}

void SelectExistingLanguageDialog::setDescription(const QString& description)
{
    // The label renders markup, so a caller has to escape plain parts such as a name containing
    // "<".
    m_descriptionLabel->setText(description);
}

QString SelectExistingLanguageDialog::selectedLanguage() const
{
    // value(0) gives an empty string for an empty list, where first() would be invalid.
    return m_languagesWidget->selectedLanguages().value(0);
}
