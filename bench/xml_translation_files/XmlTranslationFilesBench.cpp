// The XML loaders' cost per entry: loading and saving a RESX and an XLIFF
// file of 20,000 entries, for the source language and one target language.
// IDs have three segments and every fifth text carries inline markup, so the
// escaping and the XLIFF placeholder paths are part of the figures.

#include "core/Error.h"
#include "formats/FileLoaderRESX.h"
#include "formats/FileLoaderXLIFF.h"
#include "frameworks/ITranslationsConsumer.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ModelTestSupport;

namespace {

constexpr int s_entries = 20000;
constexpr int s_runs = 5;

// Counts source texts and translations together. Descriptions, comments and parameters are
// accepted but leave the count alone, so the total shows how many texts a loader handed over.
class CountingConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override { ++delivered; }
    void addTranslation(const QStringList&, const QString&, const QString&, const QString&) override { ++delivered; }
    void setDescription(const QStringList&, const QString&) override {}
    void setComment(const QStringList&, const QString&) override {}
    void setParameters(const QStringList&, const QList<ConceptParameter>&) override {}
    void setSourceChanged(const QStringList&) override {}
    void setFileFormat(const QString&) override {}
    void proposeAsSourceLanguage(const QString&) override {}

    int delivered = 0;
};

// Builds 20 pages per area and 50 keys per page. Entry 1234 gives area1 (1234 / 1000), page4 (1234
// / 50 = 24, 24 % 20 = 4) and key1234. makeProject relies on the same steps of 1000 and 50.
QStringList idOf(int entry)
{
    return {QStringLiteral("area%1").arg(entry / 1000), QStringLiteral("page%1").arg(entry / 50 % 20),
            QStringLiteral("key%1").arg(entry)};
}

// Shared by textOf and xliffText, so that the same entries carry markup in the project, in the
// RESX files and in the XLIFF files.
bool hasMarkup(int entry)
{
    return entry % 5 == 0;
}

// The text as the model holds it; RESX stores it escaped, XLIFF as elements.
QString textOf(int entry, const QString& language)
{
    // The markup is raw here: entry 5 in "en" gives "[en] Press <b>Save</b> & continue with item
    // 5". Whoever puts it into XML has to escape it first, as resxFile does.
    if (hasMarkup(entry))
        return QStringLiteral("[%1] Press <b>Save</b> & continue with item %2").arg(language).arg(entry);
    return QStringLiteral("[%1] Text number %2 with a few words").arg(language).arg(entry);
}

// Returns finished XML, not plain text: the placeholders are real elements and the ampersand is
// already an entity, so the result must not go through escaped(). Entries without markup hold no
// special characters and can be used as textOf returns them. The INTERPOLATION element has no
// counterpart in textOf.
QString xliffText(int entry, const QString& language)
{
    if (hasMarkup(entry))
        return QStringLiteral("[%1] Press <x id=\"START_BOLD_TEXT\" ctype=\"x-b\"/>Save<x id=\"CLOSE_BOLD_TEXT\" "
                              "ctype=\"x-b\"/> &amp; continue with item <x id=\"INTERPOLATION\"/> %2")
            .arg(language)
            .arg(entry);
    return textOf(entry, language);
}

// HTML escaping will do for XML here, since it yields only &lt;, &gt;, &amp; and &quot;, which XML
// predefines.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QByteArray resxFile(const QString& language)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n");
    // The name and the value are filled in by one arg() call, so a percent sign in the name could
    // not be taken for a place marker. The name is the ID joined with dots, such as
    // area1.page4.key1234.
    for (int entry = 0; entry < s_entries; ++entry)
        out += QStringLiteral("  <data name=\"%1\" xml:space=\"preserve\">\n    <value>%2</value>\n  </data>\n")
                   .arg(idOf(entry).join(QLatin1Char('.')), escaped(textOf(entry, language)));
    out += QStringLiteral("</root>\n");
    return out.toUtf8();
}

// Without target, the file has neither the target-language attribute nor any target element, which
// is the form used for the source language.
QByteArray xliffFile(const QString& language, bool target)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                                 "  <file source-language=\"en\"%1 datatype=\"plaintext\" original=\"ng2.template\">\n"
                                 "    <body>\n")
                      .arg(target ? QStringLiteral(" target-language=\"%1\"").arg(language) : QString());
    for (int entry = 0; entry < s_entries; ++entry) {
        // The source text is "en" in both files; the language argument only affects the target.
        out += QStringLiteral("      <trans-unit id=\"%1\" datatype=\"html\">\n        <source>%2</source>\n")
                   .arg(idOf(entry).join(QLatin1Char('.')), xliffText(entry, QStringLiteral("en")));
        if (target)
            out += QStringLiteral("        <target>%1</target>\n").arg(xliffText(entry, language));
        out += QStringLiteral("      </trans-unit>\n");
    }
    out += QStringLiteral("    </body>\n  </file>\n</xliff>\n");
    return out.toUtf8();
}

// Creates no folders, so the parent has to exist. A short write counts as a failure.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One format under test. The loader is shared with the project that makeProject creates. Input and
// output paths differ, so that a save does not overwrite what the next run loads.
struct Format {
    const char* name;
    QSharedPointer<IFileLoader> loader;
    QString inputPattern;  // %1 = language
    QString outputPattern; // %1 = language
};

// A project of the loader with all entries in "en" and "de", saving to the
// output paths.
ProjectPtr makeProject(const Format& format, PackageNode** package)
{
    ProjectPtr project(new Project(format.loader));
    addLanguage(project.data(), QStringLiteral("en"));
    addLanguage(project.data(), QStringLiteral("de"));
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    // These are the paths the timed saves write to; main later asks for the sizes of the same
    // files.
    addTranslationPackage(project.data(), QStringLiteral("main"),
                          {{QStringLiteral("en"), format.outputPattern.arg(QStringLiteral("en"))},
                           {QStringLiteral("de"), format.outputPattern.arg(QStringLiteral("de"))}});
    *package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    // Both are set in the first pass, since entry 0 is a multiple of 1000 and of 50, so neither is
    // null when used.
    FolderNode* area = nullptr;
    FolderNode* page = nullptr;
    for (int entry = 0; entry < s_entries; ++entry) {
        const QStringList id = idOf(entry);
        // A new area starts every 1000 entries and a new page every 50, in step with idOf. At
        // entry 1000 both start, and the area has to come first because the page is added below
        // it. At entry 1050 only page1 is new, still in area1.
        if (entry % 1000 == 0)
            area = addPathNode<FolderNode>(*package, id.at(0));
        if (entry % 50 == 0)
            page = addPathNode<FolderNode>(area, id.at(1));
        auto* concept = addPathNode<ConceptNode>(page, id.at(2));
        addTranslation(concept, QStringLiteral("en"), QString(), textOf(entry, QStringLiteral("en")));
        addTranslation(concept, QStringLiteral("de"), QString(), textOf(entry, QStringLiteral("de")));
    }
    return project;
}

// Takes a copy, so sorting leaves the caller's run order alone. With five values it returns the
// third smallest. The vector must not be empty.
qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDir root(dir.path());

    try {
        // The order matters: the input files below are written by index, RESX into the first
        // pattern and XLIFF into the second.
        Format formats[] = {
            {"resx", QSharedPointer<IFileLoader>(new FileLoaderRESX(QStringLiteral("resx"))),
             root.filePath(QStringLiteral("in.%1.resx")), root.filePath(QStringLiteral("out.%1.resx"))},
            {"xliff", QSharedPointer<IFileLoader>(new FileLoaderXLIFF(QStringLiteral("xliff"))),
             root.filePath(QStringLiteral("in.%1.xlf")), root.filePath(QStringLiteral("out.%1.xlf"))},
        };
        const QString languages[] = {QStringLiteral("en"), QStringLiteral("de")};
        for (const QString& language : languages) {
            const bool target = language != QLatin1String("en");
            if (!write(formats[0].inputPattern.arg(language), resxFile(language))
                || !write(formats[1].inputPattern.arg(language), xliffFile(language, target))) {
                std::fprintf(stderr, "cannot write the input files\n");
                return 1;
            }
        }

        for (const Format& format : formats) {
            PackageNode* package = nullptr;
            // Built once per format and outside the timers. The saves write this project, while
            // the loaded texts go only to the counting consumer, so no run changes what the next
            // one saves.
            const ProjectPtr project = makeProject(format, &package);
            std::vector<qint64> loads;
            std::vector<qint64> saves;
            for (int run = 1; run <= s_runs; ++run) {
                QElapsedTimer timer;
                int delivered = 0;
                timer.start();
                for (const QString& language : languages) {
                    // A fresh consumer and importer for each file, so nothing carries over between
                    // languages. The counts are added up per run.
                    CountingConsumer consumer;
                    TranslationImporterObject importer(&consumer);
                    const QString path = format.inputPattern.arg(language);
                    importer.setFilePath(path);
                    // The flag marks "en" as the source language, matching the primary language of
                    // the project.
                    importer.setLanguage(language, language == QLatin1String("en"));
                    format.loader->loadTranslationFile(path, QString(), &importer, QString());
                    delivered += consumer.delivered;
                }
                // One figure covers both languages, in whole milliseconds.
                loads.push_back(timer.elapsed());

                timer.restart();
                for (const QString& language : languages)
                    format.loader->saveTranslationFile(project, language, package, nullptr);
                saves.push_back(timer.elapsed());

                // The file sizes are looked up after the save timer has been read. QFileInfo gives
                // 0 for a file that does not exist, so a save that wrote nothing shows up here.
                std::printf("%s run %d: load en+de %lld ms (%d texts delivered), save en+de %lld ms (%lld + %lld bytes)\n",
                            format.name, run, static_cast<long long>(loads.back()), delivered,
                            static_cast<long long>(saves.back()),
                            static_cast<long long>(QFileInfo(format.outputPattern.arg(QStringLiteral("en"))).size()),
                            static_cast<long long>(QFileInfo(format.outputPattern.arg(QStringLiteral("de"))).size()));
            }
            std::printf("%s median of %d runs (%d entries, en+de): load %lld ms, save %lld ms\n", format.name, s_runs,
                        s_entries, static_cast<long long>(median(loads)), static_cast<long long>(median(saves)));
        }
    } catch (const Error& error) {
        // An Error thrown by a loader in any run ends the whole bench, without the median of that
        // format.
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}
