/*
 * Builds the preference tabs in code, fills them from the stored settings and lets small handlers
 * write changes back at once. The constructor fixes the order: setupForm creates the widgets and
 * connects the handlers by object name, and only then are values loaded and the account request
 * sent, whose answer comes in through accountInfo. Loading with setChecked does not emit clicked,
 * so the handlers on clicked stay silent while the dialog opens; the spell checking box listens to
 * stateChanged and does react. Some label texts keep a %1 until a later step fills it, which works
 * once per label.
 */
#include "ui/setup/PreferencesDialog.h"

#include "core/GGlobalIgnoreList.h"
#include "core/GLogStream.h"
#include "core/Metrics.h"
#include "core/UrlProvider.h"
#include "languages/SonnetLoader.h"
#include "model/LanguageCatalog.h"
#include "project/GlobalSettings.h"
#include "services/translation/TranslationService.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GRecentFileProvider.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace {

// The constructor reads the ignore list under this id and showSpellCheckerDownloadHint writes
// under it, so the checkbox and the list stay in step only while both use the same constant.
const QString downloadHintId = QStringLiteral("spellchecker-download");

// Like the button and checkBox helpers, sets the object name together with the text, because
// connectSlotsByName finds the senders by that name.
QLabel* label(const QString& text, const QString& name, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(name);
    return result;
}

// font() gives a read-only reference, so the weight is changed on a copy and the copy is set back;
// family and size stay those of the label.
QLabel* boldLabel(const QString& text, const QString& name, QWidget* parent)
{
    QLabel* result = label(text, name, parent);
    QFont font = result->font();
    font.setWeight(QFont::Bold);
    result->setFont(font);
    return result;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* result = new QPushButton(text, parent);
    result->setObjectName(name);
    return result;
}

QCheckBox* checkBox(const QString& text, const QString& name, QWidget* parent)
{
    auto* result = new QCheckBox(text, parent);
    result->setObjectName(name);
    return result;
}

QFrame* line(const QString& name, QWidget* parent)
{
    auto* result = new QFrame(parent);
    result->setObjectName(name);
    result->setFrameShape(QFrame::HLine);
    result->setFrameShadow(QFrame::Sunken);
    return result;
}

// Handed to setThemedStyleSheet as a function, not as text. The selector names
// QAbstractScrollArea, which also matches the QListWidget it is used on, as that derives from it.
QString framedListStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }");
}

// Only an absolute https address with a host may be bought through: the link
// comes from the server.
bool isPurchaseLink(const QUrl& url)
{
    // An empty string gives an invalid QUrl and fails the first test, a relative path has no
    // scheme and fails the second. QUrl stores the scheme in lower case, so a link written with
    // "HTTPS" passes.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , m_translationService(std::make_unique<TranslationService>())
{
    // Has to come first: the lines below dereference the widgets it creates, and the spell
    // checking box can reach its handler only after the connection by name is made.
    setupForm();
    setThemedStyleSheet(m_spellerList, framedListStyleSheet);

    // Kept in a member so that the "Open..." button opens exactly the folder shown in the edit.
    m_userDictPath = Sonnet::Loader::instance()->userDictPath();
    m_userDictPathEdit->setText(m_userDictPath);

    // The state-change handler runs here already, so opening with spell
    // checking on stores it and switches the library on again.
    m_spellCheckerEnabledCheckBox->setChecked(GlobalSettings().spellCheckerEnabled());

    // The list stores what is suppressed while the box says what is shown, so the value is negated
    // here and turned round again in the handler.
    m_showDownloadHintCheckbox->setChecked(!GGlobalIgnoreList::instance()->isIgnored(downloadHintId));
    connect(m_showDownloadHintCheckbox, &QCheckBox::clicked, this, &PreferencesDialog::showSpellCheckerDownloadHint);

    // The error signal stays unconnected: without an answer the tab keeps
    // "Connecting server...".
    connect(m_translationService.get(), &TranslationService::accountInfo, this, &PreferencesDialog::accountInfo);
    // Sent after the connection is made, so the answer has a receiver. Until it comes there is no
    // quota to draw, which is why the bar is hidden and the purchase button disabled; accountInfo
    // reverses both, the button only for an acceptable link.
    m_translationService->requestAccountInfo();
    m_quotaProgressBar->hide();
    m_increaseQuotaButton->setEnabled(false);

    // Fills the %1 that creditsTab left in the link's href. The label's own text is both source
    // and target, so a second run would find no place marker.
    m_machineTranslationLabel->setText(
        m_machineTranslationLabel->text().arg(UrlProvider().documentationUrl(QStringLiteral("accordix")).toString()));

    updateUpdatesAndPrivacy();
    updateSpellCheckerList();
    updateFontInfo();
}

PreferencesDialog::~PreferencesDialog() = default;

// Creates the whole widget tree and makes the connections, but reads no stored setting; the
// constructor does that afterwards.
void PreferencesDialog::setupForm()
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    resize(541, 586);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->addTab(settingsTab(), tr("Settings"));
    m_tabWidget->addTab(spellTab(), tr("Spell Checking"));
    // A doubled ampersand shows as one; a single one would mark a keyboard shortcut in the tab
    // title.
    m_tabWidget->addTab(updatesAndPrivacyTab(), tr("Updates && Privacy"));
    m_tabWidget->addTab(creditsTab(), tr("Credits"));
    m_tabWidget->setCurrentIndex(0);

    QPushButton* okButton = button(tr("Ok"), QStringLiteral("okButton"), this);
    okButton->setMinimumWidth(100);
    // Connected by hand because there is no slot named after this button; accept simply closes, as
    // the handlers have stored the changes already.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabWidget);
    layout->addLayout(buttons);

    // Searches the children of the dialog, nested ones included, for names that fit the on_ slots.
    // It must follow the addTab calls, since the tabs are created without a parent and join the
    // dialog's tree there. A renamed object loses its handler without a compile error.
    QMetaObject::connectSlotsByName(this);
}

QWidget* PreferencesDialog::settingsTab()
{
    // No parent is given: QTabWidget takes ownership when setupForm adds the page. The other tab
    // builders follow the same pattern.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("settingsTab"));

    // The text is a stand-by until updateFontInfo writes the real family and size.
    m_fontLabel = label(tr("Font name + size"), QStringLiteral("fontLabel"), tab);
    QPushButton* changeFont = button(tr("Change"), QStringLiteral("changeFontButton"), tab);
    changeFont->setMinimumWidth(90);
    QPushButton* resetFont = button(tr("Reset"), QStringLiteral("resetFontButton"), tab);
    resetFont->setMinimumWidth(90);
    auto* fontButtons = new QHBoxLayout;
    fontButtons->setSpacing(3);
    fontButtons->addWidget(changeFont);
    fontButtons->addWidget(resetFont);
    auto* fontRow = new QHBoxLayout;
    fontRow->setSpacing(20);
    fontRow->setContentsMargins(20, 0, 0, 0);
    fontRow->addWidget(m_fontLabel);
    fontRow->addLayout(fontButtons);
    fontRow->addStretch();

    // The box has no text of its own because its caption is a separate label to the left, which
    // lines it up with the other rows. That label is not a buddy, so a click on it does not toggle
    // the box.
    m_reopenLastProjectsCheckBox = checkBox(QString(), QStringLiteral("reopenLastProjectsCheckBox"), tab);
    auto* startupRow = new QHBoxLayout;
    startupRow->setSpacing(20);
    startupRow->setContentsMargins(20, 0, 0, 0);
    startupRow->addWidget(label(tr("Reopen last projects"), QStringLiteral("fontLabel_2"), tab));
    startupRow->addWidget(m_reopenLastProjectsCheckBox);
    startupRow->addStretch();

    auto* resets = new QGridLayout;
    resets->setHorizontalSpacing(20);
    resets->setVerticalSpacing(3);
    resets->setContentsMargins(20, 0, 0, 0);
    resets->addWidget(label(tr("Recent projects list:"), QStringLiteral("label_12"), tab), 0, 0);
    // The reset buttons are not kept in members; their object names are the one link to their
    // handlers.
    resets->addWidget(button(tr("Reset"), QStringLiteral("resetRecentProjectsButton"), tab), 0, 1);
    resets->addWidget(label(tr("Ignored global warnings:"), QStringLiteral("label_11"), tab), 1, 0);
    resets->addWidget(button(tr("Reset"), QStringLiteral("resetWarningsButton"), tab), 1, 1);
    resets->addWidget(label(tr("All application settings:"), QStringLiteral("label_9"), tab), 2, 0);
    resets->addWidget(button(tr("Reset"), QStringLiteral("resetSettingsButton"), tab), 2, 1);
    // The empty third column takes the spare width, so the buttons stay beside their labels
    // instead of drifting to the right edge.
    resets->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(label(QString(), QStringLiteral("label_10"), tab));
    layout->addWidget(boldLabel(tr("Font used for translations"), QStringLiteral("label_5"), tab));
    layout->addLayout(fontRow);
    layout->addWidget(boldLabel(tr("Startup"), QStringLiteral("label_6"), tab));
    layout->addLayout(startupRow);
    layout->addWidget(boldLabel(tr("Reset settings"), QStringLiteral("label_4"), tab));
    layout->addLayout(resets);
    layout->addStretch();
    return tab;
}

QWidget* PreferencesDialog::spellTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("spellTab"));
    m_spellCheckerEnabledCheckBox =
        checkBox(tr("Enable spell checking"), QStringLiteral("spellCheckerEnabledCheckBox"), tab);
    m_showDownloadHintCheckbox = checkBox(tr("Show download popup for missing dictionaries"),
                                          QStringLiteral("showDownloadHintCheckbox"), tab);
    QLabel* installed = label(
        tr("<html><head/><body><p>Dictionaries for the following languages are installed: </p></body></html>"),
        QStringLiteral("label"), tab);
    installed->setTextFormat(Qt::RichText);
    installed->setWordWrap(true);
    installed->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_spellerList = new QListWidget(tab);
    m_spellerList->setObjectName(QStringLiteral("spellerList"));

    // The address goes into HTML twice, as the href and as the visible text, and a single arg call
    // replaces both %1. Escaping turns "&" in a query into "&amp;", which the rich text parser
    // reads back as "&".
    const QString dictionariesPage =
        UrlProvider().redirectUrl(QStringLiteral("dictionaries")).toString(QUrl::FullyEncoded).toHtmlEscaped();
    QLabel* link = label(tr("<b>Get additional languages from:</b><br><a href=\"%1\"><span style=\"font-weight:700; "
                            "text-decoration: underline; color:#007af4;\">%1</span></a>")
                             .arg(dictionariesPage),
                         QStringLiteral("dictionaryLinkLabel"), tab);
    link->setTextFormat(Qt::RichText);
    link->setWordWrap(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With external opening on, QLabel would open the page itself and not emit linkActivated, and
    // on_dictionaryLinkLabel_linkActivated would never run.
    link->setOpenExternalLinks(false);

    m_userDictPathEdit = new QLineEdit(tab);
    m_userDictPathEdit->setObjectName(QStringLiteral("userDictPathEdit"));
    m_userDictPathEdit->setReadOnly(true);
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(12);
    pathRow->addWidget(m_userDictPathEdit);
    pathRow->addWidget(button(tr("Open..."), QStringLiteral("openDictFolderButton"), tab));
    auto* userDictionaries = new QVBoxLayout;
    userDictionaries->setObjectName(QStringLiteral("spellCheckingTab"));
    userDictionaries->setSpacing(3);
    userDictionaries->addWidget(label(tr("User dictionary path:"), QStringLiteral("label_2"), tab));
    userDictionaries->addLayout(pathRow);
    QLabel* restart = label(tr("Please restart Verbatrix after changing or adding files."), QStringLiteral("label_3"), tab);
    restart->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    userDictionaries->addWidget(restart);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_spellCheckerEnabledCheckBox);
    layout->addWidget(m_showDownloadHintCheckbox);
    layout->addWidget(line(QStringLiteral("line_2"), tab));
    layout->addWidget(installed);
    layout->addWidget(m_spellerList);
    layout->addWidget(link);
    layout->addWidget(line(QStringLiteral("line"), tab));
    layout->addLayout(userDictionaries);
    return tab;
}

QWidget* PreferencesDialog::updatesAndPrivacyTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("updatesAndPrivacyTab"));
    m_autoUpdatesCheckBox = checkBox(tr("Automatically check for updates"), QStringLiteral("autoUpdatesCheckBox"), tab);
    m_includeBetaUpdatesCheckBox = checkBox(tr("Include beta updates (always enabled for beta versions)"),
                                            QStringLiteral("includeBetaUpdatesCheckBox"), tab);
    const QString privacyPage =
        UrlProvider().redirectUrl(QStringLiteral("privacy")).toString(QUrl::FullyEncoded).toHtmlEscaped();
    // The two-argument arg replaces both markers in one pass, so the "%1" put in for %1 survives
    // for updateUpdatesAndPrivacy to fill with the identifier. Chained calls would fail: the first
    // would put "%1" back, and the second, taking the lowest marker, would write the privacy
    // address into the identifier's place.
    m_trackingDescriptionLabel = label(
        tr("<b>Please help us to improve Verbatrix!</b>"
           "<p>We'd like to improve Verbatrix - making it a better tool for you.<br>"
           "To do this we need some more information about how people are using our tools.</p>"
           "<p>By enabling this option you agree to transmit the following data. "
           "As you see no private or personal data is transferred:</p>"
           "<ul><li>Verbatrix version, operating system version</li>"
           "<li>Selected framework, used languages</li>"
           "<li>Startup wizard result (number of concepts, languages)</li>"
           "<li>Actions: Save, drop files, display first translation</li>"
           "<li>Import/Export format</li>"
           "<li>A random user identifier (%1)</li>"
           "<li>Do not track status</li></ul>"
           "<p>Please check our <a href=\"%2\">privacy policy</a> for details.</p>")
            .arg(QStringLiteral("%1"), privacyPage),
        QStringLiteral("trackingDescriptionLabel"), tab);
    m_trackingDescriptionLabel->setTextFormat(Qt::RichText);
    m_trackingDescriptionLabel->setWordWrap(true);
    // This label opens its link directly and so needs no linkActivated handler, unlike the
    // dictionary link on the spell checking tab.
    m_trackingDescriptionLabel->setOpenExternalLinks(true);
    m_sendStatisticsCheckBox = checkBox(tr("Enable data collection"), QStringLiteral("sendStatisticsCheckBox"), tab);
    // A button's default focus policy comes from the platform style; this makes the three boxes
    // reachable by Tab and by click whatever the style prefers.
    for (QCheckBox* box : {m_autoUpdatesCheckBox, m_includeBetaUpdatesCheckBox, m_sendStatisticsCheckBox})
        box->setFocusPolicy(Qt::StrongFocus);

    auto* updates = new QVBoxLayout;
    updates->setSpacing(10);
    updates->addWidget(label(tr("<b>Verbatrix updates</b>"), QStringLiteral("label_17"), tab));
    updates->addWidget(m_autoUpdatesCheckBox);
    updates->addWidget(m_includeBetaUpdatesCheckBox);
    auto* statistics = new QVBoxLayout;
    statistics->setSpacing(15);
    statistics->addWidget(m_trackingDescriptionLabel);
    statistics->addWidget(m_sendStatisticsCheckBox);
    statistics->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->setSpacing(30);
    layout->addLayout(updates);
    layout->addLayout(statistics);
    return tab;
}

QWidget* PreferencesDialog::creditsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("creditsTab"));
    // The %1 in the href is left open here; the constructor fills it.
    m_machineTranslationLabel =
        label(tr("<h3>Machine translation credits</h3>Credits are used for the pre-translation and suggestion features "
                 "of Verbatrix. Each online translation consumes credits based on the number of characters in the "
                 "source language. In addition, credits are also used for <a href=\"%1\">Accordix</a>, which incurs "
                 "higher costs compared to machine translation."),
              QStringLiteral("machineTranslationLabel"), tab);
    m_machineTranslationLabel->setTextFormat(Qt::RichText);
    m_machineTranslationLabel->setWordWrap(true);
    m_machineTranslationLabel->setOpenExternalLinks(true);
    QLabel* used = label(tr("Used:"), QStringLiteral("quotaUsedLabel"), tab);
    used->setWordWrap(true);
    m_quotaProgressBar = new QProgressBar(tab);
    m_quotaProgressBar->setObjectName(QStringLiteral("quotaProgressBar"));
    // Stays visible until accountInfo replaces it with the counts.
    m_quotaInfoLabel = label(tr("Connecting server..."), QStringLiteral("quotaInfoLabel"), tab);
    m_increaseQuotaButton = button(tr("Purchase credits"), QStringLiteral("increaseQuotaButton"), tab);
    auto* buyRow = new QHBoxLayout;
    buyRow->addStretch();
    buyRow->addWidget(m_increaseQuotaButton);

    auto* layout = new QGridLayout(tab);
    layout->addWidget(m_machineTranslationLabel, 0, 0, 1, 3);
    layout->addWidget(used, 1, 0);
    layout->addWidget(m_quotaProgressBar, 1, 1);
    layout->addWidget(m_quotaInfoLabel, 1, 2);
    layout->addLayout(buyRow, 2, 0, 1, 3);
    // Row 3 holds nothing and takes the spare height, which keeps the rows above together at the
    // top.
    layout->setRowStretch(3, 1);
    return tab;
}

// Appends without clearing, so it is meant for one call per dialog; a second would list each
// language twice. A code the catalog has no name for stands alone, otherwise "de" with the name
// "German" is shown as "de - German".
void PreferencesDialog::updateSpellCheckerList()
{
    const LanguageCatalog catalog;
    for (const QString& code : Sonnet::Loader::instance()->languages()) {
        const QString name = catalog.languageName(code);
        m_spellerList->addItem(name.isEmpty() ? code : QStringLiteral("%1 - %2").arg(code, name));
    }
}

// Rereads the stored font instead of taking one as a parameter, so the label shows what the
// settings hold after a change or a reset. An empty family means that no font was chosen. The
// start-up box is refreshed along with it.
void PreferencesDialog::updateFontInfo()
{
    const GlobalSettings settings;
    const QFont font = settings.editorFont();
    const QString family = font.family().isEmpty() ? tr("Default font") : font.family();
    m_fontLabel->setText(tr("%1, size %2").arg(family).arg(font.pointSize()));
    m_reopenLastProjectsCheckBox->setChecked(settings.reopenLastProjects());
}

// Fills the identifier into the %1 that updatesAndPrivacyTab kept open, so it may run once per
// dialog. The identifier is escaped because the label is rich text.
void PreferencesDialog::updateUpdatesAndPrivacy()
{
    const GlobalSettings settings;
    m_trackingDescriptionLabel->setText(
        m_trackingDescriptionLabel->text().arg(settings.statisticsUUID().toHtmlEscaped()));
    m_autoUpdatesCheckBox->setChecked(settings.autoUpdatesEnabled());
    m_includeBetaUpdatesCheckBox->setChecked(settings.enableBetaUpdates());
    // The consent is asked of Metrics, not of the settings object used above; without a Metrics
    // instance the box is unchecked.
    m_sendStatisticsCheckBox->setChecked(Metrics::instance() && Metrics::instance()->isEnabled());
}

// The sense is reversed: showing the hint means taking its id off the ignore list.
void PreferencesDialog::showSpellCheckerDownloadHint(bool show)
{
    if (show)
        GGlobalIgnoreList::instance()->unignore(downloadHintId);
    else
        GGlobalIgnoreList::instance()->ignoreGlobally(downloadHintId);
}

void PreferencesDialog::on_openDictFolderButton_clicked()
{
    // A path holding a blank or "#" must stay a path, not become a fragment.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_userDictPath));
}

// Unlike the handlers on clicked, this one also runs when code changes the box. A new box is
// unchecked, so setChecked(false) in the constructor changes nothing and does not get here, while
// setChecked(true) arrives with state 2, Qt::Checked.
void PreferencesDialog::on_spellCheckerEnabledCheckBox_stateChanged(int state)
{
    const bool enabled = state != 0;
    GlobalSettings().setSpellCheckerEnabled(enabled);
    // The setting serves later starts, this call the running program; dropping either would let
    // the two disagree.
    Sonnet::Loader::instance()->setIsEnabled(enabled);
}

void PreferencesDialog::on_resetFontButton_clicked()
{
    GlobalSettings().resetEditorFont();
    updateFontInfo();
}

void PreferencesDialog::on_reopenLastProjectsCheckBox_clicked(bool checked)
{
    GlobalSettings().setReopenLastProjects(checked);
}

void PreferencesDialog::on_changeFontButton_clicked()
{
    bool accepted = false;
    // On Cancel getFont returns the font it was started with, so the returned font cannot tell a
    // choice from a refusal. Without the test of the flag, Cancel would store a font the user did
    // not pick.
    const QFont font = QFontDialog::getFont(&accepted, GlobalSettings().editorFont(), this);
    if (!accepted)
        return;
    GlobalSettings().setEditorFont(font);
    updateFontInfo();
}

void PreferencesDialog::on_resetRecentProjectsButton_clicked()
{
    GRecentFileProvider::instance()->clear();
}

void PreferencesDialog::on_resetSettingsButton_clicked()
{
    // Every key but these four is removed. A key that must outlive a reset has to be added to this
    // list by its exact name.
    GlobalSettings().removeAllKeysExcept({QStringLiteral("firstStart"), QStringLiteral("firstStartDate"),
                                          QStringLiteral("statisticsUUID"), QStringLiteral("trackingSession")});
}

void PreferencesDialog::on_resetWarningsButton_clicked()
{
    GGlobalIgnoreList::instance()->resetAll();
    // The suggestions agreement is a setting and not an entry of the ignore list, so resetAll does
    // not cover it and it is withdrawn separately.
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(false);
}

void PreferencesDialog::on_dictionaryLinkLabel_linkActivated(const QString& link)
{
    // With a Metrics instance the link goes out through it, otherwise through the plain
    // dispatcher, so the link works in both cases.
    if (Metrics* metrics = Metrics::instance())
        metrics->openDecoratedLink(link);
    else
        GLinkDispatcher(nullptr).contentLinkActivated(link);
}

void PreferencesDialog::on_autoUpdatesCheckBox_clicked(bool checked)
{
    GlobalSettings().setAutoUpdatesEnabled(checked);
}

void PreferencesDialog::on_includeBetaUpdatesCheckBox_clicked(bool checked)
{
    GlobalSettings().setEnableBetaUpdates(checked);
}

void PreferencesDialog::on_sendStatisticsCheckBox_clicked(bool checked)
{
    // Without a Metrics instance the click stores nothing, and the box will be unchecked again
    // when the dialog is next built.
    if (Metrics* metrics = Metrics::instance())
        metrics->setEnabled(checked);
}

void PreferencesDialog::on_increaseQuotaButton_clicked()
{
    // Tested again although the button is disabled for a refused link: accountInfo stores the link
    // before judging it, so the member may hold one that must not be opened.
    if (isPurchaseLink(QUrl(m_increaseQuotaLink)))
        GLinkDispatcher(nullptr).contentLinkActivated(m_increaseQuotaLink);
}

// May run more than once; each answer replaces the bar, the text, the link and the button's state
// completely.
void PreferencesDialog::accountInfo(const AccountInfo& info)
{
    // The bar counts in int; large accounts are scaled down, both values
    // alike, so the share stays right. The text keeps the exact counts.
    qint64 maximum = qMax<qint64>(info.quota, 0);
    // QProgressBar ignores a value outside its range, so an overdrawn account is capped: with a
    // quota of 1000 and 1200 used the bar is full, while the text reads "1200/1000".
    qint64 value = qBound<qint64>(0, info.quotaUsed, maximum);
    // A quota of 10,000,000,000 is halved three times to 1,250,000,000, the first value that fits;
    // 2,500,000,000 used becomes 312,500,000, still a quarter.
    while (maximum > std::numeric_limits<int>::max()) {
        maximum >>= 1;
        value >>= 1;
    }
    // The range is set before the value, because a value above the old maximum would be dropped.
    m_quotaProgressBar->setRange(0, int(maximum));
    m_quotaProgressBar->setValue(int(value));
    m_quotaProgressBar->show();
    m_quotaInfoLabel->setText(QStringLiteral("%1/%2").arg(info.quotaUsed).arg(info.quota));

    m_increaseQuotaLink = info.increaseQuotaLink;
    const QUrl link(m_increaseQuotaLink);
    if (isPurchaseLink(link)) {
        // toEncoded yields pure ASCII, so the conversion from Latin-1 loses nothing, and the
        // tooltip shows the target in its encoded form.
        m_increaseQuotaButton->setToolTip(QString::fromLatin1(link.toEncoded()));
        m_increaseQuotaButton->setEnabled(true);
    } else {
        G_LOG_CAT(GLogLevels::Warning, "PreferencesDialog") << "purchase link refused:" << m_increaseQuotaLink;
        // Clears what an earlier answer may have set, so an old offer does not stay clickable once
        // its link has been replaced by a refused one.
        m_increaseQuotaButton->setToolTip(QString());
        m_increaseQuotaButton->setEnabled(false);
    }
}
