#include "app/GlobalSettings.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "services/consistency/ConsistencyCheckInfoDialog.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"
#include "services/consistency/StartConsistencyCheckDialog.h"

#include "model/ModelTestSupport.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ModelTestSupport;

template <typename Child>
Child* child(QWidget* parent, const char* name)
{
    auto* found = parent->findChild<Child*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs the dialog and answers it from the loop.
int runAnswered(QDialog& dialog, std::function<void()> answer)
{
    QTimer::singleShot(0, &dialog, answer);
    return dialog.exec();
}

TEST(ConsistencyCheckInfoDialog, StoresConsentOnlyWhenAgreedWithTheBoxTicked)
{
    struct Case {
        const char* name;
        bool ticked;
        const char* button; // null: Escape
        int result;
        bool stored;
    };
    const Case cases[] = {
        {"agree, ticked", true, "mAgreeButton", QDialog::Accepted, true},
        {"agree, unticked", false, "mAgreeButton", QDialog::Accepted, false},
        {"close, ticked", true, "mCloseButton", QDialog::Rejected, false},
        {"escape, ticked", true, nullptr, QDialog::Rejected, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox settings;
        ConsistencyCheckInfoDialog dialog(nullptr);
        child<QCheckBox>(&dialog, "mDontShowAgain")->setChecked(c.ticked);
        const int result = runAnswered(dialog, [&] {
            if (c.button)
                QTest::mouseClick(child<QPushButton>(&dialog, c.button), Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(GlobalSettings().consistencyCheckAgreementAccepted(), c.stored);
    }
}

TEST(ConsistencyCheckInfoDialog, ShowsTheBuiltInPageWithItsPolicyLink)
{
    SettingsSandbox settings;
    ConsistencyCheckInfoDialog dialog(nullptr);
    auto* page = child<QTextBrowser>(&dialog, "mInfoText");
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("What data is sent to whom?")));
    EXPECT_FALSE(page->toHtml().contains(QStringLiteral("POLICY_URL")));
    EXPECT_TRUE(page->toHtml().contains(QStringLiteral("translationServicePrivacyPolicy")));
    EXPECT_EQ(page->focusPolicy(), Qt::NoFocus);
}

struct CheckProject {
    CheckProject()
        : project(makeProject(definition(QStringLiteral("json"))))
    {
        // "de" is no code of the built-in list, so it cannot be checked.
        for (const char* code : {"en-US", "de", "de-DE", "fr-FR"})
            addLanguage(project.data(), QString::fromLatin1(code));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
        auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        for (const char* name : {"a", "b", "c"})
            concepts << addPathNode<ConceptNode>(package, QString::fromLatin1(name));
    }

    ProjectPtr project;
    QList<ConceptNode*> concepts;
};

TEST(StartConsistencyCheckDialog, OffersTheOtherLanguagesAndChecksTheSelection)
{
    CheckProject p;
    StartConsistencyCheckDialog dialog(nullptr, p.project, {p.concepts.at(1)});
    auto* languages = child<LanguageSelectionWidget>(&dialog, "mLanguages");
    EXPECT_EQ(languages->button(QStringLiteral("en-US")), nullptr);
    EXPECT_FALSE(languages->button(QStringLiteral("de"))->isEnabled());
    EXPECT_EQ(dialog.languageToCheck(), QStringLiteral("de-DE"));
    EXPECT_EQ(child<QLabel>(&dialog, "mSourceLanguage")->text(), QStringLiteral("en-US"));
    auto* selectedOnly = child<QCheckBox>(&dialog, "checkSelectedOnly");
    EXPECT_TRUE(selectedOnly->isChecked());
    EXPECT_TRUE(selectedOnly->isEnabled());
    EXPECT_EQ(dialog.conceptsToCheck(), QList<ConceptNode*>{p.concepts.at(1)});
    selectedOnly->setChecked(false);
    EXPECT_EQ(dialog.conceptsToCheck(), p.concepts);

    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* instructions = child<QTextEdit>(&dialog, "mInstructions");
    EXPECT_FALSE(instructions->isVisible());
    QTest::keyClick(&dialog, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(instructions->isVisible());
    QTest::keyClicks(instructions, QStringLiteral("be <strict>"));
    EXPECT_EQ(dialog.instructions(), QStringLiteral("be <strict>"));

    // On the indicator: a button stretched by its layout takes no click at its centre.
    QAbstractButton* french = languages->button(QStringLiteral("fr-FR"));
    // Off by hand, so only the dialog's answer to the click can turn it on.
    child<QPushButton>(&dialog, "checkButton")->setEnabled(false);
    QTest::mouseClick(french, Qt::LeftButton, Qt::NoModifier, QPoint(6, french->height() / 2));
    EXPECT_EQ(dialog.languageToCheck(), QStringLiteral("fr-FR"));
    EXPECT_TRUE(child<QPushButton>(&dialog, "checkButton")->isEnabled()) << "the single choice's signal arrived";
}

TEST(StartConsistencyCheckDialog, WithoutSelectionChecksTheWholeProject)
{
    CheckProject p;
    StartConsistencyCheckDialog dialog(nullptr, p.project, {});
    auto* selectedOnly = child<QCheckBox>(&dialog, "checkSelectedOnly");
    EXPECT_FALSE(selectedOnly->isChecked());
    EXPECT_FALSE(selectedOnly->isEnabled());
    EXPECT_EQ(dialog.conceptsToCheck(), p.concepts);
}

TEST(ReviewTranslationIssuesDialog, EmptyResultOnlyOffersClose)
{
    CheckProject p;
    ReviewTranslationIssuesDialog dialog(nullptr, p.project, ConsistencyCheckResultList(4, QString()));
    dialog.show();
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("no issues found!")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Incurred costs: 4 translation credits")));
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisible())
            buttons << (button->text().isEmpty() ? button->toolTip() : button->text());
    }
    // The header's feedback button stays: feedback on an empty run is feedback too.
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Send Feedback..."), QStringLiteral("Close")}));
}

} // namespace
