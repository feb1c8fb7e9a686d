#pragma once

#include <QDialog>
#include <QNetworkAccessManager>
#include <QString>

class QCheckBox;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class QTextEdit;
class QUrl;
class SimpleXmlWriter;

// Asks what the user thinks of a consistency check and posts the answer,
// optionally with the run's report, to the program's feedback address as a
// small XML document ("text/xml"). Closes as accepted once the server
// answers with an empty body or "OK", as rejected when there was nothing to
// send; stays open, with an error box, when sending failed. The stored
// feedback address is sent and stored only while its box is ticked. Modal;
// the replies belong to the dialog's network manager. GUI thread only.
class ConsistencyCheckFeedbackDialog : public QDialog
{
    Q_OBJECT

public:
    ConsistencyCheckFeedbackDialog(QWidget* parent, const QString& aiResults);
    ~ConsistencyCheckFeedbackDialog() override;

    // Sends the feedback instead of closing at once.
    void accept() override;

    // The report as it would be attached; attaching replaces every "]]>"
    // in it by "] ] >", for good.
    QString aiResults() const { return m_aiResults; }

private:
    friend void waitForFeedbackReply(ConsistencyCheckFeedbackDialog* dialog, QNetworkReply* reply);

    QNetworkReply* post(const QUrl& url);

    QTextEdit* m_feedbackText;
    QCheckBox* m_attachResults;
    QCheckBox* m_includeMailAddress;
    QLineEdit* m_mailAddress;
    QPushButton* m_cancelButton;
    QPushButton* m_sendButton;
    QNetworkAccessManager m_networkManager;
    QString m_aiResults;
    QByteArray m_document;
};

// Shows the modal "Sending feedback" box until the reply has finished, then
// closes the dialog as accepted on an empty or "OK" answer, or shows
// "Sending message failed" with the reason. A redirect is followed by hand
// (the same document posted again), at most 5 times and only to the same
// scheme, host and port, since the document carries the user's address. An
// answer longer than 64 KiB, a transfer silent for 30 s or a delivery not done
// within 2 minutes is a failure, and the box shows at most 4,096 characters
// of an answer. Closing the box early aborts the reply and counts as a
// failure. Takes the reply and frees it once its answer is read.
void waitForFeedbackReply(ConsistencyCheckFeedbackDialog* dialog, QNetworkReply* reply);

// One element with that text and no attributes.
void writeTextElement(SimpleXmlWriter& writer, const QString& name, const char* text);
