#include "services/help/GErrorDialog.h"

#include "property/Error.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

GErrorDialog::GErrorDialog(QWidget* parent)
    : QDialog(parent)
    , m_text(new QTextBrowser(this))
{
    setWindowTitle(tr("Error"));
    resize(560, 240);
    auto* layout = new QVBoxLayout(this);
    // Messages quote file contents: shown as text, never as markup.
    m_text->setOpenLinks(false);
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

GErrorDialog::~GErrorDialog() = default;

void GErrorDialog::clear()
{
    m_messages.clear();
}

void GErrorDialog::addError(const Error& error)
{
    QString message = error.message();
    if (!error.fileName().isEmpty())
        message += QStringLiteral("\n") + error.fileName() + (error.line() >= 0 ? QStringLiteral(":%1").arg(error.line()) : QString());
    m_messages << message;
}

void GErrorDialog::showMessages()
{
    m_text->setPlainText(m_messages.join(QStringLiteral("\n\n")));
    m_messages.clear();
    exec();
}

void GErrorDialog::showError(const Error& error)
{
    clear();
    addError(error);
    showMessages();
}
