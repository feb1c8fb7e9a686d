#pragma once

#include "property/PropertyListT.h"
#include "property/PropertyStructDynamic.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class IFrameworkInfo;
class PackageNode;
class Project;
class PropertyFilename;
class PropertyString;
class TranslationUrl;

// The translation files of one language of a package: "path" (a file, or in
// file mode 1 the folder of the language) and "language". Keyed by the
// language (case-sensitive). Remembers the size, newest mtime and content hash
// of its files from the last recordFileState, so the controller can tell an
// outside change from a touch. Made only on a project that has its loader.
class TranslationUrl : public PropertyStructDynamic
{
public:
    explicit TranslationUrl(GProject* project);
    ~TranslationUrl() override;

    QString key() const override;

    QString path() const;
    PropertyFilename* pathProperty() const { return m_path; }
    QString language() const;
    PropertyString* languageProperty() const { return m_language; }
    // Undoable, "change translation file path".
    void setPath(const QString& path);

    // findTranslationFiles of the URL's framework and path.
    QStringList files() const;
    // The FileStat::digest of a file's bytes where the caller knows them as
    // the file holds them now (it just wrote them); empty where it does not,
    // and the file is read.
    using KnownDigest = std::function<QByteArray(const QString& path)>;
    void recordFileState(const KnownDigest& knownDigest = KnownDigest());
    // Compares size and newest mtime first and hashes only when the size is
    // equal and the time differs, so a file touched but unchanged counts as
    // unmodified.
    bool isModifiedOnDisk() const;
    // Removes the URL's translation files, then records the state again. In
    // file mode 1 only the listed files whose name without ".<extension>" (case
    // ignored) is a file node of the package are removed, so other files in the
    // language folder survive; in file mode 0 the URL's file. Returns the paths
    // that could not be removed (a folder path in file mode 0 is never removed
    // and always listed); empty when everything went.
    QStringList deleteFiles();

    qint64 recordedSize() const { return m_recordedSize; }
    qint64 recordedTime() const { return m_recordedTime; }
    quint64 recordedHash() const { return m_recordedHash; }

private:
    // The package node of the owning TranslationPackage; null when the URL is
    // in no package or the tree has no node of that name.
    PackageNode* packageNode() const;

    PropertyFilename* m_path = nullptr;
    PropertyString* m_language = nullptr;
    IFrameworkInfo* m_frameworkInfo = nullptr;
    qint64 m_recordedSize = 0;
    qint64 m_recordedTime = 0;
    quint64 m_recordedHash = 0;
    bool m_hashRecorded = false;
    QStringList m_recordedFiles;
};

// One package: "name" (that of its package node) and "translation_urls"
// (sorted by language). Packages sort in natural order of their names, so p2
// comes before p10.
class TranslationPackage : public PropertyStructDynamic
{
public:
    explicit TranslationPackage(GProject* project);
    ~TranslationPackage() override;

    QString key() const override;
    bool keyLessThan(const QString& other) const override;

    QString name() const;
    PropertyString* nameProperty() const { return m_name; }
    PropertyListT<TranslationUrl>* translationUrls() const { return m_translationUrls; }
    // Exact; null when none.
    TranslationUrl* translationUrl(const QString& language) const;
    // The first URL in list order whose path equals path exactly; null when none.
    TranslationUrl* findTranslationUrlByPath(const QString& path) const;

    QStringList fileNames() const { return m_fileNames; }
    // The names of the file nodes directly below the package node, in child
    // order; logs CRIT under "TranslationPackage" when the node is missing.
    void updateFileNames(const Project* project);

private:
    PropertyString* m_name = nullptr;
    PropertyListT<TranslationUrl>* m_translationUrls = nullptr;
    QStringList m_fileNames;
};

// The files a URL path stands for: none when nothing exists there; the path
// itself in file mode 0 or when it is a file; in file mode 1 the plain,
// non-hidden files "*.<default extension>" directly in the folder (case
// ignored), sorted by name ignoring case, as absolute paths.
QStringList findTranslationFiles(const IFrameworkInfo* framework, const QString& path);

// Whether a URL path of a framework in file mode 1, where a URL is a folder
// of files, names one existing file with one of the framework's extensions
// instead: loading reads that file alone, and saving writes it alone, as the
// file node named after it (the file name without the extension).
bool urlNamesSingleFile(const IFrameworkInfo* framework, const QString& path);
// The file node name such a single file holds: its name without the
// framework's extension.
QString singleFileNodeName(const IFrameworkInfo* framework, const QString& path);
