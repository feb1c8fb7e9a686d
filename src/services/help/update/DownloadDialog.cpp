#include "services/help/update/DownloadDialog.h"

#include "core/BaseUrls.h"
#include "core/Error.h"
#include "core/NetworkReplies.h"
#include "services/help/update/Ed25519.h"
#include "widgets/GMessageBox.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>
#include <limits>

namespace {

// Far above any installer of ours; a longer body is no installer.
constexpr qint64 s_defaultMaximumSize = qint64(1) << 30;
qint64 s_maximumSizeOverride = 0;
// What the network layer may hold of the body before it goes to the file,
// so a slow disk holds the transfer back instead of filling memory.
constexpr qint64 s_readBufferBytes = 1024 * 1024;
// A download has this long to begin with; once its size is known, as long as
// that size takes at the slowest line we still serve (1 Mbit/s) on top.
constexpr qint64 s_baseDeadlineMs = 5 * 60 * 1000;
constexpr qint64 s_slowestBytesPerSecond = 128 * 1024;

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

DownloadDialog::DownloadDialog(const QString& url, const QString& publicKey, const QString& signature,
                               QWidget* parent)
    : QDialog(parent)
    , m_url(url)
    , m_publicKey(publicKey)
    , m_signature(signature)
    , m_progressBar(new QProgressBar(this))
    , m_progressLabel(new QLabel(this))
    , m_abortButton(new QPushButton(tr("Abort"), this))
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(511, 112);
    setWindowTitle(tr("Downloading %1").arg(QGuiApplication::applicationDisplayName()));

    auto* icon = new QLabel(this);
    icon->setPixmap(
        QPixmap(QStringLiteral(":/full@2x.png")).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* title = new QLabel(tr("Downloading"), this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_abortButton->setObjectName(QStringLiteral("abortButton"));

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progressLabel, 1);
    progressRow->addWidget(m_abortButton);
    auto* content = new QVBoxLayout;
    content->addWidget(title);
    content->addWidget(m_progressBar);
    content->addLayout(progressRow);
    content->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addLayout(content, 1);

    connect(m_abortButton, &QPushButton::clicked, this, &DownloadDialog::abortClicked);
    connect(&m_network, &QNetworkAccessManager::finished, this, &DownloadDialog::replyFinished);
    connect(&m_verification, &QFutureWatcher<bool>::finished, this, [this] { verified(m_verification.result()); });
    download(QUrl(url));
}

DownloadDialog::~DownloadDialog()
{
    if (m_reply) {
        m_network.disconnect(this);
        m_reply->disconnect(this);
        m_reply->abort();
    }
    leaveFolderToVerification();
}

void DownloadDialog::setMaximumSizeOverride(qint64 bytes)
{
    s_maximumSizeOverride = std::max<qint64>(0, bytes);
}

qint64 DownloadDialog::maximumSize()
{
    return s_maximumSizeOverride > 0 ? s_maximumSizeOverride : s_defaultMaximumSize;
}

QNetworkRequest DownloadDialog::downloadRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Never from https down to http, and no endless chains: the network layer
    // ends either with its own error, which the user sees.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    return request;
}

QString DownloadDialog::installerFileName(const QString& url)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString name = QUrl(url).fileName();
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return QStringLiteral("update");
    return name;
}

void DownloadDialog::download(const QUrl& fileToLoad)
{
    // Only web addresses: the network layer would read a "file:" or "qrc:"
    // address just as well.
    if (!isWebAddress(fileToLoad)) {
        // After the constructor, so the box does not open before the dialog.
        QTimer::singleShot(0, this, [this] { fail(tr("Only http and https addresses can be downloaded.")); });
        return;
    }
    if (!openPartFile()) {
        QTimer::singleShot(0, this, [this] { failToSave(QDir::temp().filePath(installerFileName(m_url))); });
        return;
    }
    m_reply = m_network.get(downloadRequest(fileToLoad));
    m_reply->setReadBufferSize(s_readBufferBytes);
    watchTransfer(m_reply);
    limitReplySize(m_reply, maximumSize());
    m_started.start();
    m_deadlineMs = deadlineMs(0);
    limitReplyTime(m_reply, int(m_deadlineMs));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadDialog::sizeKnown);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadDialog::writeArrived);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadDialog::downloadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadDialog::error);
}

bool DownloadDialog::openPartFile()
{
    // A folder of our own (owner-only), so nobody else can swap the file
    // between its check and the installer's start. Until it is verified the
    // file carries ".part" and the folder goes when the dialog does.
    m_folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("verbatrix-update-XXXXXX")));
    if (m_folder->isValid()) {
        m_file = std::make_unique<QFile>(QDir(m_folder->path()).filePath(installerFileName(m_url) + QStringLiteral(".part")));
        if (m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        m_file.reset();
    }
    m_folder.reset();
    return false;
}

void DownloadDialog::writeArrived()
{
    if (!m_reply || !m_file || m_failed)
        return;
    const QByteArray data = m_reply->readAll();
    if (m_file->write(data) == data.size())
        return;
    // The box first: once it has marked the failure, the abort's own error
    // shows nothing.
    QPointer<QNetworkReply> reply = m_reply;
    failToSave(QDir(m_folder->path()).filePath(installerFileName(m_url)));
    if (reply)
        reply->abort();
}

int DownloadDialog::deadlineMs(qint64 declaredBytes)
{
    const qint64 bytes = std::clamp<qint64>(declaredBytes, 0, maximumSize());
    return fittedDeadlineMs(s_baseDeadlineMs + bytes * 1000 / s_slowestBytesPerSecond);
}

void DownloadDialog::sizeKnown()
{
    // A redirect brings headers of its own; the last size known counts.
    bool known = false;
    const qint64 declared = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known) : 0;
    if (!known || declared <= 0)
        return;
    m_deadlineMs = deadlineMs(declared);
    limitReplyTime(m_reply, int(std::max<qint64>(0, m_deadlineMs - m_started.elapsed())));
}

void DownloadDialog::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // The bar counts in int; the label keeps the exact sizes.
    const qint64 total = bytesTotal > 0 ? bytesTotal : 0;
    const int scale = total > std::numeric_limits<int>::max() ? int(total / std::numeric_limits<int>::max()) + 1 : 1;
    m_progressBar->setMaximum(int(total / scale));
    m_progressBar->setValue(int(qMin(bytesReceived, total) / scale));
    const QLocale locale = this->locale();
    //: %1 the bytes received, %2 the size of the download
    m_progressLabel->setText(tr("%1 / %2").arg(locale.formattedDataSize(bytesReceived, 2, QLocale::DataSizeIecFormat),
                                              locale.formattedDataSize(total, 2, QLocale::DataSizeIecFormat)));
}

void DownloadDialog::error(QNetworkReply::NetworkError)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply && replyTooLarge(reply)) {
        //: %1 the largest download accepted, such as "1 GiB"
        fail(tr("The download is larger than %1.")
                 .arg(locale().formattedDataSize(maximumSize(), 0, QLocale::DataSizeIecFormat)));
    } else if (reply && replyPastDeadline(reply)) {
        //: %1 a number of seconds
        fail(tr("The download did not finish within %1 s.").arg((m_deadlineMs + 999) / 1000));
    } else if (reply && replyTimedOut(reply)) {
        //: %1 a number of seconds
        fail(tr("The server sent nothing for %1 s.").arg(transferTimeoutMs() / 1000));
    } else {
        fail(reply ? reply->errorString() : QString());
    }
}

void DownloadDialog::fail(const QString& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    GMessageBox::critical(tr("Download failed"), reason);
    end(QDialog::Rejected);
}

void DownloadDialog::failToSave(const QString& path)
{
    if (m_failed)
        return;
    m_failed = true;
    GMessageBox::critical(tr("Failed to save update"),
                          tr("Failed to write update to %1").arg(QDir::toNativeSeparators(path)));
    end(QDialog::Rejected);
}

void DownloadDialog::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError || m_failed || !m_file) {
        end(QDialog::Rejected);
        return;
    }
    const QByteArray rest = reply->readAll();
    if (m_file->write(rest) != rest.size() || !m_file->flush()) {
        failToSave(QDir(m_folder->path()).filePath(installerFileName(m_url)));
        return;
    }
    m_file->close();
    // The whole download is here: its size is the total, whatever the last
    // progress report knew of it (after a redirect it may have had none).
    const qint64 size = m_file->size();
    downloadProgress(size, size);
    verifyAndSave();
}

void DownloadDialog::verifyAndSave()
{
    // Busy while the worker reads the file; the label keeps the sizes.
    m_progressBar->setRange(0, 0);
    const QString path = m_file->fileName();
    const QString publicKey = m_publicKey;
    const QString signature = m_signature;
    // Reading up to a gigabyte takes seconds: the window keeps painting.
    m_verification.setFuture(QtConcurrent::run([path, publicKey, signature] {
        // A key or signature of the wrong form can only mean the download is
        // not the one the maker signed.
        try {
            return ed25519VerifyFileBase64(path, publicKey, signature);
        } catch (const Error&) {
            return false;
        }
    }));
}

void DownloadDialog::verified(bool verified)
{
    if (m_ended)
        return;
    if (!verified) {
        GMessageBox::critical(tr("Failed to verify download"),
                              tr("Please try again later. If it continues to fail please contact %1.")
                                  .arg(QStringLiteral(VERBATRIX_SUPPORT_ADDRESS)));
        end(QDialog::Rejected);
        return;
    }
    const QString path = QDir(m_folder->path()).filePath(installerFileName(m_url));
    if (!m_file->rename(path)) {
        failToSave(path);
        return;
    }
    m_folder->setAutoRemove(false);
    emit downloadFinished(QDir::toNativeSeparators(path));
    end(QDialog::Accepted);
}

void DownloadDialog::leaveFolderToVerification()
{
    // The worker reads the whole file, up to a gigabyte, in one call that
    // cannot stop halfway: waiting for it would freeze the window for
    // seconds. Its result is not heard any more (the dialog has ended or
    // goes), and the folder goes with its end, on its thread.
    if (!m_folder || m_verification.isFinished())
        return;
    m_folder->setAutoRemove(false);
    const QString folder = m_folder->path();
    m_verification.future().then([folder](bool) { QDir(folder).removeRecursively(); });
}

void DownloadDialog::abortClicked()
{
    if (m_reply)
        m_reply->abort();
    end(QDialog::Rejected);
}

void DownloadDialog::end(int result)
{
    // A failed transfer reports twice (its error, then its end) and "Abort"
    // causes an error of its own: the dialog ends once.
    if (m_ended)
        return;
    m_ended = true;
    if (result != QDialog::Accepted) {
        // Nothing unverified stays behind, not even for the dialog's life.
        leaveFolderToVerification();
        m_file.reset();
        m_folder.reset();
    }
    done(result);
}
