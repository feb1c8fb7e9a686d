#pragma once

#include "services/translation/AccountInfo.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TranslationService;

// The program-wide preferences: editor font, start-up, resets, spell
// checking, updates, usage statistics and the online account's credits.
// Every control writes its setting (or tells its service) in its own handler
// as it changes; there is no Cancel, and "Ok" only closes. The handlers are
// connected by object name (on_<object>_<signal>), so the object names carry
// the connections.
//
// Owns its translation service, which only asks for the account; an answer
// arriving after the dialog is gone is dropped with the service. GUI thread
// only.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget* parent);
    ~PreferencesDialog() override;

    QString increaseQuotaLink() const { return m_increaseQuotaLink; }

private slots:
    void showSpellCheckerDownloadHint(bool show);
    void on_openDictFolderButton_clicked();
    void on_spellCheckerEnabledCheckBox_stateChanged(int state);
    void on_resetFontButton_clicked();
    void on_reopenLastProjectsCheckBox_clicked(bool checked);
    void on_changeFontButton_clicked();
    void on_resetRecentProjectsButton_clicked();
    void on_resetSettingsButton_clicked();
    void on_resetWarningsButton_clicked();
    void on_dictionaryLinkLabel_linkActivated(const QString& link);
    void on_autoUpdatesCheckBox_clicked(bool checked);
    void on_includeBetaUpdatesCheckBox_clicked(bool checked);
    void on_sendStatisticsCheckBox_clicked(bool checked);
    void on_increaseQuotaButton_clicked();
    void accountInfo(const AccountInfo& info);

private:
    void setupForm();
    QWidget* settingsTab();
    QWidget* spellTab();
    QWidget* updatesAndPrivacyTab();
    QWidget* creditsTab();
    void updateSpellCheckerList();
    void updateFontInfo();
    void updateUpdatesAndPrivacy();

    QString m_userDictPath;
    std::unique_ptr<TranslationService> m_translationService;
    QString m_increaseQuotaLink;

    QTabWidget* m_tabWidget = nullptr;
    QLabel* m_fontLabel = nullptr;
    QCheckBox* m_reopenLastProjectsCheckBox = nullptr;
    QCheckBox* m_spellCheckerEnabledCheckBox = nullptr;
    QCheckBox* m_showDownloadHintCheckbox = nullptr;
    QListWidget* m_spellerList = nullptr;
    QLineEdit* m_userDictPathEdit = nullptr;
    QCheckBox* m_autoUpdatesCheckBox = nullptr;
    QCheckBox* m_includeBetaUpdatesCheckBox = nullptr;
    QLabel* m_trackingDescriptionLabel = nullptr;
    QCheckBox* m_sendStatisticsCheckBox = nullptr;
    QLabel* m_machineTranslationLabel = nullptr;
    QProgressBar* m_quotaProgressBar = nullptr;
    QLabel* m_quotaInfoLabel = nullptr;
    QPushButton* m_increaseQuotaButton = nullptr;
};
