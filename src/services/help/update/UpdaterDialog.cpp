/*
 * Builds the window that offers a newer release and turns its three buttons into a dialog result.
 * The constructor copies the feed's facts, lays out the widgets, wires the signals and, for a web
 * link, posts the single request for the notes. The answer comes later through the event loop to
 * replyFinished, which fills the browser while the user may already be choosing. Skipping and
 * postponing both reject the dialog; installing emits the URL and signature and accepts it.
 */
#include "services/help/update/UpdaterDialog.h"

#include "core/GLogStream.h"
#include "core/GSettings.h"
#include "core/NetworkReplies.h"
#include "services/help/update/UpdateFeed.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Release notes are a page of text; like the feed, a larger reply is none.
constexpr qint64 s_maxNotesBytes = 1024 * 1024;
// As the feed's: a page arrives within this on a slow line.
constexpr int s_notesDeadlineMs = 60000;

QLabel* boldLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // font() gives a copy, so the bold version has to be set back on the label.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

UpdaterDialog::UpdaterDialog(const UpdateFeed& feed, QWidget* parent)
    : QDialog(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_downloadUrl(feed.downloadUrl())
    , m_version(feed.latestVersion())
    , m_signature(feed.edSignature())
    , m_header(boldLabel(this))
    , m_detail(new QLabel(this))
    , m_releaseNotes(new QTextBrowser(this))
    , m_skipButton(new QPushButton(tr("Skip This Version"), this))
    , m_remindButton(new QPushButton(tr("Remind Me Later"), this))
    , m_installButton(new QPushButton(tr("Install Update"), this))
{
    setWindowTitle(tr("New version available"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(580, 439);

    auto* icon = new QLabel(this);
    icon->setPixmap(
        QPixmap(QStringLiteral(":/full@2x.png")).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const QString name = QGuiApplication::applicationDisplayName();
    m_header->setObjectName(QStringLiteral("headerLabel"));
    m_header->setText(tr("A newer version of %1 is available!").arg(name));
    m_detail->setObjectName(QStringLiteral("detailLabel"));
    // The name and both versions go into the text below in one arg call, so a "%1" inside one of
    // them is not taken for a placeholder.
    m_detail->setWordWrap(true);
    //: %1 the program's name, %2 the new version, %3 the running version
    m_detail->setText(tr("%1 %2 is now available - you have %3. Would you like to download it now?")
                          .arg(name, m_version, QCoreApplication::applicationVersion()));
    QLabel* notesLabel = boldLabel(this);
    notesLabel->setText(tr("Release Notes:"));
    m_releaseNotes->setObjectName(QStringLiteral("releaseNotes"));
    m_releaseNotes->setMinimumHeight(300);
    // The notes are the server's text: their links go through the content
    // rules, never straight to the desktop.
    m_releaseNotes->setOpenLinks(false);
    m_releaseNotes->setOpenExternalLinks(false);
    auto* links = new GLinkDispatcher(this);
    connect(m_releaseNotes, &QTextBrowser::anchorClicked, links,
            [links](const QUrl& url) { links->contentLinkActivated(url.toString()); });
    setThemedStyleSheet(m_releaseNotes, scrollAreaBorderStyleSheet);
    m_skipButton->setObjectName(QStringLiteral("skipVersionButton"));
    m_remindButton->setObjectName(QStringLiteral("remindMeLaterButton"));
    m_installButton->setObjectName(QStringLiteral("installUpdateButton"));

    auto* iconColumn = new QVBoxLayout;
    iconColumn->addWidget(icon);
    iconColumn->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_skipButton);
    buttons->addStretch();
    buttons->addWidget(m_remindButton);
    buttons->addWidget(m_installButton);
    auto* content = new QVBoxLayout;
    content->addWidget(m_header);
    content->addWidget(m_detail);
    content->addWidget(notesLabel);
    content->addWidget(m_releaseNotes);
    content->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(iconColumn);
    // The stretch of 1 gives extra width to the texts; the icon column keeps its own.
    layout->addLayout(content, 1);

    // Tab runs from install to remind to skip, against the buttons' left-to-right order, so the
    // default button comes first.
    setTabOrder(m_installButton, m_remindButton);
    setTabOrder(m_remindButton, m_skipButton);
    m_installButton->setDefault(true);

    connect(m_skipButton, &QPushButton::clicked, this, &UpdaterDialog::onSkipVersionButtonClicked);
    connect(m_remindButton, &QPushButton::clicked, this, &UpdaterDialog::onRemindMeLaterButtonClicked);
    connect(m_installButton, &QPushButton::clicked, this, &UpdaterDialog::onInstallUpdateButtonClicked);
    connect(m_network, &QNetworkAccessManager::finished, this, &UpdaterDialog::replyFinished);

    // Only web addresses are fetched: a feed's "file:" link would show a
    // local file in the notes.
    const QUrl notesUrl(feed.releaseNotesLink());
    if (isWebAddress(notesUrl)) {
        QNetworkRequest request(notesUrl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // The reply is a child of m_network, itself a child of the dialog, so destroying the
        // dialog during the fetch also ends the reply.
        QNetworkReply* reply = m_network->post(request, QByteArray());
        watchTransfer(reply);
        limitReplySize(reply, s_maxNotesBytes);
        limitReplyTime(reply, fittedDeadlineMs(s_notesDeadlineMs));
    }
}

UpdaterDialog::~UpdaterDialog() = default;

void UpdaterDialog::onSkipVersionButtonClicked()
{
    GSettings().addSkippedVersion(m_version);
    reject();
}

// Stores nothing, so the next check that finds this version offers it again.
void UpdaterDialog::onRemindMeLaterButtonClicked()
{
    reject();
}

// Downloads and verifies nothing itself. The signal goes out before accept, so a directly
// connected slot runs while the dialog is still open.
void UpdaterDialog::onInstallUpdateButtonClicked()
{
    emit installUpdateClicked(m_downloadUrl, m_signature);
    accept();
}

void UpdaterDialog::replyFinished(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (replyTooLarge(reply)) {
        G_LOG_CAT(GLogLevels::Warning, "UpdaterDialog::replyFinished") << "release notes larger than 1 MiB, dropped";
    } else if (replyTimedOut(reply)) {
        G_LOG_CAT(GLogLevels::Warning, "UpdaterDialog::replyFinished") << "release notes did not arrive in time";
    }
    // A failed fetch leaves an empty body and so an empty browser.
    const QString notes = QString::fromUtf8(reply->readAll());
    // Set as HTML, plain notes would lose their line breaks, so setHtml is kept for text that
    // looks like markup. An empty text takes the plain branch and clears the browser.
    if (Qt::mightBeRichText(notes))
        m_releaseNotes->setHtml(notes);
    else
        m_releaseNotes->setPlainText(notes);
}
