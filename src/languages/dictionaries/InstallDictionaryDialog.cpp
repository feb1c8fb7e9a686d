/*
 * Offers the missing spell-checker dictionaries of a project one dialog at a time, then rescans so
 * the loader knows what was saved. Each dialog starts its download while it is being constructed;
 * the installer's signals then drive the labels, the license list and the Install button. Agreeing
 * writes the files into the loader's user dictionary folder, while the rescan is left to
 * installMissingDictionaries.
 */
#include "languages/dictionaries/InstallDictionaryDialog.h"

#include "core/Error.h"
#include "languages/SonnetLoader.h"
#include "languages/dictionaries/DictionaryDiscovery.h"
#include "languages/dictionaries/DictionaryInstaller.h"
#include "languages/dictionaries/DictionaryList.h"
#include "model/Project.h"
#include "widgets/GMessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Shared by all dialogs and read when one is constructed, so a change does not reach a download
// already running.
int s_transferTimeoutMs = DictionaryInstaller::defaultTransferTimeoutMs;

} // namespace

void installMissingDictionaries(const ProjectPtr& project)
{
    if (project) {
        const QStringList codes = project->languageCodes(0);
        const DictionaryList list;
        for (const QString& code : codes) {
            // Languages the loader already knows and those without a package are passed over, so
            // no dialog opened here starts with an empty address.
            if (Sonnet::Loader::instance()->hasLanguage(code) || !list.hasDictionary(code))
                continue;
            // No scan between two dialogs: languages sharing a package each
            // get one.
            InstallDictionaryDialog dialog(QApplication::activeWindow(), code);
            // Cancelling ends the whole round: with three languages missing, a cancel at the
            // second means the third is not offered.
            if (dialog.exec() != QDialog::Accepted)
                break;
        }
    }
    // Runs after a cancel and without a project too, so dictionaries saved by earlier dialogs of
    // the round are still picked up.
    scanDictionaries();
}

InstallDictionaryDialog::InstallDictionaryDialog(QWidget* parent, const QString& code)
    : QDialog(parent, Qt::Sheet)
    , m_code(code)
{
    setObjectName(QStringLiteral("InstallDictionaryDialog"));
    resize(704, 414);
    setModal(true);
    setWindowTitle(tr("Install dictionaries"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(column);

    // A custom language code is whatever the user typed.
    m_titleLabel =
        new QLabel(tr("<b>Install spellchecker dictionary for language \"%1\"</b>").arg(code.toHtmlEscaped()), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_downloadLabel = new QLabel(tr("Downloading, please wait... %1 kB"), this);
    m_downloadLabel->setObjectName(QStringLiteral("downloadLabel"));
    m_infoLabel = new QLabel(tr("Please read the license terms carefully:"), this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_fileListWidget = new QListWidget(splitter);
    m_fileListWidget->setObjectName(QStringLiteral("fileListWidget"));
    m_textBrowser = new QTextBrowser(splitter);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setLineWrapMode(QTextEdit::NoWrap);
    m_textBrowser->setAcceptRichText(false);
    m_textBrowser->setOpenExternalLinks(true);
    m_textBrowser->setOpenLinks(false);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    column->addWidget(m_titleLabel);
    column->addWidget(m_downloadLabel);
    column->addWidget(m_infoLabel);
    column->addWidget(splitter);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch();
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // A focused auto-default button would take over as the default, and Enter would then cancel
    // instead of install.
    m_cancelButton->setAutoDefault(false);
    m_installButton = new QPushButton(tr("Agree + Install"), this);
    m_installButton->setObjectName(QStringLiteral("installButton"));
    m_installButton->setAutoDefault(false);
    m_installButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_installButton);
    outer->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_installButton, &QPushButton::clicked, this, &QDialog::accept);

    connect(m_fileListWidget, &QListWidget::itemSelectionChanged, this, &InstallDictionaryDialog::onSelectionChanged);
    m_infoLabel->hide();
    // The label still holds the translated text with its %1 here. It must be saved before the
    // first setText below replaces the placeholder with a number.
    m_downloadTemplate = m_downloadLabel->text();
    m_installButton->setEnabled(false);
    m_downloadLabel->setText(m_downloadTemplate.arg(0));
    // Comes last because the installer's signals end in slots that use the widgets and the
    // template set up above.
    startDownload(code);
}

// Destroying m_installer aborts a download that is still running, which is how a cancel stops the
// transfer.
InstallDictionaryDialog::~InstallDictionaryDialog() = default;

void InstallDictionaryDialog::setTransferTimeout(int milliseconds)
{
    s_transferTimeoutMs = milliseconds;
}

void InstallDictionaryDialog::startDownload(const QString& code)
{
    // An installer serves a single download, so each start gets a fresh one.
    m_installer = std::make_unique<DictionaryInstaller>();
    m_installer->setLimits(DictionaryInstaller::defaultMaxDownloadBytes, DictionaryInstaller::defaultMaxUnpackedBytes,
                           s_transferTimeoutMs);
    connect(m_installer.get(), &DictionaryInstaller::progress, this, &InstallDictionaryDialog::onDownloadProgress);
    connect(m_installer.get(), &DictionaryInstaller::finished, this, &InstallDictionaryDialog::onDownloadFinished);
    m_installer->download(DictionaryList().downloadUrl(code));
}

void InstallDictionaryDialog::onDownloadProgress(int kB)
{
    // Fills the saved template rather than the label's current text, which has no %1 left: 2048
    // bytes received arrive here as 2 and show as "2 kB".
    m_downloadLabel->setText(m_downloadTemplate.arg(kB));
}

void InstallDictionaryDialog::onDownloadFinished(bool success)
{
    if (success) {
        m_downloadLabel->hide();
        m_infoLabel->show();
        m_fileListWidget->addItems(m_installer->licenseFileNames());
        // Selecting the first entry emits itemSelectionChanged, which shows its text at once. An
        // archive without license texts leaves list and browser empty, yet can still be installed.
        if (m_fileListWidget->count() > 0)
            m_fileListWidget->item(0)->setSelected(true);
    } else {
        m_downloadLabel->setText(tr("Download failed!"));
    }
    // After a failed download the button stays disabled, leaving Cancel as the button that closes
    // the dialog.
    m_installButton->setEnabled(success);
}

void InstallDictionaryDialog::onSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_fileListWidget->selectedItems();
    if (selected.isEmpty()) {
        m_textBrowser->clear();
        return;
    }
    // Shown as plain text, so markup inside a license file appears literally instead of being
    // rendered.
    m_textBrowser->setPlainText(m_installer->fileText(selected.first()->text()));
}

void InstallDictionaryDialog::accept()
{
    try {
        // Unpacks the members again and throws at the first one it cannot write or move into
        // place.
        m_installer->saveFiles(Sonnet::Loader::instance()->userDictPath());
    } catch (const Error& error) {
        GMessageBox::critical(QStringLiteral("Failed to install dictionary"), error.toString());
    }
    // Reached after a failed save as well: once the message is dismissed the dialog closes as
    // accepted, and installMissingDictionaries goes on to the next language.
    QDialog::accept();
}
