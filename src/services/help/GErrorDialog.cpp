#include "services/help/GErrorDialog.h"

#include "core/Error.h"
#include "core/GLogStream.h"
#include "widgets/DesktopInteraction.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

GErrorDialog::GErrorDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , m_title(new QLabel(tr("<b>Errors:</b>"), this))
    , m_errorView(new QTextBrowser(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GErrorDialog"));
    setModal(true);
    resize(662, 283);
    setWindowTitle(tr("Error"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_title->setObjectName(QStringLiteral("title"));
    layout->addWidget(m_title);
    m_errorView->setObjectName(QStringLiteral("errorView"));
    // The browser would hand any non-file scheme straight to the desktop
    // when it opens external links itself; every anchor goes through
    // openLink instead, which knows which schemes are safe.
    m_errorView->setOpenLinks(false);
    m_errorView->setOpenExternalLinks(false);
    connect(m_errorView, &QTextBrowser::anchorClicked, this, &GErrorDialog::openLink);
    layout->addWidget(m_errorView);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

GErrorDialog::~GErrorDialog() = default;

void GErrorDialog::addError(const Error& error)
{
    // The program's own pictures: the emoji signs the text once used are
    // missing from many desktop fonts and showed as empty boxes.
    QString sign;
    if (error.isWarning()) {
        sign = QStringLiteral("<img src='qrc:/fnw_icons/small-colored/warning.svg' width='16' height='16'/>");
    } else {
        sign = QStringLiteral("<img src='qrc:/fnw_icons/small-colored/error.svg' width='16' height='16'/>");
        ++m_errorCount;
    }
    m_rows << QStringLiteral("<table><tr><td style='padding-right: 5px;'>%1</td><td>%2</td></tr></table>")
                  .arg(sign, error.toHtml());
}

QString GErrorDialog::heading() const
{
    const int count = int(m_rows.size());
    // English has no translation file to give these their singular forms.
    if (count == 1)
        return m_errorCount == 1 ? tr("<b>The following error occurred:</b>") : tr("<b>The following warning occurred:</b>");
    if (m_errorCount == count)
        return tr("<b>The following %n errors occurred:</b>", nullptr, count);
    if (m_errorCount == 0)
        return tr("<b>The following %n warnings occurred:</b>", nullptr, count);
    return tr("<b>The following %n problems occurred:</b>", nullptr, count);
}

void GErrorDialog::showMessages()
{
    if (m_rows.isEmpty())
        return;
    m_title->setText(heading());
    // Warnings alone are no error: the title says what the rows are.
    setWindowTitle(m_errorCount > 0 ? tr("Error") : tr("Warning"));
    m_errorView->setHtml(m_rows.join(QStringLiteral("<hr/>")));
    clear();
    exec();
}

void GErrorDialog::showError(const Error& error)
{
    clear();
    addError(error);
    showMessages();
}

void GErrorDialog::openLink(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    // File links come from Error::toHtml and name a translation or source
    // file: open it as text, since its default action could run it.
    if (url.isLocalFile()) {
        DesktopInteraction::openFileInEditor(url.toLocalFile(), -1, nullptr);
        return;
    }
    G_LOG(GLogLevels::Warning) << "refused link" << url.toString();
}

void GErrorDialog::clear()
{
    m_rows.clear();
    m_errorCount = 0;
}
