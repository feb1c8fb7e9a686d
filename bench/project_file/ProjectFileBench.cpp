// Save and open of a project file in both forms: 20,000 concepts in 200
// folders, 4 languages, every tenth concept with three plural forms. The
// loader module (bench.mjs) does nothing; only the project file is timed.
//
//   bench_project_file [project file ...]
//
// Given project files (a saved one of bench_project_open, say), reads each
// as an open does (the read and the check of what it holds) and reports the
// median time and the longest stretch without a WorkPulse beat: how long the
// window would go without repainting at that point of an open.

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "core/WorkPulse.h"
#include "formats/FileLoaderFactory.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/Language.h"
#include "model/Project.h"
#include "model/ProjectWriteFormat.h"
#include "model/Translation.h"
#include "project/DataModelReader.h"
#include "property/GFileName.h"
#include "property/PropertyValues.h"
#include "serialization/DataModelTextWriter.h"
#include "serialization/DataModelWriter.h"
#include "serialization/ValidateProjectVisitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int s_concepts = 20000;
// Has to divide s_concepts evenly and not exceed it: 20,000 / 200 puts 100 concepts into each
// folder, and a quotient of 0 would break the modulo in makeProject.
constexpr int s_folders = 200;
constexpr int s_runs = 5;
const char* const s_languages[] = {"en", "de", "fr", "ja"};
const char* const s_pluralForms[] = {"one", "few", "other"};

// Creates a node and hangs it under the folder. Its tree path is the folder's path plus its own
// name, so a folder must have its path before children are added: key300 gets a path ending in
// group3, key300.
template <typename Node>
Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    node->treePathProperty()->setValue(folder->treePath() << name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

// An empty plural form stands for a text without plurals.
void addTranslation(ConceptNode* concept, const QString& language, const QString& pluralForm, const QString& text)
{
    auto* translation = new Translation(concept->project());
    translation->languageProperty()->setValue(language);
    translation->pluralFormProperty()->setValue(pluralForm);
    translation->textProperty()->setValue(text);
    concept->translationsProperty()->add(static_cast<Property*>(translation));
}

// Builds the same tree each time, without random values. 2,000 concepts have 3 forms in 4
// languages and 18,000 have one text in each, which makes 24,000 + 72,000 = 96,000 translations.
ProjectPtr makeProject(const QSharedPointer<IFileLoader>& loader)
{
    ProjectPtr project(new Project(loader));
    for (const char* code : s_languages) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(QString::fromLatin1(code));
        project->languages()->add(static_cast<Property*>(language));
    }
    FolderNode* folder = nullptr;
    for (int id = 0; id < s_concepts; ++id) {
        // True for id 0 as well, so the folder is set before the first concept needs it. Id 100
        // opens group1, and id 19,999 is the last one in group199.
        if (id % (s_concepts / s_folders) == 0)
            folder = addNode<FolderNode>(project->folderNode(), QStringLiteral("group%1").arg(id / (s_concepts / s_folders)));
        auto* concept = addNode<ConceptNode>(folder, QStringLiteral("key%1").arg(id));
        for (const char* code : s_languages) {
            const QString language = QString::fromLatin1(code);
            if (id % 10 == 0) {
                for (const char* form : s_pluralForms)
                    addTranslation(concept, language, QString::fromLatin1(form),
                                   QStringLiteral("%1 text %2 (%3)").arg(language).arg(id).arg(QLatin1String(form)));
            } else {
                addTranslation(concept, language, QString(), QStringLiteral("%1 text number %2").arg(language).arg(id));
            }
        }
    }
    return project;
}

// Takes a copy, since it sorts. With five runs it returns the third smallest value; with an even
// number the mean of the middle two, so 4, 1, 3, 2 gives 2.5. The list must not be empty.
double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.size() % 2 ? double(values[values.size() / 2])
                             : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
}

// Reads each file s_runs times; prints the median read and check times and
// the longest gap between two beats over all runs.
int readFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        std::vector<qint64> reads;
        std::vector<qint64> checks;
        double longestGapMs = 0;
        const char* longestIn = "";
        for (int run = 0; run < s_runs; ++run) {
            const char* stage = "read";
            QElapsedTimer sinceBeat;
            sinceBeat.start();
            // Runs at each beat and, called by hand, at the end of each stage. It measures the
            // stretch since the previous call, keeps it with its stage if it is the longest so
            // far, and starts the next one.
            const auto gap = [&] {
                const double ms = double(sinceBeat.nsecsElapsed()) / 1e6;
                if (ms > longestGapMs) {
                    longestGapMs = ms;
                    longestIn = stage;
                }
                sinceBeat.restart();
            };
            // Declared after the timer and the stage that gap refers to, so it is destroyed before
            // them and cannot call into variables that are gone.
            WorkPulse pulse(gap, 0);
            QElapsedTimer timer;
            timer.start();
            const ProjectPtr read = DataModelReader(ClipboardPayloadLimits()).readFromFile(path);
            // Closes the stretch between the last beat and the end of the read. This must happen
            // before the stage changes, or the tail of the read would be counted as part of the
            // check.
            gap();
            reads.push_back(timer.elapsed());
            stage = "check";
            timer.restart();
            ValidateProjectVisitor().validate(read);
            gap();
            checks.push_back(timer.elapsed());
        }
        std::printf("%s: median read %.1f ms, check %.1f ms, longest stretch without a beat %.1f ms (in the %s), "
                    "%lld bytes (%d runs)\n",
                    qPrintable(path), median(reads), median(checks), longestGapMs, longestIn,
                    static_cast<long long>(QFileInfo(path).size()), s_runs);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir resources;
    QDir().mkpath(resources.filePath(QStringLiteral("fileio")));
    // QFile::copy does not create folders, hence the mkpath before it. The name bench.mjs goes
    // with the "bench" loader that main asks for below.
    if (!QFile::copy(QStringLiteral(VX_BENCH_MODULE), resources.filePath(QStringLiteral("fileio/bench.mjs")))) {
        std::fprintf(stderr, "cannot copy %s\n", VX_BENCH_MODULE);
        return 1;
    }
    // Set before the loader is created, so that it is looked up in the temporary folder, which
    // lasts until main returns.
    setResourcesDirectoryOverride(resources.path());
    createDefaultPrototypes();

    try {
        // With files given, no project is generated: mid(1) drops the program name and the rest
        // are taken as paths.
        if (argc > 1)
            return readFiles(app.arguments().mid(1));
        // One project serves both forms, so their times and file sizes describe the same content.
        const ProjectPtr project = makeProject(createFileLoader(QStringLiteral("bench")));
        const struct {
            const char* name;
            const char* file;
            bool text;
        } forms[] = {{"xml", "p-xml.verba", false}, {"text", "p-text.verba", true}};
        for (const auto& form : forms) {
            const QString path = resources.filePath(QString::fromLatin1(form.file));
            // save() takes no path, so the file to write is set on the project, and the read below
            // uses the same path.
            project->filenameProperty()->setValue(GFileName(path));
            std::vector<qint64> saves;
            std::vector<qint64> opens;
            for (int run = 0; run < s_runs; ++run) {
                QElapsedTimer timer;
                timer.start();
                if (form.text)
                    DataModelTextWriter(project.data()).save();
                else
                    DataModelWriter(project.data()).save();
                saves.push_back(timer.elapsed());

                timer.restart();
                // The project read lives until the end of the pass, after the time has been
                // stored, so taking it down is not counted as part of the open.
                const ProjectPtr read = DataModelReader(ClipboardPayloadLimits()).readFromFile(path);
                opens.push_back(timer.elapsed());
            }
            std::printf("%s form: median save %.1f ms, median open %.1f ms, %lld bytes (%d runs)\n", form.name,
                        median(saves), median(opens), static_cast<long long>(QFileInfo(path).size()), s_runs);
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}
