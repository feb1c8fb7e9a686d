/*
 * Builds one dialog in two forms, a plain feedback form and a crash report. Whether the crash log
 * is empty decides the form: it selects the title and heading and adds the line with the size.
 * Both constructors end in build, and the typed text is read back through message.
 */
#include "services/help/FeedbackDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

FeedbackDialog::FeedbackDialog(QWidget* parent)
    : FeedbackDialog(parent, QVariantList(), QStringList(), QString())
{
}

FeedbackDialog::FeedbackDialog(QWidget* parent, const QVariantList& additionalData,
                               const QStringList& additionalDataNames, const QString& crashLog)
    : QDialog(parent)
    , m_additionalData(additionalData)
    , m_additionalDataNames(additionalDataNames)
    , m_crashLog(crashLog)
{
    // The members must be set before build runs, since it reads m_crashLog through isCrashReport.
    setModal(true);
    build();
}

void FeedbackDialog::build()
{
    setWindowTitle(isCrashReport() ? tr("Crash report") : tr("Send feedback"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(isCrashReport()
                                   ? tr("%1 closed unexpectedly last time. Please tell us what you were doing.")
                                         .arg(QCoreApplication::applicationName())
                                   : tr("Tell us what you like, what you miss and what went wrong."),
                               this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("message"));
    layout->addWidget(m_message);
    // The size is that of the encoded text, not of the report it unpacks to. Adding 1023 rounds up
    // to whole kilobytes: 1 and 1024 characters both give 1, 1025 give 2.
    if (isCrashReport()) {
        //: %1 is the size of the crash report in kilobytes.
        auto* size = new QLabel(tr("A crash report of %1 KB is attached.").arg((m_crashLog.size() + 1023) / 1024),
                                this);
        size->setObjectName(QStringLiteral("crashLogSize"));
        layout->addWidget(size);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 320);
}

QString FeedbackDialog::message() const
{
    return m_message->toPlainText();
}
