/*
 * Gathers feedback, a support question, a feature request, a bug report or a crash description and
 * posts it as one XML message. The constructor builds either the four tabs or the crash page, and
 * isCrashReport() keeps later methods away from the widgets that were not built. Send runs
 * accept(), which checks the service and the mail address; report() then turns the form into XML
 * and sendFeedback() posts it. m_currentReply marks the request under way and blocks a second one
 * until replyFinished() clears it. Success closes the dialog, while a failure shows its reason and
 * leaves the form filled for another try.
 */
#include "services/help/feedback/FeedbackDialog.h"

#include "core/GApplicationAddons.h"
#include "core/GLogStream.h"
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/NetworkReplies.h"
#include "core/OriginBoundReply.h"
#include "core/SystemInquiry.h"
#include "serialization/SimpleXmlWriter.h"
#include "services/help/feedback/FeedbackPage.h"
#include "widgets/EventFilters.h"
#include "widgets/GFileDialog.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GMessageBox.h"
#include "widgets/GSpinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The values are page indexes of m_tabs, so they must follow the order of the addTab() calls in
// buildFeedbackTabs(). If the bug page were moved to the front alone, its index 0 would make
// report() read it as quick feedback.
enum Tab { QuickFeedback, SupportQuestion, FeatureRequest, BugReport };

// Prefers the provider the application supplies; without add-ons, each call makes a new one from
// the application name.
QSharedPointer<GUrlProvider> urlProvider()
{
    if (const GApplicationAddons* addons = applicationAddons())
        return addons->urlProvider();
    return QSharedPointer<GUrlProvider>::create(QCoreApplication::applicationName());
}

QTextEdit* textEdit(QWidget* parent, const char* name)
{
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Pasted formatting is dropped on entry, so the user sees what is sent: report() takes the
    // plain text only.
    edit->setAcceptRichText(false);
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return edit;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

FeedbackDialog::FeedbackDialog(QWidget* parent)
    : FeedbackDialog(parent, QVariantMap(), QStringList(), QString())
{
}

FeedbackDialog::FeedbackDialog(QWidget* parent, const QVariantMap& additionalData,
                               const QStringList& additionalDataNames, const QString& crashLog)
    : QDialog(parent)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_additionalData(additionalData)
    , m_additionalDataNames(additionalDataNames)
    , m_crashLog(crashLog)
{
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Must be installed before the builders run, since both add their widgets through layout().
    auto* layout = new QVBoxLayout(this);
    // Both forms need the mail row, but its place differs: the chosen builder puts it below the
    // tabs or inside the crash page.
    QWidget* mailRow = buildMailRow();
    // Only one set of input widgets is created. Code that touches m_tabs or m_crashDescription has
    // to ask isCrashReport() first.
    if (isCrashReport())
        buildCrashPage(mailRow);
    else
        buildFeedbackTabs(mailRow);

    auto* consent = new QLabel(consentText(), this);
    consent->setObjectName(QStringLiteral("consent"));
    consent->setWordWrap(true);
    consent->setOpenExternalLinks(true);
    layout->addWidget(consent);

    auto* buttons = new QDialogButtonBox(this);
    m_sendButton = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    // Qt gives Abort the reject role, so it arrives at reject() through the rejected signal.
    buttons->addButton(QDialogButtonBox::Abort);
    connect(buttons, &QDialogButtonBox::accepted, this, &FeedbackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FeedbackDialog::reject);
    layout->addWidget(buttons);

    connect(m_network.get(), &QNetworkAccessManager::sslErrors, this, &FeedbackDialog::sslErrors);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    resize(minimumSizeHint() + QSize(0, 100));
    // Sets the starting state, once the button exists: disabled while the feedback fields are
    // empty, enabled at once for a crash report.
    updateSendButton();
}

FeedbackDialog::~FeedbackDialog()
{
    // The manager goes first, with the request under way.
    m_network->disconnect(this);
    // Reset by hand here, while the dialog's other members still exist, instead of at whatever
    // point the member order would give. The disconnect before it keeps the manager's signals from
    // reaching a dialog that is being destroyed.
    m_network.reset();
}

QWidget* FeedbackDialog::buildMailRow()
{
    auto* row = new QWidget(this);
    m_includeMail = new QCheckBox(tr("Include email address:"), row);
    m_includeMail->setObjectName(QStringLiteral("includeMail"));
    m_mail = lineEdit(row, "mail");
    // The remembered address is filled in but stays disabled until the box is ticked;
    // mailAddress() ignores it until then.
    m_mail->setText(GSettings().feedbackMail());
    m_mail->setEnabled(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_includeMail);
    layout->addWidget(m_mail, 1);
    connect(m_includeMail, &QCheckBox::stateChanged, this, &FeedbackDialog::includeMailAddress);
    return row;
}

void FeedbackDialog::buildFeedbackTabs(QWidget* mailRow)
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    installEventEater(m_tabs->tabBar());

    auto* quick = new FeedbackPage(m_tabs, QStringLiteral("feedback.svg"));
    m_quickMessage = textEdit(quick, "quickMessage");
    quick->contentLayout()->addWidget(new QLabel(tr("What do you like, what can we do better?"), quick));
    quick->contentLayout()->addWidget(m_quickMessage);
    m_tabs->addTab(quick, tr("Quick Feedback"));

    auto* support = new FeedbackPage(m_tabs, QStringLiteral("question.svg"));
    m_supportTopic = lineEdit(support, "supportTopic");
    m_supportQuestion = textEdit(support, "supportQuestion");
    //: %1 the address of the support pages
    auto* knowledgeBase = new QLabel(tr("Have you checked our <a href='%1'>knowledge base</a>?")
                                         .arg(urlProvider()->supportUrl().toString().toHtmlEscaped()),
                                     support);
    knowledgeBase->setObjectName(QStringLiteral("knowledgeBase"));
    // Through the content rules: the address is built from a configured base.
    auto* links = new GLinkDispatcher(this);
    // QLabel emits linkActivated only while openExternalLinks is off, so that property must stay
    // at its default for this label, unlike for the consent text.
    connect(knowledgeBase, &QLabel::linkActivated, links, &GLinkDispatcher::contentLinkActivated);
    support->contentLayout()->addWidget(new QLabel(tr("Topic:"), support));
    support->contentLayout()->addWidget(m_supportTopic);
    support->contentLayout()->addWidget(new QLabel(tr("Your question:"), support));
    support->contentLayout()->addWidget(m_supportQuestion);
    support->contentLayout()->addWidget(knowledgeBase);
    m_tabs->addTab(support, tr("Support Question"));

    auto* feature = new FeedbackPage(m_tabs, QStringLiteral("idea.svg"));
    m_featureTopic = lineEdit(feature, "featureTopic");
    m_featureRequest = textEdit(feature, "featureRequest");
    m_urgency = new QComboBox(feature);
    m_urgency->setObjectName(QStringLiteral("urgency"));
    m_urgency->addItems({tr("Nice to have"), tr("Very important"), tr("Deal breaker")});
    auto* urgencyRow = new QHBoxLayout;
    urgencyRow->addWidget(new QLabel(tr("How important is this to you?"), feature));
    urgencyRow->addWidget(m_urgency, 1);
    feature->contentLayout()->addWidget(new QLabel(tr("Topic:"), feature));
    feature->contentLayout()->addWidget(m_featureTopic);
    feature->contentLayout()->addWidget(new QLabel(tr("What feature would you like to see added or improved?"), feature));
    feature->contentLayout()->addWidget(m_featureRequest);
    feature->contentLayout()->addLayout(urgencyRow);
    m_tabs->addTab(feature, tr("Feature Request"));

    auto* bug = new FeedbackPage(m_tabs, QStringLiteral("bug.svg"));
    m_bugTopic = lineEdit(bug, "bugTopic");
    m_bugExpected = textEdit(bug, "bugExpected");
    m_bugSteps = textEdit(bug, "bugSteps");
    m_bugCritical = new QCheckBox(tr("This is a critical bug"), bug);
    m_bugCritical->setObjectName(QStringLiteral("bugCritical"));
    bug->contentLayout()->addWidget(new QLabel(tr("Topic:"), bug));
    bug->contentLayout()->addWidget(m_bugTopic);
    bug->contentLayout()->addWidget(new QLabel(tr("What did you expect to happen? What happened instead?"), bug));
    bug->contentLayout()->addWidget(m_bugExpected);
    bug->contentLayout()->addWidget(new QLabel(tr("What steps will reproduce this problem?"), bug));
    bug->contentLayout()->addWidget(m_bugSteps);
    bug->contentLayout()->addWidget(m_bugCritical);
    m_tabs->addTab(bug, tr("Bug Report"));

    // The cast holds because the constructor installs a QVBoxLayout before it calls this method.
    auto* mainLayout = static_cast<QVBoxLayout*>(layout());
    mainLayout->addWidget(m_tabs);
    mainLayout->addWidget(mailRow);

    // Every field that updateSendButton() looks at has to be connected here or in the next loop,
    // or typing into it would leave the Send button in its old state. The urgency and the critical
    // box are left out because they do not count as content.
    for (QTextEdit* edit : {m_quickMessage, m_supportQuestion, m_featureRequest, m_bugExpected, m_bugSteps})
        connect(edit, &QTextEdit::textChanged, this, &FeedbackDialog::updateSendButton);
    for (QLineEdit* edit : {m_supportTopic, m_featureTopic, m_bugTopic})
        connect(edit, &QLineEdit::textEdited, this, &FeedbackDialog::updateSendButton);
    // Connected after the pages are added: the first addTab() already changes the current index
    // from -1 to 0, and updateSendButton() would then run before the constructor has created
    // m_sendButton.
    connect(m_tabs, &QTabWidget::currentChanged, this, &FeedbackDialog::currentTabChanged);
}

void FeedbackDialog::buildCrashPage(QWidget* mailRow)
{
    const QString name = QGuiApplication::applicationDisplayName();
    setWindowTitle(tr("%1 crash reporter").arg(name));
    auto* page = new FeedbackPage(this, QStringLiteral("bug.svg"));
    m_crashDescription = textEdit(page, "crashDescription");
    // Replaces the expanding height set by textEdit(), so that spare height goes to the crash
    // information below, which keeps it.
    m_crashDescription->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_crashInformation = textEdit(page, "crashInformation");
    m_crashInformation->setReadOnly(true);
    m_crashInformation->setLineWrapMode(QTextEdit::NoWrap);
    // Our crash files are text reports of the crashing thread, not dumps.
    //: %1 the size of the crash report in kB
    m_crashInformation->setPlainText(tr("Compressed crash report (size %1 kB)\n\nContaining:\n  - signal and time\n"
                                        "  - program version\n  - call stack of the crashing thread\n"
                                        "Does not contain project data!\n")
                                         .arg(m_crashLog.size() / 1024));
    // This label is rich text, so the application name is escaped; the window title above is plain
    // and takes it as it is.
    page->contentLayout()->addWidget(
        new QLabel(tr("<b>Sorry, %1 crashed!</b><br><br>Please describe what you did just before the crash. (optional)")
                       .arg(name.toHtmlEscaped()),
                   page));
    page->contentLayout()->addWidget(m_crashDescription);
    page->contentLayout()->addWidget(new QLabel(tr("You are sending the following information:"), page));
    page->contentLayout()->addWidget(m_crashInformation);
    page->contentLayout()->addWidget(mailRow);
    layout()->addWidget(page);
}

QString FeedbackDialog::consentText() const
{
    QString data = tr("the data entered above, the name and version of %1, your operating system")
                       .arg(QGuiApplication::applicationDisplayName().toHtmlEscaped());
    // Only the names are shown here, while report() sends the keys and values of m_additionalData.
    // Nothing compares the two, so a caller that adds data must also add a name for it, or the
    // user agrees to an incomplete list.
    if (!m_additionalDataNames.isEmpty())
        data += QStringLiteral(", ") + m_additionalDataNames.join(QStringLiteral(", ")).toHtmlEscaped();
    // Both texts go into the message through a single arg(data, privacy) call, which replaces the
    // markers in one pass: a "%2" that happens to be in data stays as text and is not swapped for
    // the address.
    const QString privacy = urlProvider()->redirectUrl(QStringLiteral("privacy")).toString().toHtmlEscaped();
    //: %1 the list of data sent, %2 the address of the privacy policy
    return tr("By clicking 'Send' you agree that %1 are sent to us and stored to answer your request. The data "
              "travels over an encrypted connection and is processed according to our <a href='%2'>privacy "
              "policy</a>. You can withdraw your consent at any time with effect for the future.")
        .arg(data, privacy);
}

QString FeedbackDialog::mailAddress() const
{
    // Empty means that no address is to be sent, either because the box is not ticked or because
    // the field holds only blanks.
    return m_includeMail->isChecked() ? m_mail->text().trimmed() : QString();
}

// Runs on each change of the check box, also when accept() ticks it. Unticking disables the field
// but keeps its text, so ticking again brings the address back.
void FeedbackDialog::includeMailAddress(int state)
{
    const bool include = state == Qt::Checked;
    m_mail->setEnabled(include);
    if (include)
        m_mail->setFocus();
}

void FeedbackDialog::currentTabChanged(int)
{
    updateSendButton();
}

void FeedbackDialog::updateSendButton()
{
    // A second click while a report is on its way would post it again.
    if (m_currentReply) {
        m_sendButton->setEnabled(false);
        return;
    }
    if (isCrashReport()) {
        // The description is optional, as the log itself is what is worth sending.
        m_sendButton->setEnabled(true);
        return;
    }
    // Blanks and line breaks alone do not count: " \n" trims to an empty text and leaves the
    // button disabled.
    const auto filled = [](const QString& text) { return !text.trimmed().isEmpty(); };
    bool enabled = false;
    switch (m_tabs->currentIndex()) {
    case QuickFeedback:
        enabled = filled(m_quickMessage->toPlainText());
        break;
    case SupportQuestion:
        // Either field is enough, so a question with only a topic can be sent; the feature and bug
        // pages follow the same rule.
        enabled = filled(m_supportQuestion->toPlainText()) || filled(m_supportTopic->text());
        break;
    case FeatureRequest:
        enabled = filled(m_featureRequest->toPlainText()) || filled(m_featureTopic->text());
        break;
    case BugReport:
        enabled = filled(m_bugExpected->toPlainText()) || filled(m_bugSteps->toPlainText()) || filled(m_bugTopic->text());
        break;
    // Reached when no page is current (index -1); the button then stays disabled.
    default:
        break;
    }
    m_sendButton->setEnabled(enabled);
}

// Builds the whole message from the current state of the widgets: general data first, then the
// additional pairs, the type, and one element with the fields of that type. The address is passed
// in, not read again, so it is the one accept() checked. Without an address the mail element is
// still written, with empty text.
QByteArray FeedbackDialog::report(const QString& mail) const
{
    QByteArray xml;
    SimpleXmlWriter writer(&xml, QStringLiteral("feedback"), {{QStringLiteral("version"), QStringLiteral("1.0")}});
    writer.addTextElement(QStringLiteral("os"), SystemInquiry::instance()->osDescription());
    writer.addTextElement(QStringLiteral("mail"), mail);
    writer.addTextElement(QStringLiteral("appName"), QCoreApplication::applicationName());
    writer.addTextElement(QStringLiteral("appVersion"), QCoreApplication::applicationVersion());
    writer.startElement(QStringLiteral("additional"));
    // Each pair becomes two neighbouring elements, in ascending key order: {b: 2, a: 1} gives key
    // a, value 1, key b, value 2. Only the position ties a value to its key, so nothing may be
    // written between them.
    for (auto it = m_additionalData.constBegin(); it != m_additionalData.constEnd(); ++it) {
        writer.addTextElement(QStringLiteral("key"), it.key());
        writer.addElement(QStringLiteral("value"), it.value());
    }
    writer.endElement();

    if (isCrashReport()) {
        writer.addTextElement(QStringLiteral("type"), QStringLiteral("crash"));
        writer.startElement(QStringLiteral("crash"));
        // The overlay identifiers are appended to the user's text, so this element has content
        // even when the user described nothing.
        writer.addTextElement(QStringLiteral("description"),
                              m_crashDescription->toPlainText() + QStringLiteral("\n\nOverlayIcons: ")
                                  + GFileDialog::shellIconOverlayIdentifiers().join(QStringLiteral(", ")));
        writer.addTextElement(QStringLiteral("log"), m_crashLog);
    } else {
        switch (m_tabs->currentIndex()) {
        case QuickFeedback:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("feedback"));
            writer.startElement(QStringLiteral("feedback"));
            writer.addTextElement(QStringLiteral("message"), m_quickMessage->toPlainText());
            break;
        case SupportQuestion:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("question"));
            writer.startElement(QStringLiteral("support"));
            writer.addTextElement(QStringLiteral("question"), m_supportQuestion->toPlainText());
            writer.addTextElement(QStringLiteral("topic"), m_supportTopic->text());
            break;
        case FeatureRequest:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("feature"));
            writer.startElement(QStringLiteral("feature"));
            writer.addTextElement(QStringLiteral("request"), m_featureRequest->toPlainText());
            // Sends the label as displayed, so the text depends on the language of the user
            // interface.
            writer.addTextElement(QStringLiteral("urgency"), m_urgency->currentText());
            writer.addTextElement(QStringLiteral("topic"), m_featureTopic->text());
            break;
        default:
            // The bug page is the default case, which guarantees that some element is opened for
            // the shared endElement() below.
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("bug"));
            writer.startElement(QStringLiteral("bug"));
            writer.addTextElement(QStringLiteral("expected"), m_bugExpected->toPlainText());
            writer.addTextElement(QStringLiteral("reproduce"), m_bugSteps->toPlainText());
            writer.addTextElement(QStringLiteral("critical"),
                                  m_bugCritical->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"));
            writer.addTextElement(QStringLiteral("topic"), m_bugTopic->text());
            break;
        }
    }
    // Closes the element opened by the crash branch or by the chosen case. Each path must leave
    // exactly one open: a new case that also closed its own would unbalance the document.
    writer.endElement();
    writer.finish();
    return xml;
}

// Replaces the usual closing behaviour of QDialog: the dialog stays open while the report is sent,
// and only replyFinished() closes it after a success. Every early return leaves the form as the
// user filled it.
void FeedbackDialog::accept()
{
    // Keeps to one request at a time even when the call does not come from the Send button, which
    // is disabled meanwhile.
    if (m_currentReply)
        return;
    // The questions come here, once: the report the user agreed to is then
    // the one posted at every hop of a redirect.
    const QString mail = mailAddress();
    const QUrl url = urlProvider()->feedbackUrl();
    // A build without the service: the name lookup's "not found" would read
    // as a fault of the user's network.
    if (GUrlProvider::isPlaceholderHost(url)) {
        // Decided before the mail question, so the user is not asked for an address that could not
        // be used, and nothing is stored.
        fail(tr("The online service is not available in this build."));
        return;
    }
    // Quick feedback and crash reports can go without an address unasked. The crash test has to
    // come first, since m_tabs is not built in that mode.
    const bool asksForMail = !isCrashReport() && m_tabs->currentIndex() != QuickFeedback;
    if (asksForMail && mail.isEmpty()) {
        std::unique_ptr<QMessageBox> box(GMessageBox::create(GMessageBox::Warning));
        box->setWindowTitle(tr("Please add your mail address"));
        GMessageBox::setTexts(box.get(), tr("Please add your mail address"),
                              tr("Please consider adding your mail address so I can answer your request."));
        GMessageBox::setButtons(box.get(), QMessageBox::Ok | QMessageBox::No, QMessageBox::Ok);
        GMessageBox::exec(box.get());
        // Only No goes on without an address; any other outcome returns to the form. The box is
        // still owned here, so its buttons can be compared after exec() has returned.
        if (box->clickedButton() != box->button(QMessageBox::No)) {
            m_includeMail->setChecked(true);
            // Ticking the box already moves the focus through includeMailAddress(), but a box that
            // was ticked with an empty field sends no change signal, and this call covers that
            // case.
            m_mail->setFocus();
            return;
        }
    }
    // An empty address does not overwrite the stored one, so sending once without it keeps the
    // suggestion for the next time.
    if (!mail.isEmpty())
        GSettings().setFeedbackMail(mail);
    sendFeedback(url, report(mail));
}

// Starts the request and returns at once; the outcome arrives in replyFinished(). The caller must
// have made sure that no other request is under way, because m_currentReply holds just one.
void FeedbackDialog::sendFeedback(const QUrl& url, const QByteArray& report)
{
    showSendingWindow(true);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirects stay at the origin the user sent the report to: it carries
    // the e-mail address.
    QNetworkReply* reply = new OriginBoundReply(m_network.get(), request, "POST", report);
    // Has to be set before updateSendButton() runs below, as that method disables the button on
    // account of it, and before the reply finishes, since replyFinished() ignores a reply that is
    // not the current one.
    m_currentReply = reply;
    watchTransfer(reply);
    limitReplySize(reply, maxShortAnswerBytes);
    // However the server trickles, the user learns the outcome.
    limitReplyTime(reply, fittedDeadlineMs(feedbackDeadlineMs));
    // The signal carries no argument, so the lambda captures the reply. Passing the dialog as
    // context ends the connection when the dialog is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    updateSendButton();
}

// Creates the window on first use and reuses it for later attempts. Hiding it before it was ever
// shown does nothing.
void FeedbackDialog::showSendingWindow(bool shown)
{
    if (!shown) {
        if (m_sendingWindow)
            m_sendingWindow->hide();
        return;
    }
    if (!m_sendingWindow) {
        // A child of the dialog, so it is deleted along with it, although Qt::Tool makes it a
        // window of its own.
        m_sendingWindow = new QWidget(this, Qt::Tool);
        m_sendingWindow->setObjectName(QStringLiteral("sendingWindow"));
        m_sendingWindow->setWindowTitle(tr("Sending feedback"));
        auto* spinner = new GSpinner(m_sendingWindow);
        auto* layout = new QHBoxLayout(m_sendingWindow);
        layout->addWidget(spinner);
        layout->addWidget(new QLabel(tr("Sending feedback..."), m_sendingWindow));
        spinner->start();
    }
    m_sendingWindow->show();
}

void FeedbackDialog::fail(const QString& reason)
{
    GMessageBox::critical(tr("Sending message failed"), reason);
}

void FeedbackDialog::replyFinished(QNetworkReply* reply)
{
    // The deletion waits for the event loop, so feedbackFailure() can still read the reply below.
    reply->deleteLater();
    // A reply that is no longer the current one is only disposed of; it must not close the dialog
    // or free the button for another request.
    if (reply != m_currentReply)
        return;
    // Cleared before updateSendButton(), which would otherwise keep the button disabled. Both are
    // done before the failure message, so the form is ready for another try once that is
    // dismissed.
    m_currentReply = nullptr;
    updateSendButton();
    showSendingWindow(false);
    const QString failure = feedbackFailure(reply);
    // A null string stands for success. The test is not isEmpty(), so a failure with an empty text
    // still counts as one.
    if (failure.isNull()) {
        // Calls done() directly, because accept() is overridden here and would start to send the
        // report again.
        done(QDialog::Accepted);
        return;
    }
    fail(failure);
}

void FeedbackDialog::sslErrors(QNetworkReply*, const QList<QSslError>& errors)
{
    // Not ignored: the request fails and its error is shown.
    for (const QSslError& error : errors) {
        // Writes one warning per certificate error. The user sees a single message instead, which
        // comes from replyFinished() when the request has failed.
        G_LOG_CAT(GLogLevels::Warning, "FeedbackDialog::sslErrors")
            << QStringLiteral("SSL-ERROR: \"%1\"").arg(error.errorString());
    }
}
