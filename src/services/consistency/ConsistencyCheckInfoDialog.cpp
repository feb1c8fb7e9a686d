/*
 * Shows an information page about the check and asks for the user's agreement. The constructor
 * loads the page from the program's resources, puts the privacy notice's address into it and wires
 * the buttons: Close rejects the dialog, while agreeing accepts it and, if the box is ticked,
 * stores the agreement for good. The caller learns the answer from the dialog's result.
 */
#include "services/consistency/ConsistencyCheckInfoDialog.h"

#include "app/GApplication.h"
#include "core/FileTools.h"
#include "core/GUrlProvider.h"
#include "project/GlobalSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The page links its privacy notice through the program's redirect service,
// whose address is configuration.
QString privacyPolicyAddress()
{
    // The cast gives null when the running application is of another class. The address is then
    // empty, and the placeholder in the page is replaced by nothing.
    auto* application = qobject_cast<GApplication*>(QCoreApplication::instance());
    if (!application || !application->urlProvider())
        return QString();
    return application->urlProvider()->redirectUrl(QStringLiteral("translationServicePrivacyPolicy")).toString();
}

} // namespace

ConsistencyCheckInfoDialog::ConsistencyCheckInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , m_infoText(new QTextBrowser(this))
    , m_dontShowAgain(new QCheckBox(tr("don't show again"), this))
    , m_closeButton(new QPushButton(tr("Close"), this))
    , m_agreeButton(new QPushButton(tr("I agree"), this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ConsistencyCheckInfoDialog"));
    setWindowTitle(tr("Accordix"));
    resize(520, 538);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(4);
    m_infoText->setObjectName(QStringLiteral("mInfoText"));
    m_infoText->setFocusPolicy(Qt::NoFocus);
    // A clicked link opens in the system's browser instead of replacing the page in this view.
    m_infoText->setOpenExternalLinks(true);
    layout->addWidget(m_infoText);
    m_dontShowAgain->setObjectName(QStringLiteral("mDontShowAgain"));
    layout->addWidget(m_dontShowAgain);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(12);
    // -1 leaves a side at Qt's default; only the top margin is set, to 6 pixels.
    buttons->setContentsMargins(-1, 6, -1, -1);
    buttons->addStretch();
    for (QPushButton* button : {m_closeButton, m_agreeButton}) {
        button->setMinimumSize(80, 0);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_closeButton->setObjectName(QStringLiteral("mCloseButton"));
    m_agreeButton->setObjectName(QStringLiteral("mAgreeButton"));
    layout->addLayout(buttons);
    // Without these calls Tab would follow the order of creation, with the check box ahead of the
    // buttons.
    setTabOrder(m_closeButton, m_agreeButton);
    setTabOrder(m_agreeButton, m_dontShowAgain);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    m_closeButton->setFocus();

    QString page = QString::fromUtf8(FileTools::readFile(QStringLiteral(":/accordix.html"), true));
    // Done on the source text before setHtml parses it. Escaping keeps the address valid inside
    // the markup: "?a=1&b=2" becomes "?a=1&amp;b=2".
    page.replace(QStringLiteral("POLICY_URL"), privacyPolicyAddress().toHtmlEscaped());
    m_infoText->setHtml(page);
    m_infoText->document()->setDocumentMargin(15);

    connect(m_agreeButton, &QPushButton::clicked, this, &ConsistencyCheckInfoDialog::agreeClicked);
}

ConsistencyCheckInfoDialog::~ConsistencyCheckInfoDialog() = default;

// Runs only for the agree button, so ticking the box and then closing stores nothing.
void ConsistencyCheckInfoDialog::agreeClicked()
{
    // Agreeing without the box ticked covers this run only; false is never
    // stored.
    if (m_dontShowAgain->isChecked())
        GlobalSettings().setConsistencyCheckAgreementAccepted(true);
    accept();
}
