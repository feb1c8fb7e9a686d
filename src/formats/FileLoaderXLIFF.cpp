#include "formats/FileLoaderXLIFF.h"

#include "core/Error.h"
#include "core/StringTools.h"
#include "formats/XmlLoaderSupport.h"
#include "formats/XmlSourceMap.h"
#include "frameworks/SaveTranslationFileVisitor.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"

#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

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

const QString s_xliffNamespace = QStringLiteral("urn:oasis:names:tc:xliff:document:1.2");

// The prefix with its colon ("x:") that a document element of this name
// gives the XLIFF elements, "" for none; nullopt when it is no XLIFF element.
// A prefix must be bound to the XLIFF 1.2 namespace there (XML Namespaces
// 1.0, section 6.1); an unprefixed "xliff" is taken as it is written.
template <typename Attribute>
std::optional<QString> xliffPrefix(const QString& rootName, const Attribute& attribute)
{
    const qsizetype colon = rootName.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return rootName == QLatin1String("xliff") ? std::optional<QString>(QString()) : std::nullopt;
    const QString prefix = rootName.left(colon);
    if (QStringView(rootName).mid(colon + 1) != QLatin1String("xliff")
        || attribute(QStringLiteral("xmlns:") + prefix) != s_xliffNamespace)
        return std::nullopt;
    return prefix + QLatin1Char(':');
}

std::optional<QString> xliffPrefix(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    return xliffPrefix(root.tagName(), [&root](const QString& name) { return root.attribute(name); });
}

std::optional<QString> xliffPrefix(const XmlSourceMap& map)
{
    if (map.root() < 0)
        return std::nullopt;
    const XmlSourceMap::Element& root = map.element(map.root());
    return xliffPrefix(root.name, [&root](const QString& name) { return root.attribute(name); });
}

// An XLIFF 2.x root: "xliff" in the 2.x namespace or with a 2.x version.
// Its units, segments and language attributes are not those of 1.2.
bool isXliff2Root(QStringView localName, QStringView namespaceUri, QStringView version)
{
    return localName == QLatin1String("xliff")
        && (namespaceUri.startsWith(QLatin1String("urn:oasis:names:tc:xliff:document:2"))
            || version.trimmed().startsWith(QLatin1Char('2')));
}

bool isXliff2(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    const QString tag = root.tagName();
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    const QString prefix = colon < 0 ? QString() : tag.left(colon);
    const QString xmlns = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
    return isXliff2Root(QStringView(tag).mid(colon + 1), root.attribute(xmlns), root.attribute(QStringLiteral("version")));
}

QDomElement firstBody(const QDomDocument& document, const QString& prefix)
{
    return document.documentElement().firstChildElement(prefix + QLatin1String("file")).firstChildElement(
        prefix + QLatin1String("body"));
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

QString FileLoaderXLIFF::xliff2Refusal()
{
    return tr("XLIFF 2.0 is not supported; only 1.2 files can be opened");
}

QString FileLoaderXLIFF::inspectRefusal() const
{
    return m_inspectRefusal;
}

IFrameworkInfo* FileLoaderXLIFF::frameworkInfo()
{
    return &m_framework;
}

bool FileLoaderXLIFF::inspectTranslationFile(const QString& path, const QString& /*encoding*/,
                                             QString& sourceLanguage, QString& targetLanguage, QString& format,
                                             bool& idsArePlainText)
{
    sourceLanguage.clear();
    targetLanguage.clear();
    format.clear();
    idsArePlainText = false;
    m_inspectRefusal.clear();
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // Only the head of the file is read: the first "file" element comes
    // before every unit.
    QXmlStreamReader reader(&file);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && --depth < 1)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 1 && reader.name() != QLatin1String("xliff"))
            break;
        if (depth == 1
            && isXliff2Root(reader.name(), reader.namespaceUri(), reader.attributes().value(QLatin1String("version")))) {
            m_inspectRefusal = xliff2Refusal();
            return false;
        }
        if (depth == 2 && reader.name() == QLatin1String("file")) {
            const QString written = reader.attributes().value(QLatin1String("source-language")).toString().trimmed();
            sourceLanguage = LanguageCatalog().languageCodeFromCode(written);
            break;
        }
    }
    return true;
}

FileTraits FileLoaderXLIFF::parseFile(const QString& path)
{
    const FileTraits traits = XmlLoaderSupport::readXmlFile(path, m_document, m_attributeOrder);
    const std::optional<QString> prefix = xliffPrefix(m_document);
    m_prefix = prefix.value_or(QString());
    m_body = firstBody(m_document, m_prefix);
    if (isXliff2(m_document))
        throw VerbaError(9, xliff2Refusal(), path, -1);
    if (!prefix || m_body.isNull())
        throw VerbaError(9, QStringLiteral("File does not contain valid XLIFF v1.2 data"), path, -1);

    m_units.clear();
    m_unitOrder.clear();
    m_unwrittenIds.clear();
    m_duplicateIds.clear();
    m_unitsWithoutId.clear();
    const QDomNodeList units = m_document.elementsByTagName(name(u"trans-unit"));
    for (int i = 0; i < units.size(); ++i) {
        const QDomElement unit = units.at(i).toElement();
        const QString id = unit.attribute(QStringLiteral("id"));
        m_unwrittenIds.insert(id);
        if (id.isEmpty()) {
            // XLIFF 1.2 section 2.3.1 requires the id: such a unit names no
            // translation ID, so it is not read; a save leaves it as it stands.
            m_unitsWithoutId << unit;
            continue;
        }
        if (m_units.contains(id) && !m_duplicateIds.contains(id))
            m_duplicateIds << id;
        m_units.insert(id, unit);
        m_unitOrder << unit;
    }
    return traits;
}

QString FileLoaderXLIFF::declaredTargetLanguage() const
{
    const LanguageCatalog catalog(m_project);
    // A new file writes its language as the project's other files of this
    // format write theirs.
    QStringList examples;
    for (QDomElement file = m_document.documentElement().firstChildElement(name(u"file")); !file.isNull();
         file = file.nextSiblingElement(name(u"file"))) {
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
                                        .firstChildElement(xliffPrefix(other).value_or(QString())
                                                           + QLatin1String("file"))
                                        .attribute(QStringLiteral("target-language"));
            if (catalog.namesLanguage(written, language))
                examples << written;
        } catch (const Error&) {
        }
    }
    return catalog.spellingLike(m_language, examples);
}

QString FileLoaderXLIFF::name(QStringView localName) const
{
    return m_prefix + localName.toString();
}

bool FileLoaderXLIFF::unitsHoldTargets() const
{
    // Every unit: a source file with a stray target here and there still
    // holds its texts in "source".
    for (const QDomElement& unit : m_unitOrder) {
        if (unit.firstChildElement(name(u"target")).isNull())
            return false;
    }
    return !m_unitOrder.isEmpty();
}

bool FileLoaderXLIFF::keepsKeysInSource(const QString& language) const
{
    if (!unitsHoldTargets())
        return false;
    // Targets of another declared language are that language's texts: a
    // language file that is the source language's too gives its sources.
    const QString declared = m_document.documentElement()
                                 .firstChildElement(name(u"file"))
                                 .attribute(QStringLiteral("target-language"))
                                 .trimmed();
    return declared.isEmpty() || LanguageCatalog().namesLanguage(declared, language);
}

QString FileLoaderXLIFF::noteDescription(const QDomElement& unit) const
{
    const QDomNodeList notes = unit.elementsByTagName(name(u"note"));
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
    for (const QString& id : std::as_const(m_duplicateIds)) {
        //: %1 is a file path, %2 the ID of a translation unit
        target->addWarning(VerbaWarning(
            tr("%1: the unit ID '%2' is given more than once; the last unit with it is read and saved")
                .arg(QDir::toNativeSeparators(path), id)));
    }
    // The tree is built without lines: a read of the file names them.
    QList<qint64> lines;
    if (!m_unitsWithoutId.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QXmlStreamReader reader(&file);
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name(u"trans-unit")
                    && reader.attributes().value(QLatin1String("id")).isEmpty())
                    lines << reader.lineNumber();
            }
        }
    }
    for (qsizetype i = 0; i < m_unitsWithoutId.size(); ++i) {
        const QDomElement& unit = m_unitsWithoutId.at(i);
        const qint64 line = lines.value(i, -1);
        const QString source = XmlLoaderSupport::plainText(unit.firstChildElement(name(u"source"))).simplified();
        //: %1 is a file path, %2 a line number, %3 the unit's source text
        target->addWarning(VerbaWarning(
            source.isEmpty()
                ? tr("%1:%2: a translation unit has no id, which XLIFF 1.2 requires; it is not shown and stays in the "
                     "file as it is")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(line)
                : tr("%1:%2: the translation unit of the source text '%3' has no id, which XLIFF 1.2 requires; it is "
                     "not shown and stays in the file as it is")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(line)
                      .arg(excerpt(source))));
    }
    // The source language's own file gives its "target" texts where its
    // units hold them: Symfony keeps the app's keys in "source" and every
    // language's text, the source language's too, in "target".
    const bool sourceTexts =
        target->isSourceLanguage() && (target->readsLanguageFilesForSource() || !keepsKeysInSource(target->language()));
    const QString textElement = sourceTexts ? name(u"source") : name(u"target");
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
    m_keysInSource = false;
    const QString sourcePath =
        m_sourceLanguage.isEmpty() ? QString() : project->translationFilePath(m_sourceLanguage, node);
    const QString targetPath = project->translationFilePath(language, node);
    // The source texts stand in another language's file, whose save writes
    // them; its targets are that language's, not keys' texts.
    m_sourceInLanguageFile = !project->sourceFileSharer(node->treePath().value(0)).isEmpty();
    if (language == m_sourceLanguage && m_sourceInLanguageFile)
        return;

    if (QFileInfo::exists(targetPath)) {
        saveIntoExistingFile(project, node, targetPath, sourcePath);
        return;
    }
    // A language with no text gets no file.
    if (collectTranslationFileEntries(node, project, language).isEmpty())
        return;

    const bool hasSourceFile = !sourcePath.isEmpty() && QFileInfo::exists(sourcePath);
    if (!hasSourceFile && !m_sourceLanguage.isEmpty() && language == m_sourceLanguage) {
        // Every language file repeats the source file's units: the first
        // one gives the new source file its units, notes and attributes
        // (the keys some readers take from "resname"), the template only
        // the IDs.
        const QStringList files = languageFiles(node);
        QString base;
        for (const QString& file : files) {
            try {
                parseFile(file);
                base = file;
                break;
            } catch (const Error&) {
            }
        }
        if (base.isEmpty()) {
            resetToTemplate();
        } else {
            // Its units, notes and attributes are the source file's; the
            // targets go with the unit update.
            for (QDomElement fileElement = m_document.documentElement().firstChildElement(name(u"file"));
                 !fileElement.isNull(); fileElement = fileElement.nextSiblingElement(name(u"file")))
                fileElement.removeAttribute(QStringLiteral("target-language"));
        }
    } else if (!hasSourceFile) {
        resetToTemplate();
    } else {
        parseFile(sourcePath);
        m_keysInSource = !m_sourceInLanguageFile && keepsKeysInSource(m_sourceLanguage);
        if (m_sourceInLanguageFile) {
            for (QDomElement unit : std::as_const(m_unitOrder)) {
                for (QDomElement target = unit.firstChildElement(name(u"target")); !target.isNull();
                     target = unit.firstChildElement(name(u"target")))
                    unit.removeChild(target);
            }
        }
    }
    updateDocument(node);
    const QByteArray bytes =
        saveXmlDocument(m_document, m_attributeOrder, {name(u"source"), name(u"target")}, 2);
    // Atomic: a failed write must not leave a truncated language file behind.
    // A new file has no layout of its own to keep.
    FileTraits().writeFile(targetPath, bytes);
}

QStringList FileLoaderXLIFF::languageFiles(FolderNode* node) const
{
    QStringList files;
    const QStringList languages = m_project->languageCodes(0);
    for (const QString& language : languages) {
        if (language == m_sourceLanguage)
            continue;
        const QString path = m_project->translationFilePath(language, node);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

void FileLoaderXLIFF::saveIntoExistingFile(const QSharedPointer<Project>& project, FolderNode* node,
                                           const QString& path, const QString& sourcePath)
{
    // The file is edited in place: each unit keeps its attributes, notes,
    // context groups and escapes as written, and only a changed text is
    // replaced.
    QByteArray fileBytes;
    FileTraits traits;
    XmlSourceMap map;
    XmlLoaderSupport::readForEditing(path, fileBytes, traits, map);
    parseFile(path);

    const bool isSourceFile = m_language == m_sourceLanguage;
    // A source file whose units hold targets keeps the app's keys in
    // "source": an edit of its language goes to "target" like any other.
    m_keysInSource = isSourceFile && keepsKeysInSource(m_language);
    const QString textName = isSourceFile && !m_keysInSource ? name(u"source") : name(u"target");
    const QDomNodeList domUnits = m_document.elementsByTagName(name(u"trans-unit"));
    const QList<int> mapUnits = map.elementsNamed(name(u"trans-unit"));
    if (domUnits.size() != mapUnits.size())
        throw VerbaError(9, QStringLiteral("File does not contain valid XLIFF v1.2 data"), path, -1);
    // The last unit of an ID is the one loaded, so it is the one saved.
    QHash<QString, int> unitIndex;
    for (int i = 0; i < domUnits.size(); ++i) {
        const QString id = domUnits.at(i).toElement().attribute(QStringLiteral("id"));
        if (!id.isEmpty())
            unitIndex.insert(id, i);
    }

    XmlTextEdits edits;
    QList<const TranslationFileEntry*> added;
    // A unit the file has shows the project's text, also one the user
    // cleared; the entries to write decide only which units are new.
    const QList<TranslationFileEntry> entries = collectTranslationFileEntries(node, project, m_language);
    QSet<const ConceptNode*> addedConcepts;
    for (const TranslationFileEntry& entry : entries) {
        if (!unitIndex.contains(entry.conceptNode->translationId(2))) {
            added << &entry;
            addedConcepts.insert(entry.conceptNode);
        }
    }
    // One file of a language and the source language (its URL names this
    // file too): an edit of a source text goes to "source", in the same
    // write, and an ID with only a source text is a unit of this file too.
    const bool holdsSourceTexts = !isSourceFile && path == sourcePath && !m_sourceLanguage.isEmpty();
    const QList<TranslationFileEntry> sourceEntries = holdsSourceTexts
                                                          ? collectTranslationFileEntries(node, project, m_sourceLanguage)
                                                          : QList<TranslationFileEntry>();
    for (const TranslationFileEntry& entry : sourceEntries) {
        if (!unitIndex.contains(entry.conceptNode->translationId(2)) && !addedConcepts.contains(entry.conceptNode))
            added << &entry;
    }
    const QList<ConceptNode*> concepts = CollectNodesVisitor::collectConceptNodes(node);
    for (ConceptNode* concept : concepts) {
        const QString id = concept->translationId(2);
        const auto found = unitIndex.constFind(id);
        if (found == unitIndex.constEnd())
            continue;
        const int unit = mapUnits.at(found.value());
        const QDomElement domUnit = domUnits.at(found.value()).toElement();
        if (holdsSourceTexts) {
            const QString sourceText = textOf(concept, m_sourceLanguage);
            const int sourceElement = map.firstChild(unit, name(u"source"));
            if (sourceElement >= 0
                && XmlLoaderSupport::contentToString(domUnit.firstChildElement(name(u"source"))) != sourceText)
                XmlLoaderSupport::replaceContent(map, sourceElement, xmlContentFor(sourceText), edits);
        }
        const QString text = textOf(concept, m_language);
        const QDomElement domText = domUnit.firstChildElement(textName);
        if (domText.isNull() ? text.isEmpty() : XmlLoaderSupport::contentToString(domText) == text)
            continue;
        const int textElement = map.firstChild(unit, textName);
        if (textElement >= 0) {
            const XmlSourceMap::Element& element = map.element(textElement);
            QString startTag = map.text().mid(element.start, element.contentStart - element.start);
            if (textName == name(u"target") && element.hasAttribute(QStringLiteral("state")))
                startTag = editedTargetStartTag(startTag);
            XmlLoaderSupport::replaceContent(map, textElement, xmlContentFor(text), edits, startTag);
            continue;
        }
        const QString written = QLatin1Char('<') + textName + QLatin1Char('>') + xmlContentFor(text)
                                + QLatin1String("</") + textName + QLatin1Char('>');
        const int source = map.firstChild(unit, name(u"source"));
        if (source >= 0 && textName == name(u"target")) {
            const QString indentation = map.indentation(source);
            edits.insert(map.element(source).end,
                         indentation.isEmpty() ? written : QLatin1Char('\n') + indentation + written);
        } else {
            XmlLoaderSupport::replaceContent(map, unit, written + map.content(unit), edits);
        }
    }

    // Units of IDs the project no longer has go; those in groups or in a
    // later "file" are not ours to drop.
    QSet<QString> ids;
    for (ConceptNode* concept : concepts)
        ids.insert(concept->translationId(2));
    const int root = map.root();
    const int body = map.firstChild(map.firstChild(root, name(u"file")), name(u"body"));
    for (const int unit : mapUnits) {
        const QString id = map.element(unit).attribute(QStringLiteral("id"));
        if (!id.isEmpty() && !ids.contains(id) && map.element(unit).parent == body)
            XmlLoaderSupport::removeElement(map, unit, edits);
    }

    if (!added.isEmpty() && body >= 0)
        addUnits(map, body, added, sourcePath == path ? QString() : sourcePath, edits);
    XmlLoaderSupport::writeEdited(path, traits, map, edits);
}

QString FileLoaderXLIFF::editedTargetStartTag(const QString& startTag)
{
    // An edited text is no longer what the state (and its qualifier, such as
    // "mt-suggestion") described; XLIFF 1.2 section 2.5.3 names "translated".
    static const QRegularExpression state(QStringLiteral("(\\sstate\\s*=\\s*)([\"'])[^\"']*\\2"));
    static const QRegularExpression qualifier(QStringLiteral("\\s+state-qualifier\\s*=\\s*([\"'])[^\"']*\\1"));
    QString tag = startTag;
    tag.replace(state, QStringLiteral("\\1\\2translated\\2"));
    tag.remove(qualifier);
    return tag;
}

void FileLoaderXLIFF::addUnits(const XmlSourceMap& map, int body, const QList<const TranslationFileEntry*>& added,
                               const QString& sourcePath, XmlTextEdits& edits)
{
    // A unit new to the file is the source file's unit, with this file's text.
    XmlSourceMap sourceMap;
    QHash<QString, int> sourceUnits;
    if (!sourcePath.isEmpty() && QFileInfo::exists(sourcePath)) {
        try {
            QByteArray ignoredBytes;
            FileTraits ignoredTraits;
            XmlLoaderSupport::readForEditing(sourcePath, ignoredBytes, ignoredTraits, sourceMap);
            // A unit written with another prefix would not be this file's.
            if (xliffPrefix(sourceMap) == m_prefix) {
                for (const int unit : sourceMap.elementsNamed(name(u"trans-unit")))
                    sourceUnits.insert(sourceMap.element(unit).attribute(QStringLiteral("id")), unit);
            }
        } catch (const Error&) {
            // A damaged source file lends nothing; the units are built.
        }
    }
    const bool isSourceFile = m_language == m_sourceLanguage;
    // Where the source file keeps keys in "source", a built unit does too.
    bool keysInSource = isSourceFile ? m_keysInSource : !m_sourceInLanguageFile && !sourceUnits.isEmpty();
    if (!isSourceFile) {
        for (auto unit = sourceUnits.cbegin(); unit != sourceUnits.cend() && keysInSource; ++unit)
            keysInSource = unit.key().isEmpty() || sourceMap.firstChild(unit.value(), name(u"target")) >= 0;
    }
    const QList<int> units = map.children(body, name(u"trans-unit"));
    const int last = units.isEmpty() ? -1 : units.last();
    const QString indentation = last >= 0 ? map.indentation(last) : QString();
    // One level of indentation as the file's units show it.
    QString step = QStringLiteral("  ");
    if (last >= 0 && !map.element(last).children.isEmpty()) {
        const QString inner = map.indentation(map.element(last).children.first());
        if (inner.startsWith(indentation) && inner.size() > indentation.size())
            step = inner.mid(indentation.size());
    }
    QString inserted;
    for (const TranslationFileEntry* entry : added) {
        const QString id = entry->conceptNode->translationId(2);
        // A source text of a file that holds them beside this language's.
        const bool sourceOnly = entry->translation->language() != m_language;
        const QString text = xmlContentFor(sourceOnly ? QString() : entry->translation->text());
        const QString sourceText = xmlContentFor(textOf(entry->conceptNode, m_sourceLanguage));
        QString unitText;
        const auto found = sourceUnits.constFind(id);
        if (found != sourceUnits.constEnd()) {
            const int unit = found.value();
            const qsizetype offset = sourceMap.element(unit).start;
            XmlTextEdits unitEdits;
            const int target = sourceMap.firstChild(unit, name(u"target"));
            const int source = sourceMap.firstChild(unit, name(u"source"));
            auto shifted = [&](qsizetype at) { return at - offset; };
            if (isSourceFile && source >= 0 && !keysInSource) {
                unitEdits.replace(shifted(sourceMap.element(source).contentStart),
                                  shifted(sourceMap.element(source).contentEnd), text);
            } else if (target >= 0 && !sourceMap.element(target).isSelfClosing()) {
                unitEdits.replace(shifted(sourceMap.element(target).contentStart),
                                  shifted(sourceMap.element(target).contentEnd), text);
            } else if (source >= 0) {
                const QString sourceIndentation = sourceMap.indentation(source);
                const QString written = QLatin1Char('<') + name(u"target") + QLatin1Char('>') + text
                                        + QLatin1String("</") + name(u"target") + QLatin1Char('>');
                if (target >= 0)
                    unitEdits.replace(shifted(sourceMap.element(target).start), shifted(sourceMap.element(target).end),
                                      written);
                else
                    unitEdits.insert(shifted(sourceMap.element(source).end),
                                     sourceIndentation.isEmpty() ? written
                                                                 : QLatin1Char('\n') + sourceIndentation + written);
            }
            unitText = unitEdits.apply(sourceMap.source(unit));
            // Its lines moved to this file's depth (a unit may come out of a group).
            const QString sourceIndentation = sourceMap.indentation(unit);
            if (last >= 0 && sourceIndentation != indentation) {
                QStringList lines = unitText.split(QLatin1Char('\n'));
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    if (lines.at(i).startsWith(sourceIndentation))
                        lines[i] = indentation + lines.at(i).mid(sourceIndentation.size());
                }
                unitText = lines.join(QLatin1Char('\n'));
            }
        } else {
            const QString inner = QLatin1Char('\n') + indentation + step;
            auto element = [this](QStringView localName, const QString& content) {
                return QLatin1Char('<') + name(localName) + QLatin1Char('>') + content + QLatin1String("</")
                       + name(localName) + QLatin1Char('>');
            };
            const bool withTarget = (!isSourceFile || keysInSource) && !sourceOnly;
            const QString unitSource = keysInSource ? xmlContentFor(id) : isSourceFile ? text : sourceText;
            unitText = QLatin1Char('<') + name(u"trans-unit") + QStringLiteral(" id=\"") + xmlAttributeValue(id)
                       + QStringLiteral("\">") + inner + element(u"source", unitSource)
                       + (withTarget ? inner + element(u"target", text) : QString()) + QLatin1Char('\n')
                       + indentation + QLatin1String("</") + name(u"trans-unit") + QLatin1Char('>');
        }
        inserted += last >= 0 ? QLatin1Char('\n') + indentation + unitText : unitText;
    }
    if (last >= 0)
        edits.insert(map.element(last).end, inserted);
    else
        edits.insert(map.element(body).contentEnd, inserted);
}

void FileLoaderXLIFF::resetToTemplate()
{
    m_prefix.clear();
    m_units.clear();
    m_unitOrder.clear();
    m_unwrittenIds.clear();
    m_attributeOrder.clear();
    m_document = QDomDocument();
    m_document.setContent(QString::fromUtf8(templateText).arg(m_sourceLanguage.toHtmlEscaped()));
    m_body = firstBody(m_document, m_prefix);
}

void FileLoaderXLIFF::updateDocument(FolderNode* node)
{
    m_savedNode = node;
    QString newFileLanguage;
    for (QDomElement file = m_document.documentElement().firstChildElement(name(u"file")); !file.isNull();
         file = file.nextSiblingElement()) {
        if (file.attribute(QStringLiteral("source-language")).isEmpty())
            file.setAttribute(QStringLiteral("source-language"), m_sourceLanguage);
        if (m_language == m_sourceLanguage)
            continue;
        if (newFileLanguage.isEmpty())
            newFileLanguage = declaredTargetLanguage();
        file.setAttribute(QStringLiteral("target-language"), newFileLanguage);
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
        source = unit.firstChildElement(name(u"source"));
        // A key in "source" stays the key; a new unit's key is its ID.
        if (source.isNull()) {
            source = m_document.createElement(name(u"source"));
            unit.appendChild(source);
            setXmlNodeContent(m_document, source,
                              m_keysInSource ? concept->translationId(2) : textOf(concept, m_sourceLanguage));
        } else if (!m_keysInSource) {
            setXmlNodeContent(m_document, source, textOf(concept, m_sourceLanguage));
        }
    }

    QDomElement target = unit.firstChildElement(name(u"target"));
    if (m_language == m_sourceLanguage) {
        if (!target.isNull())
            unit.removeChild(target);
        return;
    }
    if (target.isNull()) {
        target = m_document.createElement(name(u"target"));
        if (source.isNull())
            unit.appendChild(target);
        else
            unit.insertAfter(target, source);
    }
    setXmlNodeContent(m_document, target, text);
}

QDomElement FileLoaderXLIFF::transUnitFor(ConceptNode* concept)
{
    const QString id = concept->translationId(2);
    const auto found = m_units.constFind(id);
    if (found != m_units.constEnd()) {
        m_unwrittenIds.remove(id);
        return found.value();
    }
    QDomElement unit = m_document.createElement(name(u"trans-unit"));
    unit.setAttribute(QStringLiteral("id"), id);
    m_body.appendChild(unit);
    m_units.insert(id, unit);
    return unit;
}
