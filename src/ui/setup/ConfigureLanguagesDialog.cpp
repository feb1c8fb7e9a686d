/*
 * Lets the user edit a project's packages, languages, translation files and source language. A
 * click leads to a slot that asks for what it needs and has the ProjectController make the change;
 * scanned or dropped files go out through the filesDropped signal instead. The dialog observes the
 * project, and a change notice only schedules a refresh, which rebuilds all panels from the
 * project's current state. Each slot that may change the project ends by running a pending refresh
 * itself. The dialog refuses to close while a mandatory source language is missing.
 */
#include "ui/setup/ConfigureLanguagesDialog.h"

#include "core/Metrics.h"
#include "languages/SelectExistingLanguageDialog.h"
#include "languages/SelectLanguageDialog.h"
#include "languages/SourceLanguageDialog.h"
#include "model/IFrameworkInfo.h"
#include "model/Language.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "project/TranslationFileCandidates.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "ui/setup/PackageConfigListWidget.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GMessageBox.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// All ways of adding a file share one event name and differ in the mode.
void trackAddLanguage(const QString& mode)
{
    Metrics::trackEvent(QStringLiteral("vx add language"), {{QStringLiteral("mode"), mode}});
}

// A one-line question for a package name; empty when cancelled.
QString askPackageName(QWidget* parent, const QString& title, const QString& proposal)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PackageNameDialog"));
    dialog.setWindowTitle(title);
    auto* label = new QLabel(ConfigureLanguagesDialog::tr("Package name"), &dialog);
    auto* edit = new QLineEdit(proposal, &dialog);
    edit->setObjectName(QStringLiteral("packageNameEdit"));
    // Typing replaces the proposal at once.
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // An empty name is no answer: OK waits for one.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const auto enableOk = [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); };
    QObject::connect(edit, &QLineEdit::textChanged, ok, enableOk);
    // The proposal was set before the connection was made, so no textChanged reports it and the
    // button's first state is set by hand.
    enableOk(proposal);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return edit->text();
}

} // namespace

void ConfigureLanguagesDialog::showLanguageRow(const QString& package, const QString& language)
{
    // The row may belong to a package or language that was added just now and that the panels do
    // not show before the refresh.
    flushRefresh();
    m_packagesWidget->showLanguageRow(package, language);
}

// The controller must not be null, while its project may be. The file chooser is built from
// m_project, so that member has to be declared before it.
ConfigureLanguagesDialog::ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller,
                                                   bool openSourceLanguageDialog)
    : QDialog(parent, Qt::Sheet)
    , m_controller(controller)
    , m_project(controller->project())
    , m_fileChooser(m_project.data(), this)
    , m_subtitle(new QLabel(tr("Add or remove languages and their corresponding translation files:"), this))
    , m_packagesWidget(new PackageConfigListWidget(this))
    , m_addLanguageButton(new QPushButton(tr("Add language"), this))
    , m_removeLanguageButton(new QPushButton(tr("Remove language"), this))
    , m_emptyPathsHint(new QLabel(tr("Please set all translation file paths."), this))
    , m_sourceLanguageHint(new QLabel(this))
    , m_sourceLanguageLabel(new QLabel(tr("Source language:"), this))
    , m_sourceLanguageButton(new QPushButton(this))
    , m_closeButton(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("ConfigureLanguagesDialog"));
    setWindowTitle(tr("Configure languages"));
    setWindowModality(Qt::WindowModal);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    resize(632, 552);

    auto* title = new QLabel(QStringLiteral("<span style=\"font-size:x-large; font-weight:600;\">") +
                                 tr("Configure languages").toHtmlEscaped() + QStringLiteral("</span>"),
                             this);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::RichText);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setTextFormat(Qt::RichText);
    m_packagesWidget->setObjectName(QStringLiteral("packagesWidget"));
    m_addLanguageButton->setObjectName(QStringLiteral("addLanguageButton"));
    m_addLanguageButton->setMinimumWidth(160);
    m_addLanguageButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/plus.svg")));
    m_removeLanguageButton->setObjectName(QStringLiteral("removeLanguageButton"));
    m_removeLanguageButton->setMinimumWidth(160);
    m_removeLanguageButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/minus.svg")));
    m_emptyPathsHint->setObjectName(QStringLiteral("emptyPathsHint"));
    setThemedStyleSheet(m_emptyPathsHint, errorNoteStyleSheet);
    m_sourceLanguageHint->setObjectName(QStringLiteral("sourceLanguageHint"));
    m_sourceLanguageLabel->setObjectName(QStringLiteral("sourceLanguageLabel"));
    m_sourceLanguageButton->setObjectName(QStringLiteral("sourceLanguageButton"));
    m_sourceLanguageButton->setMinimumWidth(100);
    // Buttons in a dialog are auto-default, so this one would take Enter from the Close button
    // while it has the focus.
    m_sourceLanguageButton->setAutoDefault(false);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setMinimumWidth(100);
    m_closeButton->setDefault(true);

    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    if (framework && framework->fileMode() == 1)
        m_subtitle->setText(m_subtitle->text().replace(QStringLiteral("translation files"),
                                                       QStringLiteral("translation directories")));

    auto* packages = new QVBoxLayout;
    packages->addWidget(m_subtitle);
    packages->addWidget(m_packagesWidget);
    auto* languageButtons = new QHBoxLayout;
    languageButtons->addWidget(m_addLanguageButton);
    languageButtons->addWidget(m_removeLanguageButton);
    languageButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* source = new QHBoxLayout;
    source->setSpacing(15);
    source->addWidget(m_sourceLanguageLabel);
    source->addWidget(m_sourceLanguageButton);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(source);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_closeButton, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(packages);
    layout->addLayout(languageButtons);
    layout->addWidget(m_emptyPathsHint);
    layout->addWidget(m_sourceLanguageHint);
    layout->addLayout(bottom);

    // Fills the panels and works out m_closeable before the dialog is first shown; it also
    // attaches the observers of the packages and their paths.
    refresh();
    if (m_project) {
        // These three belong to the project itself and are attached once. What the lists contain
        // comes and goes, so refresh attaches to it.
        m_project->primaryLanguageProperty()->addObserver(this);
        m_project->languages()->addObserver(this);
        m_project->translationPackages()->addObserver(this);
        // Compared in reject to tell whether the project changed while the dialog was open.
        m_undoIndexAtOpen = m_project->undoStack()->index();
    }

    connect(m_sourceLanguageButton, &QPushButton::clicked, this,
            &ConfigureLanguagesDialog::changeSourceLanguageClicked);
    connect(m_addLanguageButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::addLanguageClicked);
    connect(m_removeLanguageButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::removeLanguageClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::addPackageClicked, this,
            &ConfigureLanguagesDialog::addPackageClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::renamePackageClicked, this,
            &ConfigureLanguagesDialog::renamePackageClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::removePackageClicked, this,
            &ConfigureLanguagesDialog::removePackageClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::setExistingFileClicked, this,
            &ConfigureLanguagesDialog::setExistingFileClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::setNewFileClicked, this,
            &ConfigureLanguagesDialog::setNewFileClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::setDirectoryClicked, this,
            &ConfigureLanguagesDialog::setDirectoryClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::selectFilePath, this,
            &ConfigureLanguagesDialog::selectFilePath);
    connect(m_packagesWidget, &PackageConfigListWidget::filesDropped, this,
            &ConfigureLanguagesDialog::handleFilesDropped);
    // Escape and the window's close button end in reject as well, so its check holds for every way
    // out.
    connect(m_closeButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::reject);

    // The slot runs a modal dialog. Called directly, it would hold up this constructor until the
    // user answers; the timer lets this dialog appear first.
    if (openSourceLanguageDialog)
        QTimer::singleShot(0, this, &ConfigureLanguagesDialog::changeSourceLanguageClicked);
}

ConfigureLanguagesDialog::~ConfigureLanguagesDialog()
{
    // refresh attaches the dialog to many properties and keeps no list of them, so it is detached
    // as an observer as a whole. A notice after this point would reach a destroyed object.
    ChangeManager::instance()->detachObserver(this);
}

void ConfigureLanguagesDialog::observableChanged(Observable* observable)
{
    // Which property changed does not matter, as refresh reads everything again.
    Q_UNUSED(observable)
    scheduleRefresh();
}

void ConfigureLanguagesDialog::scheduleRefresh()
{
    // One operation of the controller sends a notice for every property it
    // touches (adding a language to 40 packages sends hundreds); rebuilding
    // the panels for each froze the dialog for seconds. The panels follow once
    // the operation is over, when control is back in the event loop.
    if (m_refreshPending)
        return;
    // Set before the call is queued: of a hundred notices in one operation the first queues a
    // refresh and the other 99 return above.
    m_refreshPending = true;
    // With the dialog as context object, Qt drops the queued call if the dialog is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // flushRefresh may have done the work in the meantime. The flag is then clear, and
            // this late call does nothing.
            if (m_refreshPending)
                refresh();
        },
        Qt::QueuedConnection);
}

void ConfigureLanguagesDialog::flushRefresh()
{
    // The dialog's own operations show their outcome at once.
    if (m_refreshPending)
        refresh();
}

void ConfigureLanguagesDialog::refresh()
{
    // Cleared first, so that a notice arriving during the rebuild schedules another refresh and is
    // not lost.
    m_refreshPending = false;
    // Must come before the count of empty paths, which may hide this label again.
    SourceLanguageDialog::updateDescription(m_sourceLanguageHint, m_project);
    const bool hasLanguages = m_project && m_project->hasLanguages();
    int emptyPaths = 0;
    if (m_project) {
        PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
        // Going through all packages on every refresh also attaches the dialog to those that were
        // added since the last one.
        for (int i = 0; i < packages->count(); ++i) {
            TranslationPackage* package = packages->at(i);
            package->nameProperty()->addObserver(this);
            PropertyListT<TranslationUrl>* urls = package->translationUrls();
            urls->addObserver(this);
            for (int j = 0; j < urls->count(); ++j) {
                urls->at(j)->pathProperty()->addObserver(this);
                // Counted over all packages: 3 packages with 2 languages each and no files set yet
                // give 6.
                if (urls->at(j)->path().isEmpty())
                    ++emptyPaths;
            }
        }
    }
    m_emptyPathsHint->setVisible(emptyPaths > 0);
    // The missing paths come first: only one of the two hints is shown at a time.
    if (emptyPaths > 0)
        m_sourceLanguageHint->hide();
    m_removeLanguageButton->setEnabled(hasLanguages);
    m_sourceLanguageLabel->setVisible(hasLanguages);
    m_sourceLanguageButton->setVisible(hasLanguages);
    const QString source = m_project ? m_project->primaryLanguageProperty()->value() : QString();
    m_sourceLanguageButton->setText(source.isEmpty() ? tr("<none>") : source);
    m_packagesWidget->setProject(m_project.data());

    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    const bool mandatory = framework && framework->sourceLanguageIsMandatory();
    // Only all three together keep the dialog open: there are languages, none is the source, and
    // the framework demands one. A project without languages can be closed, and so can one whose
    // framework does without a source language.
    m_closeable = !(hasLanguages && source.isEmpty() && mandatory);
    m_closeButton->setEnabled(m_closeable);
}

void ConfigureLanguagesDialog::reject()
{
    // Whether the dialog may close follows from the project as it is now.
    flushRefresh();
    // Nothing is said here; the Close button is already disabled in this state.
    if (!m_closeable)
        return;
    QDialog::reject();
    // With an index of 5 at opening and 7 now, changes were made here and the whole history goes,
    // including the steps from before the dialog. With the index back at 5 after undoing, the
    // history stays.
    if (m_project && m_project->undoStack()->index() != m_undoIndexAtOpen) {
        m_project->undoStack()->clear();
        // Has to follow clear: in Qt's undo stack, clearing sets the clean state, and resetClean
        // takes it away again. The other way round, the changes would look saved.
        m_project->undoStack()->resetClean();
    }
}

void ConfigureLanguagesDialog::addPackageClicked()
{
    // Runs on every way out of the function, early returns included. Declared first, it is
    // destroyed last, after the other locals.
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    if (!m_project)
        return;
    // The count is only a start: with the packages "main" and "Package 3" the search begins at 3,
    // finds that taken and proposes "Package 4".
    int n = m_project->translationPackages()->count() + 1;
    while (m_project->translationPackage(QStringLiteral("Package %1").arg(n)))
        ++n;
    const QString name = askPackageName(this, tr("Add new package"), QStringLiteral("Package %1").arg(n));
    if (name.isEmpty())
        return;
    // The proposal was free, but the user may have typed the name of another package.
    if (m_project->translationPackage(name)) {
        GMessageBox::critical(tr("Failed to add new package!"), tr("Package '%1' already exists.").arg(name));
        return;
    }
    m_controller->addPackage(name);
}

void ConfigureLanguagesDialog::renamePackageClicked(const QString& currentPackageName)
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    if (!m_project || currentPackageName.isEmpty())
        return;
    const QString name = askPackageName(this, tr("Rename package"), currentPackageName);
    // An unchanged name has to leave here, as the check below would find the package itself and
    // report that the name is taken.
    if (name.isEmpty() || name == currentPackageName)
        return;
    if (m_project->translationPackage(name)) {
        GMessageBox::critical(tr("Failed to rename package!"), tr("Package '%1' already exists.").arg(name));
        return;
    }
    m_controller->renamePackage(currentPackageName, name);
}

void ConfigureLanguagesDialog::removePackageClicked(const QString& package)
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    // An empty name stands for no package, and the user is not asked about it.
    if (package.isEmpty())
        return;
    // The box shows plain text, so the name needs no escaping.
    if (GMessageBox::question(tr("Remove package '") + package + QLatin1Char('\''), tr("Are you sure?")) ==
        QMessageBox::Yes)
        m_controller->removePackage(package);
}

void ConfigureLanguagesDialog::addLanguageClicked()
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    if (!m_project)
        return;
    // Local to the function and declared after the guard, so this dialog is gone before the panels
    // are rebuilt.
    SelectLanguageDialog dialog(this, m_project);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString code = dialog.selectedLanguageCode();
    if (code.isEmpty())
        return;
    // Languages are kept per package, so a project without packages gets one named "main" before
    // the language is added.
    if (m_project->translationPackages()->count() == 0)
        m_controller->addPackage(QStringLiteral("main"));
    m_controller->addLanguage(code);
}

void ConfigureLanguagesDialog::removeLanguageClicked()
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    if (!m_project)
        return;
    SelectExistingLanguageDialog dialog(this, m_project);
    dialog.setTitle(tr("Delete language"));
    dialog.setDescription(tr("The selected language will be removed<br>from <b>ALL</b> packages."));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString code = dialog.selectedLanguage();
    // Accepting without a selection changes nothing.
    if (!code.isEmpty())
        m_controller->removeLanguage(code);
}

void ConfigureLanguagesDialog::setExistingFileClicked(const QString& package, const QString& language)
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    trackAddLanguage(QStringLiteral("existing file"));
    // Null without a project or when the package has no entry for the language.
    const TranslationUrl* url = m_project ? m_project->translationUrl(package, language) : nullptr;
    if (!url)
        return;
    // A copy, so that the calls below work with a string of their own and do not depend on the
    // entry, which belongs to the project.
    const QString code = url->language();
    const QString file = m_fileChooser.selectTranslationFiles(package, code);
    // Choosing the file that is already set would add nothing but an undo step at best, so it
    // counts as a cancel.
    if (file.isEmpty() || file == url->path())
        return;
    // With a primary language in place only the file is added. Without one, the steps below also
    // make this file's language the source language.
    if (m_project->hasPrimaryLanguage()) {
        m_controller->addTranslationFiles(package, {code}, {file});
        return;
    }
    // Prepared before addTranslationFiles changes the project, and handed to setSourceLanguage
    // after it.
    TranslationFileCandidates candidates(m_project);
    candidates.setSingleFile(file);
    m_controller->addTranslationFiles(package, {code}, {file});
    m_controller->setSourceLanguage({file}, {code}, candidates);
}

void ConfigureLanguagesDialog::setNewFileClicked(const QString& package, const QString& language)
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    trackAddLanguage(QStringLiteral("new file"));
    const TranslationUrl* url = m_project ? m_project->translationUrl(package, language) : nullptr;
    if (!url)
        return;
    const QString code = url->language();
    const QString path = m_fileChooser.setTranslationFileName(package, code);
    // The path is only set on the entry here; unlike an existing file, a new one is not passed to
    // addTranslationFiles and never decides the source language.
    if (!path.isEmpty() && path != url->path())
        m_controller->setTranslationFile(package, code, path);
}

void ConfigureLanguagesDialog::setDirectoryClicked(const QString& package, const QString& language)
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    trackAddLanguage(QStringLiteral("multi file"));
    const TranslationUrl* url = m_project ? m_project->translationUrl(package, language) : nullptr;
    if (!url)
        return;
    const QString code = url->language();
    // The folder takes the place of a file path: it is compared with the entry's path and added in
    // the same way.
    const QString folder = m_fileChooser.addLanguageDirectory(package, code);
    if (!folder.isEmpty() && folder != url->path())
        m_controller->addTranslationFiles(package, {code}, {folder});
}

void ConfigureLanguagesDialog::changeSourceLanguageClicked()
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    // Checked although the button is hidden without languages, since the constructor's timer calls
    // this slot too.
    if (!m_project || !m_project->hasLanguages())
        return;
    SourceLanguageDialog dialog(this, m_project);
    // An empty code is a choice too: the project is to have no source language.
    if (dialog.exec() == QDialog::Accepted)
        m_controller->changeSourceLanguage(dialog.sourceLanguage(), dialog.isEmbeddedSource());
}

void ConfigureLanguagesDialog::selectFilePath()
{
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    trackAddLanguage(QStringLiteral("scan dir"));
    const QStringList files = m_fileChooser.selectTranslationDirectory();
    // The signal is emitted directly and not through handleFilesDropped, which would count the
    // scan as "dropped" as well. The empty string means that no package was chosen.
    if (!files.isEmpty())
        emit filesDropped(files, QString());
}

void ConfigureLanguagesDialog::handleFilesDropped(const QStringList& translationFiles, const QString& package)
{
    // Receivers connected directly have done their work when the emit returns, so the guard then
    // shows the outcome of the drop.
    const auto refreshed = qScopeGuard([this] { flushRefresh(); });
    trackAddLanguage(QStringLiteral("dropped"));
    emit filesDropped(translationFiles, package);
}
