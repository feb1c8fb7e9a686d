#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QString>

#include <memory>

class DictionaryInstaller;
class Project;
class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;
using ProjectPtr = QSharedPointer<Project>;

// For each project language (source language left out while its texts are
// embedded) that has no installed dictionary but a downloadable package, runs
// one InstallDictionaryDialog modally over the active window; a rejected
// dialog ends the offer. Afterwards the dictionaries are scanned again,
// whatever happened.
void installMissingDictionaries(const ProjectPtr& project);

// Downloads one language's dictionary package at once, shows the license
// texts it holds and, on "Agree + Install", writes the package into the spell
// checker's dictionary folder. A failed download leaves only Cancel; a failed
// write is shown in a message box and still closes the dialog as accepted.
// Cancelling aborts a running download. Modal.
class InstallDictionaryDialog : public QDialog
{
    Q_OBJECT

public:
    InstallDictionaryDialog(QWidget* parent, const QString& code);
    ~InstallDictionaryDialog() override;

    QString code() const { return m_code; }

    // How long a download may receive nothing before it fails, for the
    // dialogs constructed afterwards; DictionaryInstaller's default unless
    // set (tests shorten it). GUI thread only.
    static void setTransferTimeout(int milliseconds);

    void accept() override;

public slots:
    void onDownloadProgress(int kB);
    void onDownloadFinished(bool success);
    void onSelectionChanged();

private:
    void startDownload(const QString& code);

    QString m_code;
    QString m_downloadTemplate;
    QLabel* m_titleLabel;
    QLabel* m_downloadLabel;
    QLabel* m_infoLabel;
    QListWidget* m_fileListWidget;
    QTextBrowser* m_textBrowser;
    QPushButton* m_cancelButton;
    QPushButton* m_installButton;
    std::unique_ptr<DictionaryInstaller> m_installer;
};
