/*
 * Points the application at a placeholder service address and drives three user interface parts,
 * the suggestions panel, the pre-translation dialog and the consistency-check start dialog, in a
 * single test. The fixture builds a small project with an open German translation and makes a
 * local HTTP server the application's proxy, so that a request sent by mistake would be recorded
 * there. The test then waits for the notice in each part in turn and finally checks that the
 * server received nothing. Proxy and service address are global to the process, so teardown has to
 * put both back.
 */
#include "services/consistency/StartConsistencyCheckDialog.h"
#include "services/translation/MachineTranslationWidget.h"
#include "services/translation/PreTranslateDialog.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "core/GUrlProvider.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "services/translation/TranslationCache.h"
#include "widgets/GLinkDispatcher.h"

#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ModelTestSupport;

// A build whose service address is the placeholder sends nothing and says so
// in one plain sentence wherever the service is used.

namespace {

const QString s_placeholderBase = QStringLiteral("https://service.verbatrix.invalid/api/v1");

class UnconfiguredService : public ::testing::Test
{
protected:
    // A failed ASSERT in here skips the test body, while TearDown still runs. That is why the old
    // proxy is stored before anything that can fail.
    void SetUp() override
    {
        TranslationCache::instance()->clear();
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
        // Whatever is sent reaches the stand-in, as the proxy of every request.
        m_oldProxy = QNetworkProxy::applicationProxy();
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(QUrl(server.baseUrl()).port())));
        ASSERT_TRUE(GUrlProvider::setApiBaseUrlOverride(s_placeholderBase));
        project = makeProject();
        addLanguage(project.get(), QStringLiteral("en"));
        addLanguage(project.get(), QStringLiteral("de"));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        auto* package = addNode<PackageNode>(project->folderNode(), QStringLiteral("pkg"));
        concept = addNode<ConceptNode>(package, QStringLiteral("open"));
        addTranslation(concept, QStringLiteral("en"), QString(), QStringLiteral("Open"));
        // The German text stays empty, so the concept still has something to translate when the
        // panel focuses it.
        addTranslation(concept, QStringLiteral("de"), QString(), QString());
    }
    void TearDown() override
    {
        QNetworkProxy::setApplicationProxy(m_oldProxy);
        GUrlProvider::setApiBaseUrlOverride(server.apiBaseUrl());
    }

    // Keeps the event loop turning while it polls, and returns false after five seconds without a
    // match.
    static bool waitForText(QLabel* label, const QString& text)
    {
        return QTest::qWaitFor([&] { return label->text() == text; }, 5000);
    }

    SettingsSandbox settings;
    OnlineServiceStandIn server;
    ProjectPtr project;
    ConceptNode* concept = nullptr;

private:
    QNetworkProxy m_oldProxy;
};

} // namespace

TEST_F(UnconfiguredService, SaysSoInOnePlainSentenceAndSendsNothing)
{
    EXPECT_FALSE(VerbatrixOnlineAdapter::isServiceConfigured());
    const QString sentence = QStringLiteral("The online service is not available in this build.");
    // The dialogs show the sentence inside a div element, whereas the panel shows it bare, so the
    // two forms are compared separately.
    const QString notice = QStringLiteral("<div>%1</div>").arg(sentence);
    {
        SCOPED_TRACE("suggestions panel");
        ItemSelectionModel selection;
        selection.setProject(project.get());
        GLinkDispatcher dispatcher(nullptr);
        MachineTranslationWidget panel(nullptr, &selection, &dispatcher);
        panel.setProject(project);
        panel.updateInfoAcceptedFlag();
        panel.show();
        selection.setFocus(concept, concept->translation(QStringLiteral("de"), QString()), 0, 0);
        // Gives an empty string unless the panel shows exactly one widget and that widget is a
        // label, so a notice next to other content does not match.
        const auto shown = [&] {
            const QList<QWidget*> widgets = panel.shownWidgets();
            auto* label = widgets.size() == 1 ? qobject_cast<QLabel*>(widgets.first()) : nullptr;
            return label ? label->text() : QString();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == sentence; }, 5000)) << shown().toStdString();
        // Drops the pointers into the project while panel and selection are both still alive.
        selection.setFocus(nullptr, nullptr, 0, 0);
    }
    {
        SCOPED_TRACE("pre-translation dialog");
        PreTranslateDialog dialog(nullptr, project, {});
        dialog.show();
        auto* status = dialog.findChild<QLabel*>(QStringLiteral("statusLabel"));
        ASSERT_TRUE(status);
        EXPECT_TRUE(waitForText(status, notice)) << status->text().toStdString();
    }
    {
        SCOPED_TRACE("consistency-check start dialog");
        StartConsistencyCheckDialog dialog(nullptr, project, {});
        dialog.show();
        auto* status = dialog.findChild<QLabel*>(QStringLiteral("statusLabel"));
        ASSERT_TRUE(status);
        EXPECT_TRUE(waitForText(status, notice)) << status->text().toStdString();
        EXPECT_TRUE(status->isVisible());
    }
    // Leaves time for a late request to arrive before the list is checked.
    QTest::qWait(50);
    // The streamed part is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(server.received.isEmpty()) << server.received.first().raw.toStdString();
}
