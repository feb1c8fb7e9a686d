/*
 * Decides which hints the help zone shows for the open project. Changes of the project, the
 * settings, the ignore list or the server feed all lead to checkAll, which collects the notices
 * again from the current state and replaces the boxes. The program's own notices come first; feed
 * items fill the zone only when it would otherwise be empty. The buttons in the notices emit
 * signals or change settings, and a settings change leads back to refresh.
 */
#include "ui/mainwindow/HelpZone.h"

#include "app/GApplication.h"
#include "core/GGlobalIgnoreList.h"
#include "core/UrlProvider.h"
#include "languages/SonnetLoader.h"
#include "languages/dictionaries/DictionaryList.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/TreeNode.h"
#include "model/TreeNodeList.h"
#include "project/GlobalSettings.h"
#include "property/PropertyValues.h"
#include "widgets/GLinkDispatcher.h"

namespace {

// Each id names one notice on the ignore list. The notice, its "Remind me later" button and the
// recheck methods must use the same id, or a dismissal could not be taken back.
const QString kSpellcheckerDownload = QStringLiteral("spellchecker-download");
const QString kSelectSourceLanguage = QStringLiteral("select-source-language");
const QString kSelectMandatorySourceLanguage = QStringLiteral("select-mandatory-source-language");
const QString kAcceptTrackingAgreement = QStringLiteral("accept-tracking-agreement");

} // namespace

HelpZone::HelpZone(QWidget* parent, GLinkDispatcher* linkDispatcher)
    : GHelpZone(parent, nullptr)
    , m_linkDispatcher(linkDispatcher)
{
    setObjectName(QStringLiteral("helpZone"));
    setLinkDispatcher(linkDispatcher);
    // Under another kind of application object there is no such signal; the "Enable" button then
    // calls refresh itself.
    if (auto* application = qobject_cast<GApplication*>(QCoreApplication::instance()))
        connect(application, &GApplication::syncGlobalSettings, this, &HelpZone::refresh);
    connect(&m_receiver, &GHelpItemProvider::updateHelpItems, this, &HelpZone::setServerFeedItems);
    // Queued: a dismissal made from a box's button rebuilds the zone only
    // after that button's handler has returned.
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &HelpZone::checkAll,
            Qt::QueuedConnection);
}

HelpZone::~HelpZone()
{
    // Needs m_project, so it comes before the reset.
    detachFromProject();
    m_project.reset();
}

// Undoes exactly the two registrations of setProject; add or remove them in pairs. Without a
// project it does nothing.
void HelpZone::detachFromProject()
{
    if (!m_project)
        return;
    m_project->languages()->removeObserver(this);
    m_project->primaryLanguageProperty()->removeObserver(this);
}

void HelpZone::setProject(const QSharedPointer<Project>& project)
{
    // The old project must be left before the pointer is replaced, or it would go on notifying
    // this zone.
    detachFromProject();
    m_project = project;
    if (m_project) {
        m_project->languages()->addObserver(this);
        m_project->primaryLanguageProperty()->addObserver(this);
        // Without a framework name no feed is requested. The answer comes later through
        // setServerFeedItems, which runs checkAll again.
        const QString framework = m_project->frameworkProperty()->value();
        if (!framework.isEmpty())
            m_receiver.requestIssues(framework, 2);
    }
    checkAll();
}

// Used when the project or the settings changed, so others are told as well. A new feed or a
// dismissal affects the boxes alone and goes straight to checkAll.
void HelpZone::refresh()
{
    checkAll();
    emit projectStateChanged();
}

// Brings back notices the user had put aside. The source language notice is included because the
// one on machine translations appears only once a source language is set.
void HelpZone::recheckOnlineTranslations()
{
    GGlobalIgnoreList::instance()->unignore(kAcceptTrackingAgreement);
    GGlobalIgnoreList::instance()->unignore(kSelectSourceLanguage);
    checkAll();
}

void HelpZone::recheckSourceLanguage()
{
    GGlobalIgnoreList::instance()->unignore(kSelectSourceLanguage);
    checkAll();
}

void HelpZone::observableChanged(Observable*)
{
    refresh();
}

// A new delivery replaces the previous items whole, whatever its category.
void HelpZone::setServerFeedItems(const QString& category, const QList<GHelpItem>& items)
{
    Q_UNUSED(category)
    m_serverFeedItems = items;
    checkAll();
}

void HelpZone::checkAll()
{
    if (!m_project)
        return;
    m_ownNotices.clear();
    // A project without a single concept gets no notices and no feed items; its boxes are just
    // removed.
    const bool hasConcept = findConcept(m_project->folderNode()) != nullptr;
    if (hasConcept) {
        checkSpellcheckerDictionaries();
        const IFrameworkInfo* info = m_project->frameworkInfo();
        checkSourceLanguage(info && info->sourceLanguageIsMandatory());
        checkOnlineTranslations();
    }
    removeAllHelpBoxes();
    for (const GHelpItem& item : std::as_const(m_ownNotices))
        showHelpItem(item);
    // Asks the zone itself and not m_ownNotices, so a notice that was collected but not shown does
    // not hold back the feed.
    if (isEmpty() && hasConcept) {
        for (const GHelpItem& item : std::as_const(m_serverFeedItems))
            showHelpItem(item);
    }
}

// Searches depth first and stops at the first hit, so a large tree is rarely walked in full. An
// empty folder yields null and the search goes on with its next sibling.
TreeNode* HelpZone::findConcept(const FolderNode* node)
{
    if (!node)
        return nullptr;
    const TreeNodeList* children = node->children();
    for (int i = 0; i < children->count(); ++i) {
        TreeNode* child = children->at(i);
        if (child->isConcept())
            return child;
        if (child->isFolder()) {
            if (TreeNode* found = findConcept(static_cast<const FolderNode*>(child)))
                return found;
        }
    }
    return nullptr;
}

// The solutions are taken by value, since one is appended here. The button's handler copies the
// id, because it runs long after this call has returned.
void HelpZone::addIssue(const QString& text, const QString& id, QList<GHelpItem::Solution> solutions)
{
    solutions.append(GHelpItem::Solution(tr("Remind me later"),
                                         [id] { GGlobalIgnoreList::instance()->remindLater(id); }));
    m_ownNotices.append(GHelpItem(GHelpItem::Warning, id, text, solutions, GHelpItem::IgnoreGloballyOrInProject));
}

GHelpItem::Solution HelpZone::configureSolution()
{
    return GHelpItem::Solution(tr("Configure..."), [this] {
        if (m_linkDispatcher)
            m_linkDispatcher->linkActivated(QStringLiteral("verbatrix://show-source-language-dialog"));
        emit showSimilarPhrases();
        // Read at the moment of the click, so it reflects the setting as it is then, not as it was
        // when the notice was built.
        if (GlobalSettings().translationSuggestionsAgreementAccepted())
            emit showMachineTranslations();
    });
}

// One notice stands for all languages. With en, de and fr, where en is installed and the other two
// are on offer, de raises it and fr is not looked at. A language with no dictionary on offer is
// passed over, since installing could not help it.
void HelpZone::checkSpellcheckerDictionaries()
{
    const DictionaryList dictionaries;
    const QStringList codes = m_project->languageCodes(0);
    for (const QString& code : codes) {
        if (Sonnet::Loader::instance()->hasLanguage(code) || !dictionaries.hasDictionary(code))
            continue;
        addIssue(tr("<b>Install missing dictionaries?</b><br>Install additional dictionaries to enable the "
                    "spell-checker for your translations."),
                 kSpellcheckerDownload,
                 {GHelpItem::Solution(tr("Install..."), [this] { emit showDictionaryInstaller(); })});
        return;
    }
}

// Applies once there are languages but none is the primary one. The mandatory form is an error and
// bypasses addIssue, so it has no "Remind me later" button.
void HelpZone::checkSourceLanguage(bool mandatory)
{
    if (!m_project->hasLanguages() || m_project->hasPrimaryLanguage())
        return;
    if (mandatory) {
        m_ownNotices.append(GHelpItem(
            GHelpItem::Error, kSelectMandatorySourceLanguage,
            tr("<b>Please select your source language.</b><br/>The source language texts are the source for all "
               "translations. They are used to display similar phrases and translation suggestions."),
            {configureSolution()}, GHelpItem::IgnoreGloballyOrInProject));
        return;
    }
    addIssue(tr("<b>Please select your source language.</b><br/>The source language is required to display similar "
                "phrases and translation suggestions."),
             kSelectSourceLanguage, {configureSolution()});
}

// Needs a primary language and at least one more to translate into. It therefore never appears
// together with the source language notice, which requires that no primary language is set.
void HelpZone::checkOnlineTranslations()
{
    if (GlobalSettings().translationSuggestionsAgreementAccepted() || m_project->languages()->count() < 2
        || !m_project->hasPrimaryLanguage())
        return;
    const QString policy = UrlProvider().translationServicePrivacyPolicyUrl().toString();
    addIssue(tr("<b>Display machine translations?</b><br>Enable this feature to display translation suggestions "
                "from Google translate. See our <a href='%1'>privacy policy</a> for details!")
                 .arg(policy),
             kAcceptTrackingAgreement, {GHelpItem::Solution(tr("Enable"), [this] {
                 // Stored before the refresh below, because checkOnlineTranslations reads this
                 // setting to decide whether the notice goes away.
                 GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
                 // The signal comes back to refresh through the connection made in the
                 // constructor; without a GApplication that connection is missing, hence the
                 // direct call.
                 if (auto* application = qobject_cast<GApplication*>(QCoreApplication::instance()))
                     emit application->syncGlobalSettings();
                 else
                     refresh();
                 emit showMachineTranslations();
             })});
}
