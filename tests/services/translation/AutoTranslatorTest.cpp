#include "services/translation/AutoTranslator.h"

#include "model/PackageNode.h"
#include "services/translation/VerbatrixOnlineAdapter.h"
#include "property/BulkOperation.h"

#include "model/ModelTestSupport.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

class AutoTranslatorTest : public ::testing::Test
{
protected:
    AutoTranslatorTest()
        : project(makeProject(definition(QStringLiteral("json"))))
    {
        // No concept in these tests gets an "fr" record, so "fr" serves as a project language for
        // which there is nothing to translate.
        for (const char* code : {"en-US", "gsw", "fr"})
            addLanguage(project.data(), QString::fromLatin1(code));
        // The estimate test passes an empty source language and relies on this value as the
        // fallback.
        project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
        addTranslationPackage(project.data(), QStringLiteral("app"));
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    }
    // The override is static and would outlive the test that sets it, so it is put back to 0 after
    // each test, also when an assertion ended the test early.
    void TearDown() override { VerbatrixOnlineAdapter::setReplyTimeoutOverride(0); }

    // Source texts are unique per test: the cache lives for the whole process.
    ConceptNode* concept(const QString& name, const QString& source, const QString& target = QString())
    {
        // The source and the gsw record both use the empty plural form, that is, a singular text.
        // With the default target the gsw record exists but is empty, which makes it a candidate
        // for a run; a non-empty target is left alone unless overwriting is switched on.
        ConceptNode* node = addPathNode<ConceptNode>(package, name);
        addTranslation(node, QStringLiteral("en-US"), QString(), source);
        addTranslation(node, QStringLiteral("gsw"), QString(), target);
        return node;
    }

    std::unique_ptr<AutoTranslator> runner()
    {
        // The two hash entries map project codes to service codes. A gsw text is therefore
        // requested as "de", comes back as "de" and must still be written to the gsw record. The
        // other arguments reappear in the submission as formality "less" and context "shop", while
        // "google" is the origin that hand-written replies carry.
        return std::make_unique<AutoTranslator>(QStringLiteral("en-US"), QStringLiteral("google"), QStringLiteral("less"),
                                                QStringLiteral("shop"),
                                                QHash<QString, QString>{{QStringLiteral("en-US"), QStringLiteral("en")},
                                                                        {QStringLiteral("gsw"), QStringLiteral("de")}});
    }

    QJsonObject submission() const
    {
        // Takes the newest submission, so a test that starts several runs sees the last one.
        // Without any submission the result is an empty object, and lookups in it give empty
        // values rather than a crash.
        const QList<HttpRequest> posts = standIn.requestsTo("POST", "/api/v1/batch-translate");
        return posts.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(posts.last().body).object();
    }

    QStringList macroTexts(int index) const
    {
        QStringList texts;
        // QUndoStack returns null for an index out of range; the loop condition checks for that,
        // so a missing macro gives an empty list. Children without a text are skipped, which means
        // that positions in the result are not child indexes.
        const QUndoCommand* macro = project->undoStack()->command(index);
        for (int i = 0; macro && i < macro->childCount(); ++i) {
            if (!macro->child(i)->text().isEmpty())
                texts << macro->child(i)->text();
        }
        return texts;
    }

    // Declared before the project so that it is constructed first and destroyed last.
    OnlineServiceStandIn standIn;
    ProjectPtr project;
    PackageNode* package = nullptr;
};

} // namespace

TEST_F(AutoTranslatorTest, TranslatesPluralFormsUnderMappedCodesInOneUndoStep)
{
    // Built by hand because concept() creates singular records, while this test needs the forms
    // "one" and "other" on both sides.
    ConceptNode* items = addPathNode<ConceptNode>(package, QStringLiteral("items"));
    addTranslation(items, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("run: One item"));
    addTranslation(items, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("run: {count} items"));
    Translation* one = addTranslation(items, QStringLiteral("gsw"), QStringLiteral("one"), QString());
    Translation* other = addTranslation(items, QStringLiteral("gsw"), QStringLiteral("other"), QString());
    ConceptNode* title = concept(QStringLiteral("title"), QStringLiteral("run: Title"));
    Translation* titleText = title->translations(QStringLiteral("gsw")).first();

    std::unique_ptr<AutoTranslator> autoTranslator = runner();
    QSignalSpy finished(autoTranslator.get(), &AutoTranslator::translationFinished);
    {
        // The scope spans the wait because the texts are written when the reply arrives, not
        // inside start. It has to close before the undo stack is inspected below, so that the
        // collected changes form one finished step.
        BulkOperation operation(project->undoStack(), QStringLiteral("pre-translate"), true);
        autoTranslator->start({items, title}, {QStringLiteral("gsw")});
        // There is work to send, so start must return while the run is still open; the opposite
        // case is tested with an idle run further down.
        EXPECT_FALSE(autoTranslator->isFinished());
        ASSERT_TRUE(finished.wait(5000));
    }
    EXPECT_TRUE(autoTranslator->isFinished());
    EXPECT_FALSE(autoTranslator->hasErrors());

    const QJsonObject body = submission();
    EXPECT_EQ(body.value(QLatin1String("source")).toString(), QStringLiteral("en"));
    EXPECT_EQ(body.value(QLatin1String("mode")).toString(), QStringLiteral("pretranslate"));
    EXPECT_EQ(body.value(QLatin1String("formality")).toString(), QStringLiteral("less"));
    EXPECT_EQ(body.value(QLatin1String("context")).toString(), QStringLiteral("shop"));
    QStringList sent;
    for (const QJsonValue& text : body.value(QLatin1String("texts")).toArray()) {
        const QJsonObject object = text.toObject();
        // Joins id, text and target into one string per entry, so a single list comparison covers
        // content, order and number of the texts.
        sent << QStringList{object.value(QLatin1String("id")).toString(), object.value(QLatin1String("text")).toString(),
                            object.value(QLatin1String("target")).toString()}
                    .join(QLatin1Char('|'));
    }
    // Both plural forms share the concept's id and are told apart by a suffix such as " ~[one]".
    // The singular title is sent with the bare id. The named placeholder {count} travels as {0}.
    const QString id = items->translationId(0);
    EXPECT_EQ(sent, (QStringList{id + QStringLiteral(" ~[one]|run: One item|de"),
                                 id + QStringLiteral(" ~[other]|run: {0} items|de"),
                                 title->translationId(0) + QStringLiteral("|run: Title|de")}));

    EXPECT_EQ(one->text(), QStringLiteral("[de] run: One item"));
    EXPECT_EQ(other->text(), QStringLiteral("[de] run: {count} items"));
    EXPECT_EQ(titleText->text(), QStringLiteral("[de] run: Title"));
    // Fatal, because the undo below only proves something when the whole run is the single entry
    // on the stack.
    ASSERT_EQ(project->undoStack()->count(), 1);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("pre-translate"));
    project->undoStack()->undo();
    EXPECT_TRUE(one->text().isEmpty());
    EXPECT_TRUE(other->text().isEmpty());
    EXPECT_TRUE(titleText->text().isEmpty());
}

TEST_F(AutoTranslatorTest, ResetApprovedClearsOnlySingularFlags)
{
    ConceptNode* single = concept(QStringLiteral("single"), QStringLiteral("approved: Single"));
    Translation* singular = single->translations(QStringLiteral("gsw")).first();
    // Both records start out approved and empty, so the singular and the plural one differ in
    // nothing but their form when the run handles them.
    singular->approvedProperty()->setValue(true);
    ConceptNode* plural = addPathNode<ConceptNode>(package, QStringLiteral("plural"));
    addTranslation(plural, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("approved: One"));
    Translation* form = addTranslation(plural, QStringLiteral("gsw"), QStringLiteral("one"), QString());
    form->approvedProperty()->setValue(true);

    std::unique_ptr<AutoTranslator> autoTranslator = runner();
    autoTranslator->setResetApproved(true);
    QSignalSpy finished(autoTranslator.get(), &AutoTranslator::translationFinished);
    {
        BulkOperation operation(project->undoStack(), QStringLiteral("pre-translate"), true);
        autoTranslator->start({single, plural}, {QStringLiteral("gsw")});
        ASSERT_TRUE(finished.wait(5000));
    }
    EXPECT_FALSE(singular->isApproved());
    EXPECT_EQ(singular->text(), QStringLiteral("[de] approved: Single"));
    // The plural form receives its new text like the singular one but keeps its approval, even
    // though resetting was requested.
    EXPECT_TRUE(form->isApproved());
    EXPECT_EQ(form->text(), QStringLiteral("[de] approved: One"));
    // Two texts were written and one flag was cleared, so the macro must hold two "pre-translate"
    // children and one "clear approved flag" child.
    const QStringList texts = macroTexts(0);
    EXPECT_EQ(texts.count(QStringLiteral("pre-translate")), 2) << texts.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("clear approved flag")), 1);
    const qsizetype clear = texts.indexOf(QStringLiteral("clear approved flag"));
    // indexOf gives -1 when the entry is missing, and 0 would mean that nothing precedes it. Both
    // fail here, which keeps the index clear - 1 below valid.
    ASSERT_GT(clear, 0);
    EXPECT_EQ(texts.at(clear - 1), QStringLiteral("pre-translate"));
}

TEST_F(AutoTranslatorTest, EligibilityAndCharacterEstimate)
{
    // Each concept stands for one rule: "filled" already has a target text, "nosource" has nothing
    // to translate, "wide" is eligible, and "notarget" has a source but no gsw record to write to.
    ConceptNode* filled = concept(QStringLiteral("filled"), QStringLiteral("estimate: Filled"), QStringLiteral("Da"));
    ConceptNode* emptySource = concept(QStringLiteral("nosource"), QString());
    ConceptNode* wide = concept(QStringLiteral("wide"), QString::fromUtf16(u"a\U0001F600"));
    ConceptNode* noTarget = addPathNode<ConceptNode>(package, QStringLiteral("notarget"));
    addTranslation(noTarget, QStringLiteral("en-US"), QString(), QStringLiteral("no record"));

    const QString source = QStringLiteral("en-US");
    const QList<ConceptNode*> nodes{filled, emptySource, wide, noTarget};
    // Lengths are counted in UTF-16 units. Only "wide" is eligible: "a" is 1 unit and U+1F600 is a
    // surrogate pair of 2, which gives 3.
    EXPECT_EQ(preTranslationCharacters(nodes, {QStringLiteral("gsw")}, source, false), 3)
        << "a non-BMP character counts 2";
    // With overwriting, "filled" joins in with its 16 units, so the total is 3 + 16 = 19. Adding
    // "fr" changes nothing because no concept has a record for it.
    EXPECT_EQ(preTranslationCharacters(nodes, {QStringLiteral("gsw"), QStringLiteral("fr")}, source, true),
              3 + QStringLiteral("estimate: Filled").size());
    EXPECT_EQ(preTranslationCharacters(nodes, {QStringLiteral("gsw")}, QString(), false), 3)
        << "the project's primary language";

    std::unique_ptr<AutoTranslator> idle = runner();
    QSignalSpy finished(idle.get(), &AutoTranslator::translationFinished);
    // "wide" is left out since it would be sent. With nothing eligible the signal comes during
    // start itself, so a caller has to connect before calling start; one that waits afterwards
    // would miss it.
    idle->start({filled, emptySource, noTarget}, {QStringLiteral("gsw")});
    EXPECT_EQ(finished.size(), 1) << "finished inside start";
    EXPECT_TRUE(idle->isFinished());
    // Cancelling after the end must not turn a finished run into a canceled one.
    idle->cancel();
    EXPECT_FALSE(idle->isCanceled());
    QTest::qWait(20);
    EXPECT_TRUE(standIn.received.isEmpty());
    EXPECT_EQ(filled->translations(QStringLiteral("gsw")).first()->text(), QStringLiteral("Da"));
}

// A service that moves a placeholder: the run writes the translation's
// spacing, not the source's.
TEST_F(AutoTranslatorTest, WritesMovedPlaceholdersWithTheTranslationsSpacing)
{
    // "source" uses the project's named placeholder, "received" is the service's answer with the
    // numbered one, and "written" is what must end up in the gsw record.
    struct Case
    {
        const char* name;
        QString source;
        QString received;
        // In "Hallo {0} :" the blank before the placeholder stays although the source has none
        // there, while the blank between placeholder and colon is dropped. The line break in the
        // last case must survive as it is.
        QString written;
    } const cases[] = {
        {"moved into a sentence", QStringLiteral("{count} files"), QStringLiteral("Es gibt {0} Dateien"),
         QStringLiteral("Es gibt {count} Dateien")},
        {"blank before a colon", QStringLiteral("{name}:"), QStringLiteral("Hallo {0} :"), QStringLiteral("Hallo {name}:")},
        {"moved to the start", QStringLiteral("Hello {name}!"), QStringLiteral("{0} , hallo!"),
         QStringLiteral("{name}, hallo!")},
        {"line break behind", QStringLiteral("Hello {name}\nBye"), QStringLiteral("Hallo {0}\nTschuess"),
         QStringLiteral("Hallo {name}\nTschuess")},
    };
    OnlineServiceStandIn::BatchJob job;
    QList<ConceptNode*> nodes;
    for (const Case& c : cases) {
        ConceptNode* node = concept(QString::fromLatin1(c.name), c.source);
        nodes << node;
        // The reply speaks the service's language code "de", not gsw, and repeats the id and the
        // origin of the request, from which the run finds the record to write.
        job.translations.append(QJsonObject{{QStringLiteral("id"), node->translationId(0)},
                                            {QStringLiteral("text"), c.received},
                                            {QStringLiteral("language"), QStringLiteral("de")},
                                            {QStringLiteral("origin"), QStringLiteral("google")}});
    }
    standIn.setBatchJob(job);
    std::unique_ptr<AutoTranslator> autoTranslator = runner();
    QSignalSpy finished(autoTranslator.get(), &AutoTranslator::translationFinished);
    autoTranslator->start(nodes, {QStringLiteral("gsw")});
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(autoTranslator->hasErrors());
    // Nodes were appended in the order of the cases, so the same index addresses both lists.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(nodes.at(i)->translations(QStringLiteral("gsw")).first()->text(), cases[i].written);
    }
}

// A plural form the source lacks is sent with the text the editor shows for
// it, and the estimate counts that same text.
TEST_F(AutoTranslatorTest, MissingSourcePluralFormsFallBackAsTheEditorShowsThem)
{
    ConceptNode* node = addPathNode<ConceptNode>(package, QStringLiteral("fallback"));
    addTranslation(node, QStringLiteral("en-US"), QString(), QStringLiteral("fallback: base"));
    addTranslation(node, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("fallback: one"));
    addTranslation(node, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("fallback: other"));
    // The target forms differ from the source forms on purpose: "few" has no source record, while
    // the source's "one" has no target record.
    for (const char* form : {"", "few", "other"})
        addTranslation(node, QStringLiteral("gsw"), QString::fromLatin1(form), QString());
    QStringList expected;
    qint64 characters = 0;
    for (const char* form : {"", "few", "other"}) {
        const QString text = node->translationText(QString::fromLatin1(form), QStringLiteral("en-US"));
        expected << text;
        // The sum is 14 + 13 + 15 = 42 units; the text for "few" counts with the length of
        // "fallback: one".
        characters += text.size();
    }
    // Pins the fallback to literal texts. Without this, the later comparisons would also pass if
    // the lookup and the run shared the same wrong choice.
    EXPECT_EQ(expected, (QStringList{QStringLiteral("fallback: base"), QStringLiteral("fallback: one"),
                                     QStringLiteral("fallback: other")}));
    EXPECT_EQ(preTranslationCharacters({node}, {QStringLiteral("gsw")}, QStringLiteral("en-US"), false), characters);

    std::unique_ptr<AutoTranslator> autoTranslator = runner();
    QSignalSpy finished(autoTranslator.get(), &AutoTranslator::translationFinished);
    autoTranslator->start({node}, {QStringLiteral("gsw")});
    ASSERT_TRUE(finished.wait(5000));
    QStringList sent;
    for (const QJsonValue& text : submission().value(QLatin1String("texts")).toArray())
        sent << text.toObject().value(QLatin1String("text")).toString();
    EXPECT_EQ(sent, expected);
}

TEST_F(AutoTranslatorTest, CancelDuringTheJobIsNoError)
{
    OnlineServiceStandIn::BatchJob job;
    // The job reports no processed text and does not complete at once, which leaves time to cancel
    // it.
    job.processed = {0, 0, 0};
    standIn.setBatchJob(job);
    ConceptNode* node = concept(QStringLiteral("canceled"), QStringLiteral("cancel run: Text"));
    std::unique_ptr<AutoTranslator> autoTranslator = runner();
    autoTranslator->setMaxParallelBatches(0);
    QSignalSpy progress(autoTranslator.get(), &AutoTranslator::progress);
    QSignalSpy finished(autoTranslator.get(), &AutoTranslator::translationFinished);
    autoTranslator->start({node}, {QStringLiteral("gsw")});
    // Waiting for the first progress signal makes sure the service has accepted the job.
    // Cancelling earlier would test a run that has no job to delete yet.
    ASSERT_TRUE(progress.wait(5000)) << "a limit below 1 still sends one batch";
    EXPECT_EQ(progress.first().first().toInt(), 0);
    autoTranslator->cancel();
    // cancel alone is not treated as the end; the run still has to announce that it finished.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(autoTranslator->isCanceled());
    EXPECT_TRUE(autoTranslator->isFinished());
    EXPECT_FALSE(autoTranslator->hasErrors()) << autoTranslator->errors().join(QLatin1Char(',')).toStdString();
    // The service must be told exactly once to drop job J, rather than being left working on it.
    EXPECT_EQ(standIn.requestsTo("DELETE", "/api/v1/batch-translate/J").size(), 1);
    EXPECT_TRUE(node->translations(QStringLiteral("gsw")).first()->text().isEmpty());
}

TEST_F(AutoTranslatorTest, FailuresAndUnusableTextsChangeNothing)
{
    ConceptNode* blank = concept(QStringLiteral("blank"), QStringLiteral("bad: Plain"), QStringLiteral("Alt"));
    ConceptNode* marked = concept(QStringLiteral("marked"), QStringLiteral("bad: Hello {name}"));
    OnlineServiceStandIn::BatchJob job;
    // Builds a reply entry that matches the request in id, language and origin, so that the text
    // is the sole reason for it to be rejected.
    auto item = [](ConceptNode* node, const QString& text) {
        return QJsonObject{{QStringLiteral("id"), node->translationId(0)},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("language"), QStringLiteral("de")},
                           {QStringLiteral("origin"), QStringLiteral("google")}};
    };
    // The first text is empty and the second has lost the placeholder that its source contains.
    // Neither may be written.
    job.translations = QJsonArray{item(blank, QString()), item(marked, QStringLiteral("Hallo ohne Marke"))};
    standIn.setBatchJob(job);

    std::unique_ptr<AutoTranslator> autoTranslator = runner();
    // Needed for "blank", which already holds "Alt" and would otherwise not be sent. It also shows
    // that overwriting does not let an empty answer erase an existing text.
    autoTranslator->setOverwriteExisting(true);
    QSignalSpy finished(autoTranslator.get(), &AutoTranslator::translationFinished);
    autoTranslator->start({blank, marked}, {QStringLiteral("gsw")});
    ASSERT_TRUE(finished.wait(5000));
    // Unusable texts are skipped silently; they do not count as errors of the run.
    EXPECT_FALSE(autoTranslator->hasErrors());
    EXPECT_EQ(blank->translations(QStringLiteral("gsw")).first()->text(), QStringLiteral("Alt"));
    EXPECT_TRUE(marked->translations(QStringLiteral("gsw")).first()->text().isEmpty());
    // Not even an empty undo step may remain when nothing was written.
    EXPECT_EQ(project->undoStack()->count(), 0);

    // A poll that never answers ends the run through the watchdog.
    VerbatrixOnlineAdapter::setReplyTimeoutOverride(1000);
    // The job must stay unfinished after the submission, so that the client has to poll; the held
    // GET route then leaves that poll without an answer.
    job.processed = {0};
    standIn.setBatchJob(job);
    standIn.route("GET", "/api/v1/batch-translate/J", QList<HttpAnswer>{HttpAnswer::hold()});
    // A new source text is used here because a cached one could be answered without contacting the
    // service.
    ConceptNode* held = concept(QStringLiteral("held"), QStringLiteral("bad: Held"));
    std::unique_ptr<AutoTranslator> second = runner();
    QSignalSpy secondFinished(second.get(), &AutoTranslator::translationFinished);
    second->start({held}, {QStringLiteral("gsw")});
    // The wait is generous compared with the override, so the run has to end through its own
    // timeout before the test gives up.
    ASSERT_TRUE(secondFinished.wait(10000));
    // Comparing the whole list demands a single error, and its path shows that the poll timed out
    // and not the submission.
    EXPECT_EQ(second->errors(), QStringList{QStringLiteral("Server request timed out (path: /api/v1/batch-translate/J)")});
    EXPECT_TRUE(held->translations(QStringLiteral("gsw")).first()->text().isEmpty());
}
