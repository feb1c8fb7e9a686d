/*
 * Reads and writes .NET resource XML for the framework "resx", where a data element pairs a name,
 * used as the translation ID, with a value and an optional comment. Inspecting and loading parse
 * the file into a DOM held in the members, so that state belongs to whichever file was parsed
 * last. Saving takes one of two paths. An existing file that keeps its order is edited as text,
 * with the DOM used for comparing and a source map for positions; a new or reordered file is
 * rebuilt through the DOM and serialized whole. On both paths, data elements that hold no plain
 * string are neither loaded nor removed.
 */
#include "formats/FileLoaderRESX.h"

#include "core/Error.h"
#include "formats/IdStyle.h"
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

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Evaluated by the constructor into m_framework. The two keys under "formats" must stay equal to
// the strings inspectTranslationFile assigns to format, and loading passes such a name back to
// decide whether IDs are split at the delimiter.
const char* const definitionText = R"js(
var info = {
    "name": "resx",
    "version": "1.0.0",
    "description": ".NET XML resource file",
    "file-mode": "language-file",
    "file-extensions": ["resx"],
    "delimiter": ".",
    "requires-reload-on-source-language-change": true,
    "translation-order-default": "keep_original",
    "save-empty-translations-default": false,
    "configuration": [{
        "name": "format",
        "displayName": "Format",
        "type": "enum",
        "default": "resx",
        "values": {
            "resx": ".NET resource XML files",
            "plaintext-resx": ".NET resource XML files (plaintext keys)"
        }
    }],
    "formats": {
        "resx": {
            "flags": {"nested-keys": true, "split-join-keys": true},
            "list-fallback-format": "plaintext-resx"
        },
        "plaintext-resx": {
            "flags": {"nested-keys": false, "split-join-keys": false}
        }
    }
};
)js";

// Starting document for a file that does not exist yet. It holds no data elements, so
// updateDocument finds nothing to match and creates an element for each collected entry.
const char* const templateText = "<root>"
                                 "<resheader name=\"resmimetype\"><value>text/microsoft-resx</value></resheader>"
                                 "<resheader name=\"version\"><value>2.0</value></resheader>"
                                 "</root>";

// EditorConfiguration::translationOrder values.
constexpr int orderAlphabetically = 0;
// Applies only to the other languages' files: the primary language's own file is the model for
// this order and is therefore not reordered by it.
constexpr int orderPrimaryLanguage = 1;

// Content of the first direct child with that tag. A missing child gives a null string, so a data
// element without a value or comment reads as empty text.
QString firstChildContent(const QDomElement& element, const QString& tagName)
{
    const QDomElement child = element.firstChildElement(tagName);
    return child.isNull() ? QString() : XmlLoaderSupport::contentToString(child);
}

// The culture a file name gives (Name.<culture>.resx), null for a neutral
// file. A name part that is no language of the catalogue ("App.Strings.resx")
// gives none either; one shaped like a culture name ("es-419") is a culture
// the catalogue may lack, and gives an empty culture.
QString cultureFromFileName(const QString& path)
{
    // Only the last extension is cut: "App.Strings.de.resx" gives the base "App.Strings.de" and
    // the culture "de", while "App.resx" gives "App", which has no dot and so no culture.
    const QString base = QFileInfo(path).completeBaseName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString culture = base.mid(dot + 1);
    if (!LanguageCatalog().languageCodeFromCode(culture).isEmpty())
        return culture;
    // At least one hyphenated part is required, which is what keeps an ordinary name part such as
    // "Strings" from passing as a culture, while "es-419" matches as "es" plus "-419".
    static const QRegularExpression cultureName(QStringLiteral("^[A-Za-z]{2,3}(?:-[A-Za-z0-9]{2,8})+$"));
    return cultureName.match(culture).hasMatch() ? QStringLiteral("") : QString();
}

} // namespace

FileLoaderRESX::FileLoaderRESX(const QString& frameworkName)
{
    // The comparison is exact and case-sensitive; it comes before the definition is parsed, so a
    // wrong name fails without that work.
    if (frameworkName != QLatin1String("resx"))
        throw Error(tr("Unknown framework '%1'").arg(frameworkName));
    XmlLoaderSupport::parseBuiltinDefinition(m_framework, QString::fromUtf8(definitionText));
}

FileLoaderRESX::~FileLoaderRESX() = default;

IFrameworkInfo* FileLoaderRESX::frameworkInfo()
{
    return &m_framework;
}

// Replaces the document, attribute order, traits and root that the other methods share. Either
// this or resetToTemplate must have run before stringDataElements or updateDocument is used. A
// root element other than "root" is refused with code 9 and no line, before m_root is set.
void FileLoaderRESX::parseFile(const QString& path)
{
    m_fileTraits = XmlLoaderSupport::readXmlFile(path, m_document, m_attributeOrder);
    const QDomElement root = m_document.documentElement();
    if (root.tagName() != QLatin1String("root"))
        throw VerbaError(9, QStringLiteral("File does not contain valid resource data"), path, -1);
    m_root = root;
}

// Decides which data elements the loader may touch. Loading, matching and deleting all go through
// this test, so an element refused here keeps its place in the file even when the project has no
// such ID.
bool FileLoaderRESX::isStringData(const QDomElement& data)
{
    // Images and other binary resources are stored base64-encoded. A "type"
    // other than System.String names a file reference
    // ("..\flag.png;System.Drawing.Bitmap, ...") or an object: a translated
    // value would break the resource.
    if (data.attribute(QStringLiteral("name")).isEmpty()
        || data.attribute(QStringLiteral("mimetype")).contains(QLatin1String("base64")))
        return false;
    // The type may carry an assembly name after a comma: "System.String, mscorlib" is cut to
    // "System.String" and accepted. An element without the attribute gives an empty type and
    // counts as a string.
    const QString type = data.attribute(QStringLiteral("type")).section(QLatin1Char(','), 0, 0).trimmed();
    return type.isEmpty() || type == QLatin1String("System.String");
}

// The string entries in file order, direct children of the root only. A QDomElement is a handle to
// a shared node, so changing a returned element changes m_document.
QList<QDomElement> FileLoaderRESX::stringDataElements() const
{
    QList<QDomElement> elements;
    for (QDomElement data = m_root.firstChildElement(QStringLiteral("data")); !data.isNull();
         data = data.nextSiblingElement(QStringLiteral("data"))) {
        if (isStringData(data))
            elements << data;
    }
    return elements;
}

// The outputs are written only after the parse has succeeded, so a refused file leaves them
// untouched. The source language is not set in any case, since the method derives only a target
// language. The parse replaces the state of the file read before.
bool FileLoaderRESX::inspectTranslationFile(const QString& path, const QString& /*encoding*/,
                                            QString& /*sourceLanguage*/, QString& targetLanguage, QString& format,
                                            bool& idsArePlainText)
{
    try {
        parseFile(path);
    } catch (const Error&) {
        return false;
    }
    QStringList names;
    QStringList values;
    for (const QDomElement& data : stringDataElements()) {
        names << data.attribute(QStringLiteral("name"));
        values << firstChildContent(data, QStringLiteral("value"));
    }
    // Judged over all names of the file together. Any verdict other than PlainText selects the
    // nested-key format.
    if (looksLikeKeyBasedIds(names, m_framework.delimiter()) == IdStyle::PlainText) {
        format = QStringLiteral("plaintext-resx");
        idsArePlainText = true;
    } else {
        format = QStringLiteral("resx");
        idsArePlainText = false;
    }
    // .NET finds a satellite file by the culture in its name
    // (Name.<culture>.resx); the text guess takes pt-BR for pt-PT, and the
    // real pt-PT file would then be left out as a duplicate.
    const LanguageCatalog catalog;
    const QString culture = cultureFromFileName(path);
    // Null, not empty, is the test: a name shaped like a culture the catalogue lacks comes back
    // non-null, and must also skip the guess from the text.
    if (!culture.isNull()) {
        targetLanguage = catalog.languageCodeFromCode(culture);
        return true;
    }
    targetLanguage = catalog.normalizedLanguageCode(catalog.guessLanguageFromText(values.join(QLatin1Char(' '))));
    return true;
}

// Hands the string entries to the importer in file order, so of two entries with the same name the
// later arrives last. The source map is not needed here, as nothing is written back.
void FileLoaderRESX::loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                                         const QString& /*encoding*/)
{
    TranslationImporterObject* target = requireTranslationImporter(importer, path);
    const bool split = XmlLoaderSupport::splitsIds(m_framework, formatName);
    parseFile(path);
    for (const QDomElement& data : stringDataElements()) {
        const QStringList idPath =
            XmlLoaderSupport::idPath(data.attribute(QStringLiteral("name")), m_framework.delimiter(), split);
        // The translation is added before its comment is set, both under the same ID path.
        target->addTranslation(idPath, firstChildContent(data, QStringLiteral("value")), QString());
        target->setComment(idPath, firstChildContent(data, QStringLiteral("comment")));
    }
}

void FileLoaderRESX::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                         FolderNode* node, IErrorReporter* /*errorReporter*/)
{
    const QString path = project->translationFilePath(language, node);
    const bool exists = QFileInfo::exists(path);
    const int order = project->editorConfiguration()->translationOrder();
    // Alphabetical order rearranges the file of every language; primary-language order rearranges
    // all but the primary one. updateDocument works out the same condition again, so the two must
    // be changed together.
    const bool reorder = order == orderAlphabetically || (order == orderPrimaryLanguage && !project->isPrimaryLanguage(language));
    if (exists && !reorder) {
        saveIntoExistingFile(project, language, node, path);
        return;
    }
    // A missing file is not created just to hold no entries. An existing file goes on even with
    // nothing collected, because entries of deleted IDs may still have to go.
    if (!exists && collectTranslationFileEntries(node, project, language).isEmpty())
        return;
    if (exists)
        parseFile(path);
    else
        resetToTemplate();
    // Works on whichever document the branch above left in the members, so it must come after the
    // parse or the reset.
    updateDocument(project, language, node);
    const QByteArray bytes = saveXmlDocument(m_document, m_attributeOrder, {QStringLiteral("value")}, 2);
    // Atomic: a failed write must not leave a truncated resource file behind.
    m_fileTraits.writeFile(path, bytes);
}

// Saves without changing the order of entries. The DOM tells what an entry says, the source map
// where it stands in the text; changes are gathered as text edits and written in one step at the
// end.
void FileLoaderRESX::saveIntoExistingFile(const QSharedPointer<Project>& project, const QString& language,
                                          FolderNode* node, const QString& path)
{
    // Edited in place: schema, headers, white space, escapes and the entries
    // nobody changed stay exactly as written.
    QByteArray fileBytes;
    FileTraits traits;
    XmlSourceMap map;
    // The file is read twice, once for the map and once for the DOM. The positions of data
    // elements tie the two together, which holds only if both see the same elements.
    XmlLoaderSupport::readForEditing(path, fileBytes, traits, map);
    parseFile(path);

    // The DOM's data elements and the map's, side by side in file order.
    QList<QDomElement> domData;
    for (QDomElement data = m_root.firstChildElement(QStringLiteral("data")); !data.isNull();
         data = data.nextSiblingElement(QStringLiteral("data")))
        domData << data;
    const QList<int> mapData = map.children(map.root(), u"data");
    // From here on one index serves both lists. If the counts differ, an edit could land on the
    // wrong entry, so the save stops before anything is written.
    if (domData.size() != mapData.size())
        throw VerbaError(9, QStringLiteral("File does not contain valid resource data"), path, -1);
    // Maps a name to its index in both lists. Elements skipped here are unknown to the steps
    // below, including the removal, and so stay as written.
    QHash<QString, int> byName;
    for (int i = 0; i < domData.size(); ++i) {
        if (!isStringData(domData.at(i)))
            continue;
        const QDomElement& data = domData.at(i);
        // Of two entries with one name the later is the one read and written.
        byName.insert(data.attribute(QStringLiteral("name")), i);
    }

    const bool primary = project->isPrimaryLanguage(language);
    XmlTextEdits edits;
    QString added;
    // The last data element of any kind, binary ones included, sets the layout for new entries and
    // marks where they are inserted. Without one, entries are indented by two spaces and their
    // children by four.
    const int last = mapData.isEmpty() ? -1 : mapData.last();
    const QString indentation = last >= 0 ? map.indentation(last) : QStringLiteral("  ");
    const int lastValue = last >= 0 ? map.firstChild(last, u"value") : -1;
    const QString valueIndentation = lastValue >= 0 ? map.indentation(lastValue) : indentation + indentation;

    // An entry the file has shows the project's text, also one the user
    // cleared; the entries to write decide only which entries are new.
    const QList<TranslationFileEntry> entries = collectTranslationFileEntries(node, project, language);
    for (const TranslationFileEntry& entry : entries) {
        const QString id = entry.conceptNode->translationId(2);
        const QString text = entry.translation ? entry.translation->text() : QString();
        // Comments are written from the primary language's save only; in other files an existing
        // comment is left alone.
        const QString comment = primary ? entry.conceptNode->comment() : QString();
        if (byName.contains(id))
            continue;
        QStringList children{childElement(QStringLiteral("value"), text, traits)};
        if (!comment.isEmpty())
            children << childElement(QStringLiteral("comment"), comment, traits);
        // Each new entry begins with its line break and ends without one, so that it can be placed
        // directly behind the last data element and reuse the white space that follows it.
        added += QLatin1Char('\n') + indentation + QStringLiteral("<data name=\"") + xmlAttributeValue(id)
                 + QStringLiteral("\">") + childLines(children, valueIndentation, indentation) + QStringLiteral("</data>");
    }
    // All IDs of the node, not just the collected entries, so that a text the user cleared also
    // reaches the entry the file already has.
    const QList<ConceptNode*> concepts = CollectNodesVisitor::collectConceptNodes(node);
    for (ConceptNode* concept : concepts) {
        const auto found = byName.constFind(concept->translationId(2));
        if (found == byName.constEnd())
            continue;
        const Translation* translation = concept->translation(language, QString());
        const QString text = translation ? translation->text() : QString();
        const QString comment = primary ? concept->comment() : QString();
        const QDomElement& data = domData.at(found.value());
        const int mapElement = mapData.at(found.value());
        const QString dataIndentation = map.indentation(mapElement);
        // Adds the layout's extra step to this entry's own indentation. With entries at two spaces
        // and values at four, the step is two, so an entry standing at four gets children at six.
        const QString childIndentation = dataIndentation + valueIndentation.mid(indentation.size());
        const QDomElement domValue = data.firstChildElement(QStringLiteral("value"));
        // A missing value element equals an empty text: it is created only once there is a text to
        // hold, and an entry without either stays untouched.
        const bool valueChanged = domValue.isNull() ? !text.isEmpty() : XmlLoaderSupport::contentToString(domValue) != text;
        const QDomElement domComment = data.firstChildElement(QStringLiteral("comment"));
        const bool commentChanged =
            primary && (domComment.isNull() ? !comment.isEmpty() : XmlLoaderSupport::contentToString(domComment) != comment);
        // Value and comment must go in together here. The map still shows the element as empty, so
        // two calls of updateChild would each replace its whole content.
        if (map.element(mapElement).children.isEmpty() && (valueChanged || commentChanged)) {
            // "<data name="x"/>": written whole, as a new entry is.
            QStringList children{childElement(QStringLiteral("value"), text, traits)};
            if (!comment.isEmpty())
                children << childElement(QStringLiteral("comment"), comment, traits);
            XmlLoaderSupport::replaceContent(map, mapElement, childLines(children, childIndentation, dataIndentation),
                                             edits);
            continue;
        }
        if (valueChanged)
            updateChild(map, mapElement, QStringLiteral("value"), text, QString(), edits);
        if (commentChanged)
            updateChild(map, mapElement, QStringLiteral("comment"), comment, QStringLiteral("value"), edits);
    }

    // Only deleted IDs go.
    QSet<QString> ids;
    // Compared with the full list of IDs, not with the collected entries; otherwise an ID that
    // merely lacks a translation would lose its entry.
    for (ConceptNode* concept : concepts)
        ids.insert(concept->translationId(2));
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (!ids.contains(it.key()))
            XmlLoaderSupport::removeElement(map, mapData.at(it.value()), edits);
    }
    // With no data element to follow, the entries go to the end of the root's content, and the
    // extra line break puts the root's closing tag on a line of its own.
    if (!added.isEmpty()) {
        if (last >= 0)
            edits.insert(map.element(last).end, added);
        else
            edits.insert(map.element(map.root()).contentEnd, added + QLatin1Char('\n'));
    }
    XmlLoaderSupport::writeEdited(path, traits, map, edits);
}

// Sets the text of one child of a data element. An existing child gets new content only, which
// keeps its tags. A missing one is placed behind the child named by after, or in front of all
// content when after is empty or not found; the value passes an empty after and so comes first.
void FileLoaderRESX::updateChild(const XmlSourceMap& map, int data, const QString& name, const QString& text,
                                 const QString& after, XmlTextEdits& edits)
{
    const int child = map.firstChild(data, name);
    if (child >= 0) {
        XmlLoaderSupport::replaceContent(map, child, xmlContentFor(text), edits);
        return;
    }
    const QString written =
        QLatin1Char('<') + name + QLatin1Char('>') + xmlContentFor(text) + QLatin1String("</") + name + QLatin1Char('>');
    const int before = after.isEmpty() ? -1 : map.firstChild(data, after);
    if (before >= 0) {
        const QString indentation = map.indentation(before);
        // The new child copies its neighbour's indentation. Where that is empty, it follows on the
        // same line without a break.
        edits.insert(map.element(before).end, indentation.isEmpty() ? written : QLatin1Char('\n') + indentation + written);
    } else {
        XmlLoaderSupport::replaceContent(map, data, written + map.content(data), edits);
    }
}

// Writes an element for a new entry. Empty text gives the short form in the file's own style,
// "<value />" or "<value/>".
QString FileLoaderRESX::childElement(const QString& name, const QString& text, const FileTraits& traits)
{
    if (text.isEmpty())
        return QLatin1Char('<') + name + (traits.spacesEmptyElements() ? QLatin1String(" />") : QLatin1String("/>"));
    return QLatin1Char('<') + name + QLatin1Char('>') + xmlContentFor(text) + QLatin1String("</") + name
           + QLatin1Char('>');
}

// Content of a data element with one child per line. One child with indentations of four and two
// spaces gives a line break, four spaces, the child, a line break and two spaces, so the closing
// tag that follows lines up with its opening tag.
QString FileLoaderRESX::childLines(const QStringList& children, const QString& indentation,
                                   const QString& closingIndentation)
{
    QString lines;
    for (const QString& child : children)
        lines += QLatin1Char('\n') + indentation + child;
    return lines + QLatin1Char('\n') + closingIndentation;
}

// Attribute order and traits are cleared along with the document, or a new file would take on
// those of the file parsed before. The root is fetched again because the old handle still refers
// to the former document.
void FileLoaderRESX::resetToTemplate()
{
    m_document = QDomDocument();
    m_attributeOrder.clear();
    m_fileTraits = FileTraits();
    m_document.setContent(QString::fromUtf8(templateText));
    m_root = m_document.documentElement();
}

// Brings m_document in line with the project in two passes: first the collected entries are
// updated or created, then the file's remaining string entries are cleared or removed.
void FileLoaderRESX::updateDocument(const QSharedPointer<Project>& project, const QString& language,
                                    FolderNode* node)
{
    // Of two entries with one name the later is the one written; the earlier
    // is left as it stands.
    QHash<QString, QDomElement> elements;
    for (const QDomElement& data : stringDataElements())
        elements.insert(data.attribute(QStringLiteral("name")), data);

    const bool primary = project->isPrimaryLanguage(language);
    const int order = project->editorConfiguration()->translationOrder();
    const bool reorder = order == orderAlphabetically || (order == orderPrimaryLanguage && !primary);

    const QList<TranslationFileEntry> entries = collectTranslationFileEntries(node, project, language);
    for (const TranslationFileEntry& entry : entries) {
        const QString id = entry.conceptNode->translationId(2);
        // Taking the element out of the hash is what leaves only unmatched entries for the second
        // pass.
        QDomElement data = elements.take(id);
        if (data.isNull()) {
            data = m_document.createElement(QStringLiteral("data"));
            data.setAttribute(QStringLiteral("name"), id);
            m_root.appendChild(data);
        } else if (reorder) {
            // Appending a node that is already in the tree moves it. Doing so for each entry in
            // turn leaves them at the end of the root in the collected order, behind headers and
            // binary resources.
            m_root.appendChild(data);
        }
        setChildContent(data, QStringLiteral("value"), entry.translation ? entry.translation->text() : QString());
        if (primary)
            setChildContent(data, QStringLiteral("comment"), entry.conceptNode->comment());
    }
    // An entry of the file whose ID the project still has keeps its place and
    // takes the project's text, empty or not; only deleted IDs go. Adding an
    // empty entry for a missing translation is left to the collected entries
    // (save-empty-translations), since in a satellite file it hides the
    // neutral file's text.
    QSet<QString> ids;
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(node))
        ids.insert(concept->translationId(2));
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        QDomElement& data = it.value();
        if (!ids.contains(it.key())) {
            m_root.removeChild(data);
            continue;
        }
        // The ID exists but was not collected, so a text still in the file is out of date and is
        // emptied. A missing value element is not created.
        const QDomElement value = data.firstChildElement(QStringLiteral("value"));
        if (!value.isNull() && !XmlLoaderSupport::contentToString(value).isEmpty())
            setChildContent(data, QStringLiteral("value"), QString());
    }
}

// Sets the child's content, appending the child when it is missing. Callers set the value before
// the comment, which gives a new data element that order.
void FileLoaderRESX::setChildContent(QDomElement& parent, const QString& tagName, const QString& text)
{
    QDomElement child = parent.firstChildElement(tagName);
    if (child.isNull()) {
        child = m_document.createElement(tagName);
        parent.appendChild(child);
    }
    setXmlNodeContent(m_document, child, text);
}
