#include "formats/FileLoaderXLIFF.h"

#include "formats/XmlLoaderSupport.h"
#include "frameworks/TranslationImporterObject.h"
#include "languages/LanguageCatalog.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/VerbaError.h"
#include "property/Error.h"

#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFileInfo>

namespace {

const char* const genericDefinitionText = R"js(
var info = {
    "name": "xliff",
    "version": "1.0.0",
    "description": "Generic XLIFF format",
    "file-mode": "language-file",
    "file-extensions": ["xlf", "xliff"],
    "delimiter": ".",
    "save-empty-translations-default": false,
    "source-language-is-mandatory": true,
    "requires-reload-on-source-language-change": true,
    "copy-template-defaults": [],
    "exclude-dirs": ["node_modules", "vendor", "dist"],
    "configuration": [{
        "name": "format",
        "displayName": "Format",
        "type": "enum",
        "default": "xliff-1.2",
        "values": {
            "xliff-1.2": "XLIFF 1.2 files (hierarchical IDs, tree view)",
            "xliff-1.2-flat": "XLIFF 1.2 files (flat IDs)"
        }
    }],
    "formats": {
        "xliff-1.2": {
            "flags": {"nested-keys": true, "split-join-keys": true, "display-text-in-treeview": true,
                      "add-remove-rename-concepts": true},
            "list-fallback-format": "xliff-1.2-flat"
        },
        "xliff-1.2-flat": {
            "flags": {"nested-keys": false, "split-join-keys": false, "display-text-in-treeview": true,
                      "add-remove-rename-concepts": true}
        }
    }
};
)js";

const char* const angularDefinitionText = R"js(
var info = {
    "name": "ng-xliff",
    "version": "1.0.0",
    "description": "Angular, XLIFF 1.2 format",
    "file-mode": "language-file",
    "file-extensions": ["xlf", "xliff"],
    "delimiter": ".",
    "save-empty-translations-default": false,
    "source-language-is-mandatory": true,
    "source-language-is-readonly": true,
    "requires-reload-on-source-language-change": true,
    "modifies-existing-files": true,
    "copy-template-defaults": ["i18n=\"@@%1\""],
    "sources-to-scan": ["*.ts", "*.html"],
    "sources-to-exclude": [],
    "source-scanner-rx": "@@%ID%['\":]",
    "exclude-dirs": ["node_modules", "vendor", "dist"],
    "configuration": [{
        "name": "format",
        "displayName": "Format",
        "type": "enum",
        "default": "xliff-1.2",
        "values": {
            "xliff-1.2": "XLIFF 1.2 files (hierarchical IDs, tree view)",
            "xliff-1.2-flat": "XLIFF 1.2 files (flat IDs)"
        }
    }],
    "formats": {
        "xliff-1.2": {
            "flags": {"nested-keys": true, "split-join-keys": true, "display-text-in-treeview": true,
                      "add-remove-rename-concepts": false},
            "list-fallback-format": "xliff-1.2-flat"
        },
        "xliff-1.2-flat": {
            "flags": {"nested-keys": false, "split-join-keys": false, "display-text-in-treeview": true,
                      "add-remove-rename-concepts": false}
        }
    }
};
)js";

const char* const templateText = "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">"
                                 "<file datatype=\"plaintext\" source-language=\"%1\"><body/></file>"
                                 "</xliff>";

QDomElement firstBody(const QDomDocument& document)
{
    return document.documentElement().firstChildElement(QStringLiteral("file")).firstChildElement(
        QStringLiteral("body"));
}

QString textOf(const ConceptNode* concept, const QString& language)
{
    const Translation* translation = concept->translation(language, QString());
    return translation ? translation->text() : QString();
}

} // namespace

FileLoaderXLIFF::FileLoaderXLIFF(const QString& frameworkName)
{
    const char* definition = nullptr;
    if (frameworkName == QLatin1String("xliff"))
        definition = genericDefinitionText;
    else if (frameworkName == QLatin1String("ng-xliff"))
        definition = angularDefinitionText;
    else
        throw Error(tr("Unknown framework '%1'").arg(frameworkName));
    XmlLoaderSupport::parseBuiltinDefinition(m_framework, QString::fromUtf8(definition));
}

FileLoaderXLIFF::~FileLoaderXLIFF() = default;

IFrameworkInfo* FileLoaderXLIFF::frameworkInfo()
{
    return &m_framework;
}

FileTraits FileLoaderXLIFF::parseFile(const QString& path)
{
    const FileTraits traits = XmlLoaderSupport::readXmlFile(path, m_document, m_attributeOrder);
    m_body = firstBody(m_document);
    if (m_document.documentElement().tagName() != QLatin1String("xliff") || m_body.isNull())
        throw VerbaError(9, QStringLiteral("File does not contain valid XLIFF v1.2 data"), path, -1);

    m_units.clear();
    m_unitOrder.clear();
    m_unwrittenIds.clear();
    const QDomNodeList units = m_document.elementsByTagName(QStringLiteral("trans-unit"));
    for (int i = 0; i < units.size(); ++i) {
        const QDomElement unit = units.at(i).toElement();
        const QString id = unit.attribute(QStringLiteral("id"));
        m_unwrittenIds.insert(id);
        if (id.isEmpty())
            continue;
        m_units.insert(id, unit);
        m_unitOrder << unit;
    }
    return traits;
}

void FileLoaderXLIFF::readOldTargetFile(const QString& path)
{
    m_targetTraits = FileTraits();
    m_oldTargets.clear();
    m_oldTargetLanguages.clear();
    m_oldAttributeOrder.clear();
    m_oldDocument = QDomDocument();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    try {
        m_targetTraits = XmlLoaderSupport::readXmlFile(path, m_oldDocument, m_oldAttributeOrder);
    } catch (const Error&) {
        // The file is rebuilt from the source file anyway; a damaged one only
        // lends nothing.
        m_oldDocument = QDomDocument();
        m_oldAttributeOrder.clear();
        return;
    }
    const QDomElement root = m_oldDocument.documentElement();
    for (QDomElement file = root.firstChildElement(QStringLiteral("file")); !file.isNull();
         file = file.nextSiblingElement(QStringLiteral("file")))
        m_oldTargetLanguages << file.attribute(QStringLiteral("target-language"));
    const QDomNodeList units = m_oldDocument.elementsByTagName(QStringLiteral("trans-unit"));
    for (int i = 0; i < units.size(); ++i) {
        const QDomElement unit = units.at(i).toElement();
        const QString id = unit.attribute(QStringLiteral("id"));
        if (!id.isEmpty())
            m_oldTargets.insert(id, unit.firstChildElement(QStringLiteral("target")));
    }
}

void FileLoaderXLIFF::takeOldTargetAttributes(const QString& id, QDomElement& target, const QString& text)
{
    const auto found = m_oldTargets.constFind(id);
    if (found == m_oldTargets.constEnd() || found->isNull())
        return;
    const QDomElement& old = found.value();
    const QDomNamedNodeMap current = target.attributes();
    while (current.count() > 0)
        target.removeAttribute(current.item(0).nodeName());
    const QDomNamedNodeMap attributes = old.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        target.setAttribute(attribute.name(), attribute.value());
    }
    // An edited text is no longer what the state (and its qualifier, such as
    // "mt-suggestion") described; XLIFF 1.2 section 2.5.3 names "translated".
    const QString stateName = QStringLiteral("state");
    if (target.hasAttribute(stateName) && XmlLoaderSupport::contentToString(old) != text) {
        target.setAttribute(stateName, QStringLiteral("translated"));
        target.removeAttribute(QStringLiteral("state-qualifier"));
    }
}

QString FileLoaderXLIFF::declaredTargetLanguage(int fileIndex) const
{
    const LanguageCatalog catalog(m_project);
    const QString old = m_oldTargetLanguages.value(fileIndex);
    if (catalog.namesLanguage(old, m_language))
        return old;
    if (!m_oldTargetLanguages.isEmpty())
        return m_language;
    // A new file writes its language as the project's other files of this
    // format write theirs.
    QStringList examples;
    for (QDomElement file = m_document.documentElement().firstChildElement(QStringLiteral("file")); !file.isNull();
         file = file.nextSiblingElement(QStringLiteral("file"))) {
        if (catalog.namesLanguage(file.attribute(QStringLiteral("source-language")), m_sourceLanguage))
            examples << file.attribute(QStringLiteral("source-language"));
    }
    const QStringList languages = m_project->languageCodes(1);
    for (const QString& language : languages) {
        if (language == m_language || language == m_sourceLanguage)
            continue;
        const QString path = m_project->translationFilePath(language, m_savedNode);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        try {
            QDomDocument other;
            XmlAttributeOrder ignored;
            XmlLoaderSupport::readXmlFile(path, other, ignored);
            const QString written = other.documentElement()
                                        .firstChildElement(QStringLiteral("file"))
                                        .attribute(QStringLiteral("target-language"));
            if (catalog.namesLanguage(written, language))
                examples << written;
        } catch (const Error&) {
        }
    }
    return catalog.spellingLike(m_language, examples);
}

QString FileLoaderXLIFF::noteDescription(const QDomElement& unit)
{
    const QDomNodeList notes = unit.elementsByTagName(QStringLiteral("note"));
    for (int i = 0; i < notes.size(); ++i) {
        const QDomElement note = notes.at(i).toElement();
        if (note.attribute(QStringLiteral("from")) == QLatin1String("description"))
            return XmlLoaderSupport::plainText(note);
    }
    return QString();
}

void FileLoaderXLIFF::loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                                          const QString& /*encoding*/)
{
    TranslationImporterObject* target = requireTranslationImporter(importer, path);
    const bool split = XmlLoaderSupport::splitsIds(m_framework, formatName);
    parseFile(path);
    const QString textElement = target->isSourceLanguage() ? QStringLiteral("source") : QStringLiteral("target");
    // File order, so the texts' sort keys do not change from run to run; each
    // ID once, at the unit that counts (the later of two with one ID).
    for (const QDomElement& unit : qAsConst(m_unitOrder)) {
        const QString id = unit.attribute(QStringLiteral("id"));
        if (m_units.value(id) != unit)
            continue;
        const QStringList idPath = XmlLoaderSupport::idPath(id, m_framework.delimiter(), split);
        const QDomElement text = unit.firstChildElement(textElement);
        target->addTranslation(idPath, text.isNull() ? QString() : XmlLoaderSupport::contentToString(text), QString());
        target->setDescription(idPath, noteDescription(unit));
    }
}

void FileLoaderXLIFF::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                          FolderNode* node, IErrorReporter* /*errorReporter*/)
{
    m_project = project.data();
    m_sourceLanguage = project->primaryLanguageProperty()->value();
    m_language = language;
    const QString sourcePath =
        m_sourceLanguage.isEmpty() ? QString() : project->translationFilePath(m_sourceLanguage, node);
    const QString targetPath = project->translationFilePath(language, node);

    readOldTargetFile(targetPath == sourcePath ? QString() : targetPath);
    if (sourcePath.isEmpty() || !QFileInfo::exists(sourcePath)) {
        resetToTemplate();
    } else {
        const FileTraits sourceTraits = parseFile(sourcePath);
        if (targetPath == sourcePath)
            m_targetTraits = sourceTraits;
    }
    // The old targets' attributes are written in the order that file had.
    for (auto it = m_oldAttributeOrder.cbegin(); it != m_oldAttributeOrder.cend(); ++it) {
        if (!m_attributeOrder.contains(it.key()))
            m_attributeOrder.insert(it.key(), it.value());
    }
    updateDocument(node);
    const QByteArray bytes =
        saveXmlDocument(m_document, m_attributeOrder, {QStringLiteral("source"), QStringLiteral("target")}, 2);
    // Atomic: a failed write must not leave a truncated language file behind.
    m_targetTraits.writeFile(targetPath, bytes);
    m_oldTargets.clear();
    m_oldDocument = QDomDocument();
}

void FileLoaderXLIFF::resetToTemplate()
{
    m_units.clear();
    m_unitOrder.clear();
    m_unwrittenIds.clear();
    m_attributeOrder.clear();
    m_document = QDomDocument();
    m_document.setContent(QString::fromUtf8(templateText).arg(m_sourceLanguage.toHtmlEscaped()));
    m_body = firstBody(m_document);
}

void FileLoaderXLIFF::updateDocument(FolderNode* node)
{
    m_savedNode = node;
    int fileIndex = 0;
    QString newFileLanguage;
    for (QDomElement file = m_document.documentElement().firstChildElement(QStringLiteral("file")); !file.isNull();
         file = file.nextSiblingElement(), ++fileIndex) {
        if (file.attribute(QStringLiteral("source-language")).isEmpty())
            file.setAttribute(QStringLiteral("source-language"), m_sourceLanguage);
        if (m_language == m_sourceLanguage)
            continue;
        if (m_oldTargetLanguages.isEmpty()) {
            if (newFileLanguage.isEmpty())
                newFileLanguage = declaredTargetLanguage(fileIndex);
            file.setAttribute(QStringLiteral("target-language"), newFileLanguage);
        } else {
            file.setAttribute(QStringLiteral("target-language"), declaredTargetLanguage(fileIndex));
        }
    }

    const QList<ConceptNode*> concepts = CollectNodesVisitor::collectConceptNodes(node);
    for (ConceptNode* concept : concepts)
        updateTransUnit(concept);

    // Units in groups or in a later "file" are not ours to drop.
    for (const QString& id : qAsConst(m_unwrittenIds)) {
        QDomElement unit = m_units.value(id);
        if (!unit.isNull() && unit.parentNode() == m_body)
            m_body.removeChild(unit);
    }
}

void FileLoaderXLIFF::updateTransUnit(ConceptNode* concept)
{
    const QString text = textOf(concept, m_language);
    const bool saveEmpty = m_project->editorConfiguration()->saveEmptyTranslationsProperty()->value();
    if (!saveEmpty && text.isEmpty() && !m_sourceLanguage.isEmpty() && m_language != m_sourceLanguage)
        return;

    QDomElement unit = transUnitFor(concept);
    QDomElement source;
    if (!m_sourceLanguage.isEmpty()) {
        source = unit.firstChildElement(QStringLiteral("source"));
        if (source.isNull()) {
            source = m_document.createElement(QStringLiteral("source"));
            unit.appendChild(source);
        }
        setXmlNodeContent(m_document, source, textOf(concept, m_sourceLanguage));
    }

    QDomElement target = unit.firstChildElement(QStringLiteral("target"));
    if (m_language == m_sourceLanguage) {
        if (!target.isNull())
            unit.removeChild(target);
        return;
    }
    if (target.isNull()) {
        target = m_document.createElement(QStringLiteral("target"));
        if (source.isNull())
            unit.appendChild(target);
        else
            unit.insertAfter(target, source);
    }
    setXmlNodeContent(m_document, target, text);
    takeOldTargetAttributes(unit.attribute(QStringLiteral("id")), target, text);
}

QDomElement FileLoaderXLIFF::transUnitFor(ConceptNode* concept)
{
    const QString id = concept->translationId(2);
    const auto found = m_units.constFind(id);
    if (found != m_units.constEnd()) {
        m_unwrittenIds.remove(id);
        return found.value();
    }
    QDomElement unit = m_document.createElement(QStringLiteral("trans-unit"));
    unit.setAttribute(QStringLiteral("id"), id);
    m_body.appendChild(unit);
    m_units.insert(id, unit);
    return unit;
}
