// The review dialog of a consistency check, offscreen: 1,000 IDs with the
// forms one and other in en-US and de-DE and a proposal for each German
// form, from construction until the dialog is shown and laid out. Beside it,
// in the same run, the anchor: the same number of read-only QTextEdits (six
// an ID) and labels (seven an ID) in one QGridLayout in a scroll area, shown
// the same way. Prints the medians of 5 runs as review_ms and anchor_ms, and
// as complete_ms the time until the dialog, left open, has built every block
// (it builds the first ones at once and the rest in slices between the passes
// of the event loop), with the longest pass of the loop meanwhile.

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "property/PropertyValues.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"

#include "model/ModelTestSupport.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace ModelTestSupport;
using BenchTiming::elapsedMs;
using BenchTiming::median;

constexpr int s_ids = 1000;
constexpr int s_runs = 5;

void showAndLayOut(QWidget* widget)
{
    widget->show();
    QCoreApplication::processEvents();
}

double anchorRun()
{
    QElapsedTimer timer;
    timer.start();
    {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto* frame = new QFrame;
        auto* grid = new QGridLayout(frame);
        for (int i = 0; i < s_ids; ++i) {
            const int row = i * 7;
            grid->addWidget(new QLabel(QStringLiteral("screen.item%1").arg(i), frame), row, 1);
            for (int form = 0; form < 2; ++form) {
                grid->addWidget(new QLabel(QStringLiteral("en-US"), frame), row + 1 + form, 0);
                auto* reference = new QTextEdit(frame);
                reference->setPlainText(QStringLiteral("%1 files").arg(i));
                reference->setReadOnly(true);
                grid->addWidget(reference, row + 1 + form, 1);
                grid->addWidget(new QLabel(QStringLiteral("de-DE"), frame), row + 3 + form, 0);
                for (int column : {1, 3}) {
                    auto* text = new QTextEdit(frame);
                    text->setPlainText(QStringLiteral("%1 Dateien").arg(i));
                    text->setReadOnly(true);
                    grid->addWidget(text, row + 3 + form, column);
                }
                grid->addWidget(new QLabel(QStringLiteral("explanation"), frame), row + 5 + form, 3);
            }
        }
        area.setWidget(frame);
        area.resize(800, 600);
        showAndLayOut(&area);
    }
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const ProjectPtr project = makeProject(definition(QStringLiteral("bench")));
    for (const char* code : {"en-US", "de-DE"})
        addLanguage(project.data(), QString::fromLatin1(code));
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    addTranslationPackage(project.data(), QStringLiteral("app"));
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    ConsistencyCheckResultList result(20, QString());
    for (int i = 0; i < s_ids; ++i) {
        const QString name = QStringLiteral("screen.item%1").arg(i);
        auto* concept = addPathNode<ConceptNode>(package, name);
        for (const char* form : {"one", "other"}) {
            const QString pluralForm = QString::fromLatin1(form);
            addTranslation(concept, QStringLiteral("en-US"), pluralForm, QStringLiteral("%1 files").arg(i));
            addTranslation(concept, QStringLiteral("de-DE"), pluralForm, QStringLiteral("%1 Datein").arg(i));
            result.add(ConsistencyCheckResult(QStringLiteral("app:") + name, QStringLiteral("de-DE"), pluralForm,
                                              QStringLiteral("%1 Dateien").arg(i), QStringLiteral("typo")));
        }
    }

    std::vector<double> review, anchor, complete, longestPass;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            ReviewTranslationIssuesDialog dialog(nullptr, project, result);
            showAndLayOut(&dialog);
            if (dialog.shownTranslationIds().size() != s_ids)
                std::fprintf(stderr, "only %lld IDs shown\n", static_cast<long long>(dialog.shownTranslationIds().size()));
        }
        review.push_back(elapsedMs(timer));
        {
            timer.restart();
            ReviewTranslationIssuesDialog dialog(nullptr, project, result);
            showAndLayOut(&dialog);
            double longest = 0;
            while (dialog.hasPendingBlocks()) {
                QElapsedTimer pass;
                pass.start();
                QCoreApplication::processEvents();
                longest = std::max(longest, elapsedMs(pass));
            }
            QCoreApplication::processEvents();
            complete.push_back(elapsedMs(timer));
            longestPass.push_back(longest);
            if (dialog.issueWidgets().size() != s_ids)
                std::fprintf(stderr, "only %lld blocks built\n", static_cast<long long>(dialog.issueWidgets().size()));
        }
        anchor.push_back(anchorRun());
    }
    std::printf("review_ms %.1f\nanchor_ms %.1f\n", median(review), median(anchor));
    std::printf("complete_ms %.1f (longest pass of the event loop meanwhile %.1f ms)\n", median(complete),
                median(longestPass));
    return 0;
}
