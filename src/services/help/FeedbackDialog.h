#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QPlainTextEdit;

// The feedback dialog, modal. With a crash log it asks the user to send the
// report of the last crash; this build has no feedback service, so nothing
// leaves the machine: the dialog shows what would be sent and closes.
class FeedbackDialog : public QDialog
{
    Q_OBJECT

public:
    // The plain feedback dialog.
    explicit FeedbackDialog(QWidget* parent = nullptr);
    // additionalData and its names travel with a report; crashLog is the
    // collector's compressed, Base64-encoded crash report, or empty.
    FeedbackDialog(QWidget* parent, const QVariantList& additionalData, const QStringList& additionalDataNames,
                   const QString& crashLog);

    QString crashLog() const { return m_crashLog; }
    bool isCrashReport() const { return !m_crashLog.isEmpty(); }
    // What the user wrote.
    QString message() const;

private:
    void build();

    QVariantList m_additionalData;
    QStringList m_additionalDataNames;
    QString m_crashLog;
    QPlainTextEdit* m_message = nullptr;
};
