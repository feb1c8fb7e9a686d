#pragma once

#include "model/ProjectWriteFormat.h"
#include "serialization/PropertyFactory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDomDocument>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Project;
class Property;
class StoredTranslations;

// The bounds a clipboard payload must keep before anything of it is parsed.
// Project files have no size limit.
struct ClipboardPayloadLimits {
    qint64 maxBytes = 134217728;
    qint64 maxItems = 100000;
};

enum class ProjectFileForm {
    Xml = 0,
    Text = 1,
    Unknown = 2,
};

// The form a project file or payload is in, as an int of ProjectFileForm:
// after an optional UTF-8 byte-order mark and white space (space, bytes 9 to
// 13), '<' is Xml and "!ptf" is Text; anything else, or nothing, is Unknown.
int sniffProjectFileFormat(QByteArrayView bytes);

// The pieces of a text payload: each "!ptf-" document up to and including
// the line feed before the next signature. Empty bytes give none.
QList<QByteArrayView> splitTextDocuments(QByteArrayView bytes);
// The number of pieces splitTextDocuments gives, whatever the form.
qint64 countTextDocuments(QByteArrayView bytes);

// Turns ".verba" files into projects, and is the element factory of every
// property read of the data model. A short-lived local object on the GUI
// thread: construct, call one entry point, destroy. Failures are Error with an
// empty file name and line -1 unless noted; a failed read returns nothing and
// leaves no bulk operation of the ChangeManager open.
class DataModelReader : public PropertyFactory
{
    Q_DECLARE_TR_FUNCTIONS(DataModelReader)

public:
    explicit DataModelReader(const ClipboardPayloadLimits& limits);
    ~DataModelReader() override;

    // Reads either form (old XML versions upgraded, newer ones refused). The
    // project comes back with its canonical file name, the write format of
    // the form read, tree paths set and its file format decided.
    QSharedPointer<Project> readFromFile(const QString& path);
    // After readFromFile: the file is in the XML form this version writes
    // and nothing in it was upgraded, so writing the project as read would
    // hold what the file holds. Older or text files and upgraded ones give
    // false.
    bool readAsWritten() const { return m_readAsWritten; }
    // Whether readFromFile hands the project's loader the translation files
    // the project file names before the ID tree is read, so that the loader
    // may parse them meanwhile (IFileLoader::prefetchTranslationFiles): for
    // a caller that loads them next. Off by default.
    void setPrefetchesTranslationFiles(bool prefetches) { m_prefetchesTranslationFiles = prefetches; }
    // Whether readFromFile notes the translations an XML file stores in a
    // StoredTranslations rather than building them, so the tree comes back
    // without translations until its putBack: for a caller that reads the
    // translation files first (see StoredTranslations). A translation that
    // holds a text or position is built, with those before it. Off by
    // default.
    void setSetsAsideTranslations(bool setsAside) { m_setsAsideTranslations = setsAside; }
    // After readFromFile: the translations set aside; null when none were
    // (the text form, a file without IDs, or setSetsAsideTranslations off).
    std::unique_ptr<StoredTranslations> takeStoredTranslations();
    // A new, empty project on the loader of createFileLoader; its failures
    // pass unchanged.
    QSharedPointer<Project> createProject(const QString& framework);

    // The tree nodes of a clipboard payload of either form, built for project
    // and not inserted. The limits are tested before anything is parsed:
    // "Clipboard payload is too large to paste", "Clipboard payload holds too
    // many items to paste". A failure releases every node already built.
    QList<QSharedPointer<Property>> readClipboardPayload(Project* project, const QByteArray& bytes);
    // The same read of a payload this process wrote, without limits.
    QList<QSharedPointer<Property>> readClipboardText(Project* project, const QString& text);

    Property* createListElement(const QString& tag, PropertyList* list) override;
    PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& key) override;
    bool keepsAside(PropertyList* list, std::unique_ptr<Property>& item) override;
    bool takesFlatElements(const QString& tag) override;
    bool keepsAsideFlat(PropertyList* list, const PropertyFileSource::FlatFields& fields) override;

private:
    QSharedPointer<Project> readFileContent(const QString& path);
    QSharedPointer<Project> readStreamed(const QByteArray& bytes, const QString& path);
    QSharedPointer<Project> readFromDom(QDomDocument document, const QString& path);
    QSharedPointer<Project> readFromText(const QByteArray& bytes, const QString& path);
    QString frameworkFromText(const QByteArray& bytes, const QString& path);
    // bytes: the file's size where it is known, for the room its stored
    // translations take; 0 otherwise.
    void loadProjectContent(const QString& path, ProjectWriteFormat format, qsizetype bytes,
                            const std::function<void()>& read);
    void upgradeProjectDocument(QDomDocument document);
    void prefetchTranslationFiles(const QStringList& hinted);
    QList<QSharedPointer<Property>> readPropertyList(Project* project, const QByteArray& bytes);
    QList<QSharedPointer<Property>> readPropertyListXml(const QString& text);
    QList<QSharedPointer<Property>> readPropertyListText(const QByteArray& bytes);

    Project* m_project = nullptr;
    ClipboardPayloadLimits m_limits;
    bool m_readAsWritten = false;
    bool m_prefetchesTranslationFiles = false;
    bool m_setsAsideTranslations = false;
    std::unique_ptr<StoredTranslations> m_storedTranslations;
    // A translation item kept aside, given out again by the next
    // createListElement: a large project file holds one per plural form.
    std::unique_ptr<Property> m_reusedTranslation;
};
