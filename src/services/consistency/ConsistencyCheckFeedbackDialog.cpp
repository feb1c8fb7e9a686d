/*
 * Collects a user's opinion on a consistency check and posts it as an XML document. The
 * constructor builds the form; Send runs the accept override, which gathers message, optional
 * report and address into m_document, hands it to post and gives the reply to
 * waitForFeedbackReply. That function runs a nested event loop until the answer comes, then either
 * closes the dialog through the base class or shows an error and leaves the form open for another
 * try. A retry builds m_document anew from the fields.
 */
#include "services/consistency/ConsistencyCheckFeedbackDialog.h"

#include "core/GApplicationAddons.h"
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/NetworkReplies.h"
#include "core/OriginBoundReply.h"
#include "core/SystemInquiry.h"
#include "serialization/SimpleXmlWriter.h"
#include "widgets/GMessageBox.h"
#include "widgets/GSpinner.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// Takes the provider of the running application when it has one, and otherwise builds a fresh one
// from the application name, so a feedback address can also be asked for without the application's
// addons.
QSharedPointer<GUrlProvider> urlProvider()
{
    if (const GApplicationAddons* addons = applicationAddons())
        return addons->urlProvider();
    return QSharedPointer<GUrlProvider>::create(QCoreApplication::applicationName());
}

QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// The layout comes back without a parent. The caller has to put it into another layout with
// addLayout, which takes ownership and reparents the widgets in it.
QVBoxLayout* column(const char* name, int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// m_networkManager is a member and also a child of the dialog. That is sound because members are
// destroyed before the QObject base deletes its children, and the manager takes itself off the
// child list as it goes.
ConsistencyCheckFeedbackDialog::ConsistencyCheckFeedbackDialog(QWidget* parent, const QString& aiResults)
    : QDialog(parent, Qt::Sheet)
    , m_networkManager(this)
    , m_aiResults(aiResults)
{
    setObjectName(QStringLiteral("ConsistencyCheckFeedbackDialog"));
    resize(502, 463);
    setWindowTitle(tr("Feedback"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_4"));
    layout->setSpacing(20);
    layout->setContentsMargins(20, 20, 20, 20);

    QVBoxLayout* intro = column("verticalLayout_2", 3);
    // QLabel detects the <h2> tag and shows the text as rich text, where the line break counts as
    // a blank. Translations have to keep the tags.
    intro->addWidget(wrappedLabel(tr("<h2>Please help us to improve Verbatrix!</h2>\nWhat are your thoughts on Accordix? "
                                     "Has it been effective for you? Have you encountered any unexpected or unusual "
                                     "outcomes?"),
                                  "label", this));
    layout->addLayout(intro);

    m_feedbackText = new QTextEdit(this);
    m_feedbackText->setObjectName(QStringLiteral("mFeedbackText"));
    layout->addWidget(m_feedbackText);

    QVBoxLayout* attach = column("verticalLayout_3", 4);
    attach->addWidget(wrappedLabel(
        tr("Please send us the reported issues to better understand what went wrong:"), "label_5", this));
    m_attachResults = new QCheckBox(tr("Attach AI results (content of previous dialog)"), this);
    m_attachResults->setObjectName(QStringLiteral("mAttachResults"));
    attach->addWidget(m_attachResults);
    layout->addLayout(attach);

    QVBoxLayout* mail = column("verticalLayout", 4);
    mail->addWidget(
        wrappedLabel(tr("Tell us your email address so that we can get in touch with you:"), "label_3", this));
    auto* mailRow = new QHBoxLayout;
    mailRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    mailRow->setSpacing(15);
    m_includeMailAddress = new QCheckBox(this);
    m_includeMailAddress->setObjectName(QStringLiteral("mIncludeMailAddress"));
    m_includeMailAddress->setMinimumHeight(23);
    m_mailAddress = new QLineEdit(this);
    m_mailAddress->setObjectName(QStringLiteral("mMailAddress"));
    // Matches the unticked box above. The toggled signal connected below comes only on a change,
    // so the starting state has to be set by hand.
    m_mailAddress->setEnabled(false);
    m_mailAddress->setPlaceholderText(tr("email address (optional)"));
    mailRow->addWidget(m_includeMailAddress);
    mailRow->addWidget(m_mailAddress);
    mail->addLayout(mailRow);
    layout->addLayout(mail);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch();
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("mCancelButton"));
    m_sendButton = new QPushButton(tr("Send"), this);
    m_sendButton->setObjectName(QStringLiteral("mSendButton"));
    for (QPushButton* button : {m_cancelButton, m_sendButton}) {
        button->setMinimumWidth(80);
        // With this off for both, neither button becomes the dialog's default, and Enter in the
        // address field does not send a half-written message.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sendButton, &QPushButton::clicked, this, &ConsistencyCheckFeedbackDialog::accept);
    connect(m_includeMailAddress, &QCheckBox::toggled, m_mailAddress, &QWidget::setEnabled);

    // The stored address is filled in while the box is still unticked, so the user sees what
    // ticking it would send.
    m_mailAddress->setText(GSettings().feedbackMail());
}

ConsistencyCheckFeedbackDialog::~ConsistencyCheckFeedbackDialog() = default;

// Does not close the dialog itself: waitForFeedbackReply does that after a successful delivery.
// Blocks in that function's event loop until the outcome is known.
void ConsistencyCheckFeedbackDialog::accept()
{
    // A ticked box with nothing but blanks counts as no address: "  " trims to an empty string,
    // the stored address stays as it was, and an empty mail text goes into the document.
    const QString address = m_includeMailAddress->isChecked() ? m_mailAddress->text().trimmed() : QString();
    if (!address.isEmpty())
        GSettings().setFeedbackMail(address);

    // Read afresh on each Send, so a retry after a failure does not attach the report twice.
    QString message = m_feedbackText->toPlainText();
    if (m_attachResults->isChecked()) {
        // The results go inside a CDATA section of the message's HTML; a "]]>"
        // of theirs would end it early.
        m_aiResults.replace(QStringLiteral("]]>"), QStringLiteral("] ] >"));
        message += QStringLiteral("<br><hr><br><pre><![CDATA[\n") + m_aiResults + QStringLiteral("]]></pre>");
    }
    // Reached with a blank message only when the report is not attached, since the markup around
    // the report already makes the text non-blank.
    if (message.trimmed().isEmpty()) {
        QDialog::reject();
        return;
    }

    // An earlier attempt that failed leaves its document here.
    m_document.clear();
    {
        // The inner block ends the writer's life before post reads m_document.
        SimpleXmlWriter writer(&m_document, QStringLiteral("feedback"), {{QStringLiteral("version"), QStringLiteral("1.0")}});
        writer.addTextElement(QStringLiteral("os"), SystemInquiry::instance()->osDescription());
        writer.addTextElement(QStringLiteral("mail"), address);
        writer.addTextElement(QStringLiteral("appName"), QCoreApplication::applicationName());
        writer.addTextElement(QStringLiteral("appVersion"), QCoreApplication::applicationVersion());
        writer.addTextElement(QStringLiteral("type"), QStringLiteral("feedback"));
        writer.startElement(QStringLiteral("feedback"));
        writer.addTextElement(QStringLiteral("message"), message);
        writer.endElement();
    }
    waitForFeedbackReply(this, post(urlProvider()->feedbackUrl()));
}

// Starts the transfer of m_document, which must be complete by now. The caller has to take the
// reply and free it.
QNetworkReply* ConsistencyCheckFeedbackDialog::post(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    // Redirects stay at the origin: the document carries the user's address.
    QNetworkReply* reply = new OriginBoundReply(&m_networkManager, request, "POST", m_document);
    // The guards are attached before control returns to an event loop, so they are in place when
    // waitForFeedbackReply begins to wait.
    watchTransfer(reply);
    limitReplySize(reply, maxShortAnswerBytes);
    limitReplyTime(reply, fittedDeadlineMs(feedbackDeadlineMs));
    return reply;
}

void waitForFeedbackReply(ConsistencyCheckFeedbackDialog* dialog, QNetworkReply* reply)
{
    // Each reply goes when its answer is read, not with the dialog.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    // A reply that has already finished does not emit finished again, so a box opened for it would
    // wait for a signal that never comes.
    if (!reply->isFinished()) {
        QDialog box(dialog, Qt::Sheet);
        box.setObjectName(QStringLiteral("sendingFeedbackBox"));
        box.setModal(true);
        box.setWindowTitle(ConsistencyCheckFeedbackDialog::tr("Sending feedback"));
        auto* layout = new QHBoxLayout(&box);
        layout->addWidget(new QLabel(ConsistencyCheckFeedbackDialog::tr("Sending feedback..."), &box));
        auto* spinner = new GSpinner(&box);
        layout->addWidget(spinner);
        spinner->start();
        QObject::connect(reply, &QNetworkReply::finished, &box, &QDialog::accept);
        // Returns when the reply finishes or when the user closes the box; the check on isFinished
        // below tells the two apart.
        box.exec();
    }
    // A box closed before the answer came is no delivery: the report may
    // never have arrived.
    if (!reply->isFinished())
        reply->abort();

    // A null string means delivered. The test is isNull, not isEmpty, so an empty but non-null
    // reason would still count as a failure.
    const QString failure = feedbackFailure(reply);
    if (failure.isNull()) {
        // The qualified call skips the override, which would send the feedback a second time.
        dialog->QDialog::accept();
        return;
    }
    GMessageBox::critical(ConsistencyCheckFeedbackDialog::tr("Sending message failed"), failure);
}

// The bytes of text are read as UTF-8 up to the terminating zero.
void writeTextElement(SimpleXmlWriter& writer, const QString& name, const char* text)
{
    writer.addTextElement(name, QString::fromUtf8(text));
}
