#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QUrl;
class QWidget;

// Sends the user's message to the maker as an XML report: quick feedback, a
// support question, a feature request or a bug report, each on a tab; or, in
// crash-report mode (a crash log that is not null), the collector's text
// report of the last crash with what the user did before it. The server
// answers "OK" or nothing on success, which closes the dialog; anything else,
// a network or TLS error, or a redirection to another origin (the report
// carries the e-mail address) is shown as "Sending message failed", and the
// dialog keeps everything the user typed. An answer longer than 64 KiB, a
// transfer silent for 30 s or a delivery not done within 2 minutes (every
// redirect included) fails too; a box shows at most the first 4,096
// characters of an answer. "Send" stays disabled while a report is on its
// way. Only "feedBack.mail" outlives it. Modal; GUI thread only.
class FeedbackDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FeedbackDialog(QWidget* parent = nullptr);
    // additionalData goes into the report under "additional", in key order;
    // its names are listed in the consent notice.
    FeedbackDialog(QWidget* parent, const QVariantMap& additionalData, const QStringList& additionalDataNames,
                   const QString& crashLog);
    ~FeedbackDialog() override;

    QString crashLog() const { return m_crashLog; }
    bool isCrashReport() const { return !m_crashLog.isNull(); }

    // The report as sendFeedback posts it, with the given e-mail address.
    QByteArray report(const QString& mail) const;

public slots:
    // Sends the report to the feedback address; the dialog stays open until
    // the server's answer.
    void accept() override;
    // Posts the report as it stands, questions asked; redirects post the
    // same bytes.
    void sendFeedback(const QUrl& url, const QByteArray& report);
    void updateSendButton();
    void includeMailAddress(int state);
    void currentTabChanged(int index);

private slots:
    void replyFinished(QNetworkReply* reply);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    void buildFeedbackTabs(QWidget* mailRow);
    void buildCrashPage(QWidget* mailRow);
    QWidget* buildMailRow();
    QString consentText() const;
    QString mailAddress() const;
    void showSendingWindow(bool shown);
    void fail(const QString& reason);

    std::unique_ptr<QNetworkAccessManager> m_network;
    QVariantMap m_additionalData;
    QStringList m_additionalDataNames;
    QString m_crashLog;
    QTabWidget* m_tabs = nullptr;
    QTextEdit* m_quickMessage = nullptr;
    QLineEdit* m_supportTopic = nullptr;
    QTextEdit* m_supportQuestion = nullptr;
    QLineEdit* m_featureTopic = nullptr;
    QTextEdit* m_featureRequest = nullptr;
    QComboBox* m_urgency = nullptr;
    QLineEdit* m_bugTopic = nullptr;
    QTextEdit* m_bugExpected = nullptr;
    QTextEdit* m_bugSteps = nullptr;
    QCheckBox* m_bugCritical = nullptr;
    QTextEdit* m_crashDescription = nullptr;
    QTextEdit* m_crashInformation = nullptr;
    QCheckBox* m_includeMail = nullptr;
    QLineEdit* m_mail = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPointer<QNetworkReply> m_currentReply;
    QWidget* m_sendingWindow = nullptr;
};
