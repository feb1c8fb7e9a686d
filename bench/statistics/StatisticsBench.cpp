// The statistics dialog on a large project, offscreen: 50,000 IDs in ten
// languages, texts of 5 to 15 words. Times constructing the dialog, which
// counts every text once.

#include "model/ConceptNode.h"
#include "model/Language.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TreeNodeList.h"
#include "property/PropertyValues.h"
#include "ui/mainwindow/StatisticsDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>

namespace {

// Fills a project in memory with generated translations, then constructs a fresh StatisticsDialog
// on it five times and prints each time singly, without a median. Building the project is outside
// the clock. textOf derives each text from the ID and language numbers alone, so every run of the
// program counts the same words.
constexpr int s_ids = 50000;
constexpr int s_runs = 5;

const char* const s_words[] = {"open", "the", "file", "Datei", "öffnen", "fenêtre", "don't", "%1", "items", "ready"};

// The length cycles through 5 to 15 words. ID 0 in language 1 gets 6 words, at indexes 1, 4, 7, 0,
// 3 and 6: "the öffnen %1 open Datei don't". Steps of 3 through ten words repeat none before the
// eleventh.
QString textOf(int id, int language)
{
    const int count = 5 + (id + language) % 11;
    QStringList words;
    for (int w = 0; w < count; ++w)
        words << QString::fromUtf8(s_words[(id * 7 + w * 3 + language) % 10]);
    return words.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList codes = {"en-US", "de-DE", "fr-FR", "es-ES", "it-IT",
                               "nl-NL", "pl-PL", "pt-BR", "sv-SE", "ja-JP"};
    ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new NullFileLoader())));
    for (const QString& code : codes) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(code);
        project->languages()->add(static_cast<Property*>(language));
    }
    project->primaryLanguageProperty()->setValue(codes.first());
    auto* package = new PackageNode(project.data());
    package->nameProperty()->setValue(QStringLiteral("app"));
    project->folderNode()->children()->add(static_cast<Property*>(package));
    for (int i = 0; i < s_ids; ++i) {
        auto* concept = new ConceptNode(project.data());
        // Padded to five digits, as in key00042, so that all names have one length and sort as
        // text in number order.
        concept->nameProperty()->setValue(QStringLiteral("key%1").arg(i, 5, 10, QLatin1Char('0')));
        for (int l = 0; l < codes.size(); ++l) {
            auto* translation = new Translation(project.data());
            translation->languageProperty()->setValue(codes[l]);
            translation->textProperty()->setValue(textOf(i, l));
            concept->translationsProperty()->add(static_cast<Property*>(translation));
        }
        package->children()->add(static_cast<Property*>(concept));
    }
    // Done once, after the whole tree stands, and before the first dialog reads the project.
    project->folderNode()->refreshTreePaths(project.data());

    std::printf("statistics dialog, %d IDs x %d languages\n", s_ids, int(codes.size()));
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        StatisticsDialog dialog(nullptr, project);
        // Read before the label is looked up and before the dialog is destroyed at the end of the
        // round, so neither counts. The dialog is never shown, so painting is not part of the
        // figure either.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("  run %d: %.1f ms (%s)\n", run + 1, ms,
                    qPrintable(dialog.findChild<QLabel*>(QStringLiteral("titleLabel"))->text()));
    }
    return 0;
}
