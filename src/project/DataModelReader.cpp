#include "project/DataModelReader.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/StringTools.h"
#include "core/WorkPulse.h"
#include "formats/FileLoaderFactory.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/Language.h"
#include "model/NodeNameRules.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/UpdateFullNameVisitor.h"
#include "project/ProjectUpgrades.h"
#include "project/StoredTranslations.h"
#include "project/TranslationLoadTools.h"
#include "property/ChangeManager.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyValues.h"
#include "serialization/DataModelWriter.h"
#include "serialization/PropertyFileReadVisitor.h"
#include "serialization/PropertyFileSourceXmlDom.h"
#include "serialization/PropertyFileSourceXmlStream.h"
#include "serialization/PropertyTextReadVisitor.h"
#include "serialization/PropertyTextSourceBuffer.h"
#include "serialization/XmlDocument.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <optional>
#include <typeinfo>

namespace {

const QString projectRootTag = QStringLiteral("verbatrix_project");

// A tree path takes two levels per name in both forms (the node and its
// children list); the root, the package and the translations of a concept
// add a few more. The readers' bounds must leave room for every tree the
// writers may write.
static_assert(2 * NodeNameRules::maxTreePathLength + 32 <= maxXmlDepth);
static_assert(2 * NodeNameRules::maxTreePathLength + 32 <= PropertyTextSourceBuffer::MaxLevels);

QDomElement appendTextElement(QDomDocument& document, QDomElement parent, const QString& tag, const QString& text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}

// The payload as it may stand in a message: a paste can be 128 MiB.
QString payloadExcerpt(const QString& text)
{
    constexpr int maxLength = 200;
    if (text.size() <= maxLength)
        return text;
    return text.left(maxLength) + QChar(0x2026);
}

// The tree paths of a read tree, beating between nodes: a project file may
// hold an ID per node.
class BeatingTreePathVisitor : public UpdateFullNameVisitor
{
public:
    explicit BeatingTreePathVisitor(FolderNode* root)
        : UpdateFullNameVisitor(root, root, false)
    {
    }

    void visitTreeNode(TreeNode* node) override
    {
        WorkPulse::beat();
        UpdateFullNameVisitor::visitTreeNode(node);
    }
    // Translations hold no tree path: not walked into.
    void visitTranslation(Translation*) override {}
};

// The translation file paths of the translation packages the writer puts
// last in the document element, behind the ID tree, resolved as the read
// resolves them; empty when the bytes hold no such element. Only a hint:
// a comment or CDATA section could hold the same text, which at worst starts
// a parse that nobody asks for.
QStringList translationFilePathsNearEnd(const QByteArray& bytes, const QString& baseDirectory)
{
    static const QByteArray startTag("<translation_packages>");
    static const QByteArray endTag("</translation_packages>");
    const qsizetype start = bytes.lastIndexOf(startTag);
    const qsizetype end = start < 0 ? -1 : bytes.indexOf(endTag, start);
    if (end < 0)
        return {};
    QXmlStreamReader reader(bytes.mid(start, end + endTag.size() - start));
    const QDir base(baseDirectory);
    QStringList paths;
    QStringList open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("path") && open.value(open.size() - 1) == QLatin1String("translation_url")
                && open.size() == 4) {
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!text.isEmpty())
                    paths << QDir::cleanPath(base.absoluteFilePath(text));
            } else {
                open << reader.name().toString();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? QStringList() : paths;
}

} // namespace

int sniffProjectFileFormat(QByteArrayView bytes)
{
    qsizetype pos = 0;
    if (bytes.size() >= 3 && bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        pos = 3;
    while (pos < bytes.size() && (bytes[pos] == ' ' || (bytes[pos] >= 9 && bytes[pos] <= 13)))
        ++pos;
    if (pos >= bytes.size())
        return int(ProjectFileForm::Unknown);
    if (bytes[pos] == '<')
        return int(ProjectFileForm::Xml);
    if (bytes.sliced(pos).startsWith(QByteArrayView("!ptf")))
        return int(ProjectFileForm::Text);
    return int(ProjectFileForm::Unknown);
}

QList<QByteArrayView> splitTextDocuments(QByteArrayView bytes)
{
    static const QByteArrayView separator("\n!ptf-");
    QList<QByteArrayView> documents;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // From pos + 5, past the signature of the document that starts here.
        const qsizetype found = pos + 5 < bytes.size() ? bytes.indexOf(separator, pos + 5) : -1;
        const qsizetype end = found < 0 ? bytes.size() : found + 1;
        documents << bytes.sliced(pos, end - pos);
        pos = end;
    }
    return documents;
}

qint64 countTextDocuments(QByteArrayView bytes)
{
    return splitTextDocuments(bytes).size();
}

DataModelReader::DataModelReader(const ClipboardPayloadLimits& limits)
    : m_limits(limits)
{
}

DataModelReader::~DataModelReader() = default;

QSharedPointer<Project> DataModelReader::readFromFile(const QString& path)
{
    try {
        return readFileContent(path);
    } catch (const Error& error) {
        // Parse errors of the project file name it, as those of translation
        // files do, so the dialog links it; errors of other kinds keep their type.
        if (typeid(error) == typeid(Error) && error.fileName().isEmpty() && !error.message().contains(path))
            throw Error(error.message(), path, error.line());
        throw;
    }
}

QSharedPointer<Project> DataModelReader::readFileContent(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || (info.isFile() && !info.isReadable()))
        throw Error(tr("Failed to open file '%1'").arg(path));
    // Refuses a device, a pipe or a huge file before reading it.
    const QByteArray bytes = FileTools::readFileBeating(path);

    // The header test skips leading blank lines like the sniffer does, so a
    // text file that starts with an empty line is not mistaken for XML. Only
    // a file the sniffer takes for text can have one: the test works on its
    // own copy of the bytes, which for a large XML file is not worth making.
    if (sniffProjectFileFormat(bytes) == int(ProjectFileForm::Text)) {
        PropertyTextSourceBuffer header(bytes);
        QByteArrayView documentType;
        QByteArrayView appVersion;
        int formatVersion = 0;
        int schema = 0;
        if (header.readHeader(documentType, formatVersion, schema, appVersion)) {
            if (QString::fromUtf8(documentType) != projectRootTag)
                throw Error(tr("'%1' is not a Verbatrix project file").arg(path));
            if (schema > 1)
                throw Error(tr("This file was created with a newer version of Verbatrix"));
            return readFromText(bytes, path);
        }
    }

    if (QSharedPointer<Project> project = readStreamed(bytes, path))
        return project;

    QDomDocument document;
    QString message;
    int line = 0;
    if (!loadXmlDocument(document, bytes, nullptr, &message, &line))
        throw Error(tr("XML parser error: %1 (line %2)").arg(message, QString::number(line)));
    if (document.documentElement().tagName() != projectRootTag)
        throw Error(tr("'%1' is not a Verbatrix project file").arg(path));
    upgradeProjectDocument(document);
    return readFromDom(document, path);
}

QSharedPointer<Project> DataModelReader::readStreamed(const QByteArray& bytes, const QString& path)
{
    // A document tree costs several times the file, and a project file of a
    // large project holds an element per ID. Only a file of the current
    // version is read without one; an upgrade rewrites the tree, and so does
    // every refusal, whose messages the document path gives.
    //
    // Through a device: given the bytes themselves, the stream reader decodes
    // the whole file into one UTF-16 buffer at its first token, twice the
    // file's size in a single stretch that no beat interrupts; from a device
    // it decodes a few kilobytes at a time as it reads on.
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QXmlStreamReader reader(&input);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        if (reader.tokenType() == QXmlStreamReader::StartDocument && !reader.documentEncoding().isEmpty()
            && reader.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            return {};
    }
    if (reader.hasError() || reader.tokenType() != QXmlStreamReader::StartElement
        || reader.qualifiedName() != projectRootTag
        || reader.attributes().value(QStringLiteral("version")) != projectFormatVersion.toString())
        return {};
    const QString writtenBy = reader.attributes().value(QStringLiteral("vx_version")).toString();

    // The writer puts the framework first, so this look-ahead is short.
    QString framework;
    {
        QBuffer scanInput;
        scanInput.setData(bytes);
        scanInput.open(QIODevice::ReadOnly);
        QXmlStreamReader scan(&scanInput);
        scan.setNamespaceProcessing(false);
        while (!scan.atEnd() && scan.readNext() != QXmlStreamReader::StartElement) {
        }
        bool found = false;
        while (!found && scan.readNextStartElement()) {
            if (scan.qualifiedName() == QLatin1String("framework")) {
                framework = scan.readElementText(QXmlStreamReader::IncludeChildElements);
                found = true;
            } else {
                scan.skipCurrentElement();
            }
        }
        if (scan.hasError())
            return {};
    }
    const QString trimmed = framework.trimmed();
    if (trimmed == QLatin1String("react-intl") || trimmed == QLatin1String("babel-plugin-react-intl")
        || trimmed == QLatin1String("vue-sfc")
        || (framework == QLatin1String("laravel") && bytes.contains("emptyTranslations")))
        return {};

    // A file this version wrote is in the plain form unless a hand changed
    // it: its tokens come from the start, without a check of the whole file
    // first, and a file that is not plain after all is read again with it.
    bool expectsPlain = writtenBy == projectApplicationVersion;
    while (true) {
        bool notPlain = false;
        try {
            QSharedPointer<Project> project = createProject(framework);
            m_project = project.data();
            const QString baseDirectory = QFileInfo(path).absolutePath();
            if (m_prefetchesTranslationFiles)
                prefetchTranslationFiles(translationFilePathsNearEnd(bytes, baseDirectory));
            // Tokenized on a thread of its own while this one builds the tree.
            PropertyFileSourceXmlStream source(&reader, true, bytes, expectsPlain);
            PropertyFileReadVisitor visitor(m_project, this);
            loadProjectContent(path, ProjectWriteFormat::Xml, bytes.size(), [&] {
                try {
                    visitor.read(&source, m_project, baseDirectory);
                } catch (const Error&) {
                    // The reader has not moved: the thread read the bytes.
                    notPlain = source.foundNotPlain();
                    throw;
                }
                // What follows the document element must still be well-formed.
                while (!source.checkedToEnd() && !reader.atEnd())
                    reader.readNext();
                if (reader.hasError())
                    throw Error(reader.errorString());
            });
            if (applyProjectVersionUpgrades(writtenBy, project))
                project->setPendingUpgrade(QStringLiteral("upgrade-arb"));
            // Only this version's writer is known to put nothing else there.
            m_readAsWritten = writtenBy == projectApplicationVersion && project->pendingUpgrade().isEmpty();
            return project;
        } catch (const Error&) {
            m_project = nullptr;
            m_storedTranslations.reset();
            if (notPlain && expectsPlain) {
                expectsPlain = false;
                continue;
            }
            // The document path reads the file again and fails with the
            // message and line a malformed or refused file has always given.
            return {};
        }
    }
}

void DataModelReader::prefetchTranslationFiles(const QStringList& hinted)
{
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader)
        return;
    QStringList paths;
    for (const QString& path : hinted) {
        if (!path.startsWith(TranslationLoadTools::demoPathPrefix()) && QFileInfo(path).isFile())
            paths << path;
    }
    // Nothing is placed while the tree is read, so a few files are parsed
    // ahead, one after the other; each costs several times its size until the
    // load takes it.
    constexpr int filesParsedAtOnce = 3;
    loader->prefetchTranslationFiles(paths, filesParsedAtOnce);
}

QSharedPointer<Project> DataModelReader::readFromDom(QDomDocument document, const QString& path)
{
    const QDomElement root = document.documentElement();
    QSharedPointer<Project> project = createProject(root.firstChildElement(QStringLiteral("framework")).text());
    m_project = project.data();
    PropertyFileSourceXmlDom source(root);
    PropertyFileReadVisitor visitor(m_project, this);
    const QString baseDirectory = QFileInfo(path).absolutePath();
    loadProjectContent(path, ProjectWriteFormat::Xml, 0,
                       [&] { visitor.read(&source, m_project, baseDirectory); });
    // The version-dependent data upgrade only marks the project here; the
    // controller asks the user and saves after opening.
    if (applyProjectVersionUpgrades(document, project))
        project->setPendingUpgrade(QStringLiteral("upgrade-arb"));
    return project;
}

QSharedPointer<Project> DataModelReader::readFromText(const QByteArray& bytes, const QString& path)
{
    QSharedPointer<Project> project = createProject(frameworkFromText(bytes, path));
    m_project = project.data();
    PropertyTextSourceBuffer source(bytes);
    QByteArrayView documentType;
    QByteArrayView appVersion;
    int formatVersion = 0;
    int schema = 0;
    source.readHeader(documentType, formatVersion, schema, appVersion);
    PropertyTextReadVisitor visitor(m_project, this);
    const QString baseDirectory = QFileInfo(path).absolutePath();
    loadProjectContent(path, ProjectWriteFormat::Ptf, 0, [&] { visitor.read(&source, m_project, baseDirectory); });
    return project;
}

QString DataModelReader::frameworkFromText(const QByteArray& bytes, const QString& path)
{
    PropertyTextSourceBuffer source(bytes);
    QByteArrayView documentType;
    QByteArrayView appVersion;
    int formatVersion = 0;
    int schema = 0;
    source.readHeader(documentType, formatVersion, schema, appVersion);
    if (!source.next())
        throw Error(tr("'%1' is not a Verbatrix project file").arg(path));
    if (source.kind() != PropertyTextSource::Kind::Object)
        throw Error(tr("'%1' is not a valid Verbatrix project file").arg(path));
    source.enter();
    while (source.next()) {
        if (source.key() != QByteArrayView("framework")) {
            source.skipValue();
            continue;
        }
        if (source.kind() != PropertyTextSource::Kind::Scalar)
            throw Error(tr("'%1' is not a valid Verbatrix project file").arg(path));
        return QString::fromUtf8(source.value());
    }
    throw Error(tr("'%1' is missing its framework").arg(path));
}

QSharedPointer<Project> DataModelReader::createProject(const QString& framework)
{
    QSharedPointer<Project> project(new Project(createFileLoader(framework)));
    project->frameworkProperty()->setValue(framework);
    return project;
}

void DataModelReader::loadProjectContent(const QString& path, ProjectWriteFormat format, qsizetype bytes,
                                         const std::function<void()>& read)
{
    ChangeManager* changes = ChangeManager::instance();
    changes->startBulkOperation();
    m_storedTranslations.reset();
    m_reusedTranslation.reset();
    if (format == ProjectWriteFormat::Xml && m_setsAsideTranslations) {
        m_storedTranslations = std::make_unique<StoredTranslations>(m_project);
        // The writer's form of a stored translation takes about a hundred
        // bytes; growing the list step by step would copy it again and again.
        constexpr qsizetype bytesPerStoredTranslation = 128;
        m_storedTranslations->reserve(size_t(bytes / bytesPerStoredTranslation));
    }
    try {
        read();
        // Set aside, they come with the stored ones.
        if (format == ProjectWriteFormat::Xml && !m_storedTranslations)
            StoredTranslations::addLeftOutTranslations(m_project);
        // Belongs to the project, which a failed read lets go.
        m_reusedTranslation.reset();
        BeatingTreePathVisitor paths(m_project->folderNode());
        m_project->folderNode()->accept(&paths);
    } catch (...) {
        m_storedTranslations.reset();
        m_reusedTranslation.reset();
        changes->finishBulkOperation();
        throw;
    }
    changes->finishBulkOperation();
    m_project->decideFileFormat();
    m_project->decideEncoding();
    m_project->filenameProperty()->setValue(GFileName(QFileInfo(path).canonicalFilePath()));
    m_project->setWriteFormat(int(format));
}

Property* DataModelReader::createListElement(const QString& tag, PropertyList* list)
{
    if (tag == QLatin1String("concept_node")) {
        if (m_storedTranslations)
            m_storedTranslations->noteConcept();
        return new ConceptNode(m_project);
    }
    if (tag == QLatin1String("folder_node")) {
        // In a language-dir framework the first level below the root names
        // the translation files; older files stored those as plain folders.
        IFrameworkInfo* info = m_project->frameworkInfo();
        if (list && list == m_project->folderNode()->children() && info && info->fileMode() == 1)
            return new FileNode(m_project);
        return new FolderNode(m_project);
    }
    if (tag == QLatin1String("file_node"))
        return new FileNode(m_project);
    if (tag == QLatin1String("package_node"))
        return new PackageNode(m_project);
    if (tag == QLatin1String("language"))
        return new Language(m_project);
    if (tag == QLatin1String("translation")) {
        if (m_reusedTranslation)
            return m_reusedTranslation.release();
        return new Translation(m_project);
    }
    if (tag == QLatin1String("translation_package"))
        return new TranslationPackage(m_project);
    if (tag == QLatin1String("translation_url"))
        return new TranslationUrl(m_project);
    if (tag == QLatin1String("custom_language"))
        return new CustomLanguage(m_project);
    if (tag == QLatin1String("copy_template"))
        return new PropertyString(m_project, QString());
    throw Error(tr("Unknown list element '%1'").arg(excerpt(tag)));
}

bool DataModelReader::keepsAside(PropertyList* list, std::unique_ptr<Property>& item)
{
    if (!m_storedTranslations)
        return false;
    // Only what the writer stores is noted; anything else a file holds (a
    // text written by hand, an item of another kind) keeps its place after
    // the translations noted before it.
    auto* translation = dynamic_cast<Translation*>(item.get());
    if (!translation || !translation->textProperty()->valueRef().isEmpty() || translation->isSourceChanged()
        || translation->sortId() != Translation::noSortId) {
        m_storedTranslations->putBackLast(list);
        return false;
    }
    m_storedTranslations->add(list, translation->languageProperty()->valueRef(),
                              translation->pluralFormProperty()->valueRef(), translation->isApproved());
    // Only these three were read into it; the rest holds its defaults.
    translation->languageProperty()->setValue(QString());
    translation->pluralFormProperty()->setValue(QString());
    translation->approvedProperty()->setValue(false);
    m_reusedTranslation = std::move(item);
    return true;
}

bool DataModelReader::takesFlatElements(const QString& tag)
{
    return m_storedTranslations && tag == QLatin1String("translation");
}

bool DataModelReader::keepsAsideFlat(PropertyList* list, const PropertyFileSource::FlatFields& fields)
{
    // What keepsAside notes of a translation read with these fields alone;
    // anything else is read as a property, and keepsAside judges it.
    std::optional<QByteArrayView> language;
    std::optional<QByteArrayView> pluralForm;
    std::optional<QByteArrayView> approval;
    for (const PropertyFileSource::FlatField& field : fields) {
        std::optional<QByteArrayView>* slot = field.name == QByteArrayView("language")      ? &language
                                              : field.name == QByteArrayView("plural_form") ? &pluralForm
                                              : field.name == QByteArrayView("approved")    ? &approval
                                                                                            : nullptr;
        if (!slot || slot->has_value())
            return false;
        *slot = field.text;
    }
    // A flag read as a property is trimmed first.
    if (approval && *approval != QByteArrayView("true") && *approval != QByteArrayView("false"))
        return false;
    const bool approved = approval && *approval == QByteArrayView("true");
    m_storedTranslations->add(list, language.value_or(QByteArrayView()), pluralForm.value_or(QByteArrayView()),
                              approved);
    return true;
}

std::unique_ptr<StoredTranslations> DataModelReader::takeStoredTranslations()
{
    // A file without IDs, as a new project's, has nothing to put back.
    if (m_storedTranslations && m_storedTranslations->isEmpty())
        m_storedTranslations.reset();
    return std::move(m_storedTranslations);
}

PropertyEnumElement DataModelReader::enumElement(PropertyDescriptionEnum* description, const QString& key)
{
    return description->elementByKey(key);
}

void DataModelReader::upgradeProjectDocument(QDomDocument document)
{
    QDomElement root = document.documentElement();
    const QString versionText = root.attribute(QStringLiteral("version"));
    QVersionNumber version = QVersionNumber::fromString(versionText);

    if (versionText.isEmpty()) {
        appendTextElement(document, root, QStringLiteral("framework"), QStringLiteral("ngx-translate"));
        version = QVersionNumber(1, 0);
    }

    if (version == QVersionNumber(1, 0)) {
        const QDomElement tf = root.firstChildElement(QStringLiteral("translation_files"));
        QDomElement languages = document.createElement(QStringLiteral("languages"));
        if (tf.isNull())
            root.insertBefore(languages, root.firstChild());
        else
            root.insertBefore(languages, tf);
        const QDomNodeList items = tf.elementsByTagName(QStringLiteral("translation_file"));
        for (int i = 0; i < items.count(); ++i) {
            const QDomElement item = items.at(i).toElement();
            QDomElement language = document.createElement(QStringLiteral("language"));
            appendTextElement(document, language, QStringLiteral("code"),
                              item.firstChildElement(QStringLiteral("language")).text());
            appendTextElement(document, language, QStringLiteral("source_file"),
                              item.firstChildElement(QStringLiteral("file")).text());
            languages.appendChild(language);
        }
        version = QVersionNumber(1, 2);
    }

    if (version == QVersionNumber(1, 1))
        version = QVersionNumber(1, 2);

    // Upgrade and refusal messages are fixed texts, not translated.
    if (QVersionNumber::compare(version, projectFormatVersion) > 0)
        throw Error(QStringLiteral("This file cannot be loaded because it was created with a newer version of Verbatrix"));

    const QString framework = root.firstChildElement(QStringLiteral("framework")).text().trimmed();
    if (framework == QLatin1String("react-intl") || framework == QLatin1String("babel-plugin-react-intl"))
        throw Error(QStringLiteral("Verbatrix no longer supports the framework type used in this file.\n"
                                   "Please downgrade to Verbatrix version 2.9.2 or older, or use project type "
                                   "\"React formatjs extract\"!"));
    if (framework == QLatin1String("vue-sfc"))
        throw Error(QStringLiteral("Verbatrix no longer supports the translation of \"single file component\" vue "
                                   "files.\nPlease downgrade to Verbatrix version 3.0.1 or older, or use vue-i18n "
                                   "JSON files!"));

    if (version == QVersionNumber(1, 2)) {
        const QDomElement tf = root.firstChildElement(QStringLiteral("translation_files"));
        QDomElement packages = document.createElement(QStringLiteral("translation_packages"));
        if (tf.isNull())
            root.appendChild(packages);
        else
            root.insertAfter(packages, tf);
        QDomElement package = document.createElement(QStringLiteral("translation_package"));
        appendTextElement(document, package, QStringLiteral("name"), QStringLiteral("main"));
        QDomElement urls = document.createElement(QStringLiteral("translation_urls"));
        package.appendChild(urls);
        packages.appendChild(package);
        const QDomNodeList items =
            root.firstChildElement(QStringLiteral("languages")).elementsByTagName(QStringLiteral("language"));
        for (int i = 0; i < items.count(); ++i) {
            const QDomElement item = items.at(i).toElement();
            QDomElement url = document.createElement(QStringLiteral("translation_url"));
            appendTextElement(document, url, QStringLiteral("language"),
                              item.firstChildElement(QStringLiteral("code")).text());
            appendTextElement(document, url, QStringLiteral("path"),
                              item.firstChildElement(QStringLiteral("source_file")).text());
            urls.appendChild(url);
        }
        QDomElement folder = root.firstChildElement(QStringLiteral("folder_node"));
        QDomElement children = folder.firstChildElement(QStringLiteral("children"));
        QDomElement packageNode = document.createElement(QStringLiteral("package_node"));
        appendTextElement(document, packageNode, QStringLiteral("name"), QStringLiteral("main"));
        packageNode.appendChild(children);
        QDomElement newChildren = document.createElement(QStringLiteral("children"));
        folder.appendChild(newChildren);
        newChildren.appendChild(packageNode);
        version = QVersionNumber(1, 3);
    }

    if (QVersionNumber::compare(version, projectFormatVersion) <= 0
        && root.firstChildElement(QStringLiteral("framework")).text() == QLatin1String("laravel")) {
        const QString empty = root.firstChildElement(QStringLiteral("configuration"))
                                  .firstChildElement(QStringLiteral("emptyTranslations"))
                                  .text();
        if (empty == QLatin1String("remove")) {
            QDomText text = root.firstChildElement(QStringLiteral("editor_configuration"))
                                .firstChildElement(QStringLiteral("save_empty_translations"))
                                .firstChild()
                                .toText();
            if (!text.isNull())
                text.setData(QStringLiteral("false"));
        }
    }
}

QList<QSharedPointer<Property>> DataModelReader::readClipboardPayload(Project* project, const QByteArray& bytes)
{
    if (bytes.size() > m_limits.maxBytes)
        throw Error(tr("Clipboard payload is too large to paste"));
    if (countTextDocuments(bytes) > m_limits.maxItems)
        throw Error(tr("Clipboard payload holds too many items to paste"));
    return readPropertyList(project, bytes);
}

QList<QSharedPointer<Property>> DataModelReader::readClipboardText(Project* project, const QString& text)
{
    return readPropertyList(project, text.toUtf8());
}

QList<QSharedPointer<Property>> DataModelReader::readPropertyList(Project* project, const QByteArray& bytes)
{
    m_project = project;
    if (sniffProjectFileFormat(bytes) == int(ProjectFileForm::Xml))
        return readPropertyListXml(QString::fromUtf8(bytes));
    return readPropertyListText(bytes);
}

QList<QSharedPointer<Property>> DataModelReader::readPropertyListXml(const QString& text)
{
    QDomDocument document;
    QString message;
    int line = 0;
    if (!loadXmlDocument(document, text.toUtf8(), nullptr, &message, &line))
        throw Error(tr("Failed to parse XML: %1").arg(tr("%1 (line %2)").arg(message, QString::number(line))));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("properties"))
        throw Error(tr("Not a valid property list: %1").arg(payloadExcerpt(text)));

    PropertyFileReadVisitor visitor(m_project, this);
    QList<QSharedPointer<Property>> result;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QDomElement element = child.toElement();
        QSharedPointer<Property> node(createListElement(element.tagName(), nullptr));
        PropertyFileSourceXmlDom source(element);
        visitor.read(&source, node.data(), QStringLiteral("/"));
        result << node;
    }
    return result;
}

QList<QSharedPointer<Property>> DataModelReader::readPropertyListText(const QByteArray& bytes)
{
    if (!bytes.startsWith("!ptf-"))
        throw Error(tr("Not a valid clipboard payload"));
    PropertyTextReadVisitor visitor(m_project, this);
    QList<QSharedPointer<Property>> result;
    for (QByteArrayView document : splitTextDocuments(bytes)) {
        PropertyTextSourceBuffer source(document.toByteArray());
        QByteArrayView documentType;
        QByteArrayView appVersion;
        int formatVersion = 0;
        int schema = 0;
        if (!source.readHeader(documentType, formatVersion, schema, appVersion))
            throw Error(tr("Not a valid clipboard payload"));
        if (schema > 1)
            throw Error(tr("This clipboard payload was created with a newer version of Verbatrix"));
        QSharedPointer<Property> node(createListElement(QString::fromUtf8(documentType), nullptr));
        visitor.read(&source, node.data(), QStringLiteral("/"));
        result << node;
    }
    return result;
}
