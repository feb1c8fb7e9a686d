// Inspects and loads arbitrary bytes as a RESX file; whatever loads is then
// saved with every text edited, and reading what the save wrote must give the
// edited texts back, so a second save leaves the file as the first wrote it.
#include "FuzzSupport.h"

#include "formats/FileLoaderRESX.h"
#include "model/VerbaError.h"

#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace {

// The texts a load delivers, by ID.
class RecordingConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override {}
    void addTranslation(const QStringList& path, const QString&, const QString&, const QString& text) override
    {
        // The path parts joined with line breaks make the key, so the path a, b becomes "a\nb". A
        // repeated ID keeps its first place in the order, while the insert below lets its last
        // text win.
        if (!texts.contains(path.join(QLatin1Char('\n'))))
            order << path.join(QLatin1Char('\n'));
        texts.insert(path.join(QLatin1Char('\n')), text);
    }
    void setDescription(const QStringList&, const QString&) override {}
    void setComment(const QStringList&, const QString&) override {}
    void setParameters(const QStringList&, const QList<ConceptParameter>&) override {}
    void setSourceChanged(const QStringList&) override {}
    void setFileFormat(const QString&) override {}
    void proposeAsSourceLanguage(const QString&) override {}

    QStringList order;
    QHash<QString, QString> texts;
};

// Any Error ends the load with false; what the consumer got until then stays in it. The language
// is "de" here and in the save below, so both loads read the language that was written.
bool load(FileLoaderRESX& loader, const QString& path, RecordingConsumer& consumer)
{
    TranslationImporterObject importer(&consumer);
    importer.setFilePath(path);
    importer.setLanguage(QStringLiteral("de"), false);
    try {
        loader.loadTranslationFile(path, QStringLiteral("plaintext-resx"), &importer, QString());
    } catch (const Error&) {
        return false;
    }
    return true;
}

// Prints the file as it now stands on disk and aborts, which makes the fuzzer keep the input as a
// crash.
[[noreturn]] void differs(const QString& what, const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    std::fprintf(stderr, "round trip changed %s; written file:\n%s\n", qPrintable(what), file.readAll().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One loader serves every input, so it must carry nothing over from one load to the next.
    // Being static, it must not be deleted either, hence the empty deleter on the shared pointer
    // below.
    static FileLoaderRESX loader{QStringLiteral("resx")};
    const QString path = FuzzSupport::writeInput("input.resx", data, size);
    FuzzSupport::inspectAndLoad(loader, path, {QString(), QStringLiteral("plaintext-resx")});

    RecordingConsumer first;
    if (!load(loader, path, first))
        return 0;
    PackageNode* package = nullptr;
    const ProjectPtr project =
        LoaderWorkload::makeProject(QSharedPointer<IFileLoader>(&loader, [](IFileLoader*) {}), path, &package, 0);
    project->editorConfiguration()->setTranslationOrder(2);
    int sortId = 0;
    QHash<QString, QString> edited;
    // Walks the recorded order, not the hash, whose order is arbitrary: the first ID gets sort ID
    // 0, the next 1, and so on.
    for (const QString& id : std::as_const(first.order)) {
        auto* concept = LoaderWorkload::addNode<ConceptNode>(package, id);
        auto* translation = new Translation(project.data());
        translation->languageProperty()->setValue(QStringLiteral("de"));
        // The suffix makes each text differ from the loaded one, even an empty text, which becomes
        // " x". A save that changed nothing would therefore be noticed.
        const QString text = first.texts.value(id) + QStringLiteral(" x");
        translation->textProperty()->setValue(text);
        translation->setSortId(sortId++);
        concept->translationsProperty()->add(static_cast<Property*>(translation));
        edited.insert(id, text);
    }
    try {
        loader.saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    } catch (const Error&) {
        // A file the save refuses to touch (it would not stay well-formed) is
        // left as it was.
        return 0;
    }
    RecordingConsumer second;
    if (!load(loader, path, second))
        differs(QStringLiteral("the file: it no longer loads"), path);
    // An ID missing from the second load yields an empty string, which never equals an edited text
    // because those end in " x". Lost entries are thus reported like changed ones.
    for (auto it = edited.cbegin(); it != edited.cend(); ++it) {
        if (second.texts.value(it.key()) != it.value())
            differs(QStringLiteral("the text of '%1'").arg(it.key()), path);
    }
    return 0;
}
