/*
 * Lets the user pick a package and type a translation ID, and turns the two into one tree path.
 * The constructor splits the initial path the same way: element 0 selects the package, and the
 * whole path goes to createPathEdit, which fills the line edit. From then on each change of the
 * text runs validatePath, and treePath reads both widgets whenever it is called.
 */
#include "ui/idtree/EnterTreePathDialog.h"

#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationId.h"
#include "project/TreeManipulator.h"
#include "ui/mainwindow/ConceptPathLineEdit.h"
#include "ui/setup/PackageSelectorWidget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString frameworkDelimiter(const Project* project, bool namespaceDelimiter)
{
    // With no project or no framework the delimiter is empty, so appending it later changes
    // nothing.
    const IFrameworkInfo* framework = project ? project->frameworkInfo() : nullptr;
    if (!framework)
        return QString();
    return namespaceDelimiter ? framework->namespaceDelimiter() : framework->delimiter();
}

} // namespace

// Members are initialised in the order the class declares them, so m_buttonBox has to be declared
// before m_okButton, which is fetched from it.
EnterTreePathDialog::EnterTreePathDialog(QWidget* parent, Project* project, const QStringList& initialTreePath,
                                         bool appendDelimiter)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_delimiter(frameworkDelimiter(project, false))
    , m_namespaceDelimiter(frameworkDelimiter(project, true))
    , m_layout(new QVBoxLayout(this))
    , m_titleLabel(new QLabel(QStringLiteral("<h2>Title</h2>"), this))
    , m_descriptionLabel(new QLabel(QStringLiteral("Description"), this))
    , m_messageLabel(new QLabel(this))
    , m_packageSelector(new PackageSelectorWidget(this, project, tr("to package:")))
    , m_buttonLayout(new QHBoxLayout)
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , m_okButton(m_buttonBox->button(QDialogButtonBox::Ok))
{
    setMinimumWidth(400);
    m_layout->addWidget(m_titleLabel);
    // value(0) yields an empty string for an empty path, where at(0) would be out of range.
    m_packageSelector->setCurrentPackage(initialTreePath.value(0));
    m_layout->addWidget(m_packageSelector);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setWordWrap(true);
    m_layout->addWidget(m_descriptionLabel);
    // The call adds the line edit to the layout, so its place here puts the edit between the
    // description and the message label.
    createPathEdit(initialTreePath, appendDelimiter);
    // The check messages hold angle brackets ("<namespace>") that an
    // automatic format would take for tags.
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_layout->addWidget(m_messageLabel);
    m_buttonLayout->addWidget(m_buttonBox);
    m_layout->addLayout(m_buttonLayout);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The initial text is set without a check, so OK starts disabled whatever that text is.
    m_okButton->setEnabled(false);
    m_okButton->setDefault(true);
}

EnterTreePathDialog::~EnterTreePathDialog() = default;

void EnterTreePathDialog::createPathEdit(const QStringList& initialTreePath, bool appendDelimiter)
{
    QString id = buildTranslationId(m_project, initialTreePath, 1);
    // A path of two elements, the package and one segment, gets the namespace delimiter and other
    // lengths the ordinary one: {"pkg", "ns"} ends in m_namespaceDelimiter, {"pkg", "ns", "a"} in
    // m_delimiter. An empty ID stays empty instead of beginning with a delimiter.
    if (appendDelimiter && !id.isEmpty())
        id += initialTreePath.size() == 2 ? m_namespaceDelimiter : m_delimiter;
    m_pathEdit = new ConceptPathLineEdit(this, m_project);
    if (m_project)
        m_pathEdit->setRootNode(m_project->folderNode()->childPackage(initialTreePath.value(0)));
    m_pathEdit->setMinimumWidth(600);
    m_layout->addWidget(m_pathEdit);
    // setText leaves the cursor at the end, so typing continues after the appended delimiter.
    m_pathEdit->setText(id);
    // Connected after the text is set: no check runs while the dialog is built.
    connect(m_pathEdit, &QLineEdit::textChanged, this, &EnterTreePathDialog::validatePath);
    m_pathEdit->setFocus(Qt::OtherFocusReason);
}

QStringList EnterTreePathDialog::treePath() const
{
    const QString package = m_packageSelector->currentPackage();
    const QString text = m_pathEdit->text().trimmed();
    // Blank input means the package itself: a path of one element.
    if (text.isEmpty())
        return {package};
    // The package goes in front with a colon before splitting: package "main" and text " a.b " are
    // split as "main:a.b".
    return TreeManipulator(m_project).splitTranslationId(package + QLatin1Char(':') + text, false);
}
