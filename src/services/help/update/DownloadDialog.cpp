#include "services/help/update/DownloadDialog.h"

#include "app/BaseUrls.h"
#include "property/Error.h"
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

#include <limits>

namespace {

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
    download(QUrl(url));
}

DownloadDialog::~DownloadDialog()
{
    if (m_reply) {
        m_network.disconnect(this);
        m_reply->disconnect(this);
        m_reply->abort();
    }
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
    m_reply = m_network.get(downloadRequest(fileToLoad));
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadDialog::downloadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadDialog::error);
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
    fail(reply ? reply->errorString() : QString());
}

void DownloadDialog::fail(const QString& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    GMessageBox::critical(tr("Download failed"), reason);
    end(QDialog::Rejected);
}

void DownloadDialog::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError || m_failed) {
        end(QDialog::Rejected);
        return;
    }
    verifyAndSave(reply->readAll());
}

void DownloadDialog::verifyAndSave(const QByteArray& body)
{
    bool verified = false;
    // A key or signature of the wrong form can only mean the download is not
    // the one the maker signed.
    try {
        verified = ed25519VerifyBase64(body, m_publicKey, m_signature);
    } catch (const Error&) {
        verified = false;
    }
    if (!verified) {
        GMessageBox::critical(tr("Failed to verify download"),
                              tr("Please try again later. If it continues to fail please contact %1.")
                                  .arg(QStringLiteral(VERBATRIX_SUPPORT_ADDRESS)));
        end(QDialog::Rejected);
        return;
    }

    // A folder of our own (owner-only), so nobody else can swap the verified
    // file before the installer reads it.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("verbatrix-update-XXXXXX")));
    QString path;
    bool saved = false;
    if (folder.isValid()) {
        folder.setAutoRemove(false);
        path = QDir(folder.path()).filePath(installerFileName(m_url));
        QFile file(path);
        saved = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(body) == body.size()
                && file.flush();
        if (!saved)
            file.remove();
    }
    if (!saved) {
        if (path.isEmpty())
            path = QDir::temp().filePath(installerFileName(m_url));
        GMessageBox::critical(tr("Failed to save update"),
                              tr("Failed to write update to %1").arg(QDir::toNativeSeparators(path)));
        end(QDialog::Rejected);
        return;
    }
    emit downloadFinished(QDir::toNativeSeparators(path));
    end(QDialog::Accepted);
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
    done(result);
}
