#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QString>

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

// Offers one language's dictionary package for download and installation.
// This build has no dictionary download yet: the dialog names the language and
// reports the download as failed, so only Cancel leads on. Modal.
class InstallDictionaryDialog : public QDialog
{
    Q_OBJECT

public:
    InstallDictionaryDialog(QWidget* parent, const QString& code);
    ~InstallDictionaryDialog() override;

    QString code() const { return m_code; }

public slots:
    void onDownloadProgress(int kB);
    void onDownloadFinished(bool success);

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
};
