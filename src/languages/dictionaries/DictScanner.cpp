#include "languages/dictionaries/DictScanner.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "core/StringTools.h"
#include "frameworks/TranslationFileFinder.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString nameAttribute = QStringLiteral("oor:name");

// Compared by the tag name as written: the manifest is read without namespace
// processing, so "node" must not also match some "x:node".
QDomElement firstChildNamed(const QDomElement& parent, const QString& tagName)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == tagName)
            return child;
    }
    return QDomElement();
}

QList<QDomElement> childrenNamed(const QDomElement& parent, const QString& tagName)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == tagName)
            children << child;
    }
    return children;
}

QStringList splitAtWhiteSpace(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // Empty parts stay, so stray blanks around the paths make the entry fail
    // rather than pass with a half-read path.
    return text.split(whiteSpace, Qt::KeepEmptyParts);
}

} // namespace

DictScanner::~DictScanner() = default;

QMap<QString, Sonnet::DictFiles> DictScanner::scan(const QStringList& folders)
{
    m_dictionaries.clear();
    // The finder's patterns are case-sensitive; extensions written in capitals
    // come from archives made on Windows and must be found too.
    const QStringList files = findFilesRecursively(folders, QStringLiteral("*.[xX][cC][uU]"), {});
    for (const QString& path : files) {
        if (!path.endsWith(QStringLiteral("dictionaries.xcu"), Qt::CaseInsensitive))
            continue;
        try {
            parseManifest(path);
        } catch (const Error& error) {
            qWarning("%s: %s", path.toLocal8Bit().constData(), qUtf8Printable(error.toString()));
        }
    }
    return m_dictionaries;
}

void DictScanner::parseManifest(const QString& path)
{
    const QByteArray bytes = FileTools::readFile(path, false);
    QDomDocument document;
    // The parser keeps what it read before an error; a broken manifest must
    // register nothing, so it counts as empty and the tag check reports it.
    if (!document.setContent(bytes, false))
        document.clear();

    const QDomElement root = document.documentElement();
    const QString rootTag = QStringLiteral("oor:component-data");
    if (root.tagName() != rootTag)
        throw Error(tr("Expected tag <%1> got <%2>").arg(rootTag, root.tagName()));

    const QDomElement serviceManager = firstChildNamed(root, QStringLiteral("node"));
    const QString serviceManagerName = QStringLiteral("ServiceManager");
    if (serviceManager.attribute(nameAttribute) != serviceManagerName)
        throw Error(tr("Expected attribute '%1' with value '%2' got '%3'")
                        .arg(nameAttribute, serviceManagerName, serviceManager.attribute(nameAttribute)));

    const QDomElement dictionaries = firstChildNamed(serviceManager, QStringLiteral("node"));
    const QString dictionariesName = QStringLiteral("Dictionaries");
    if (dictionaries.attribute(nameAttribute) != dictionariesName)
        throw Error(tr("Expected attribute '%1' with value '%2' got '%3'")
                        .arg(nameAttribute, dictionariesName, dictionaries.attribute(nameAttribute)));

    for (const QDomElement& entry : childrenNamed(dictionaries, QStringLiteral("node")))
        parseDictionaryNode(entry, path);
}

void DictScanner::parseDictionaryNode(const QDomElement& node, const QString& manifestPath)
{
    QString locations;
    QString locales;
    // An entry without a "Format" counts as a spell-checking dictionary.
    for (const QDomElement& prop : childrenNamed(node, QStringLiteral("prop"))) {
        const QString name = prop.attribute(nameAttribute);
        if (name == QLatin1String("Locations")) {
            locations = propertyValue(prop);
        } else if (name == QLatin1String("Format")) {
            // Hyphenation and thesaurus entries share the manifest; they are
            // dropped before their other props are even looked at.
            if (propertyValue(prop) != QLatin1String("DICT_SPELL"))
                return;
        } else if (name == QLatin1String("Locales")) {
            locales = propertyValue(prop);
        } else {
            throw Error(tr("Expected attribute with value 'Locations|Format|Locales' got '%1'").arg(name));
        }
    }
    addDictionary(locales, locations, manifestPath);
}

QString DictScanner::propertyValue(const QDomElement& prop)
{
    const QDomElement value = firstChildNamed(prop, QStringLiteral("value"));
    const QDomNodeList children = value.childNodes();
    if (children.size() == 1)
        return value.text();
    // Only element children carry text here; a bare text node among others
    // gives an empty part.
    QStringList parts;
    for (int i = 0; i < children.size(); ++i)
        parts << children.at(i).toElement().text();
    return parts.join(QLatin1Char(' '));
}

void DictScanner::addDictionary(const QString& locales, const QString& locations, const QString& manifestPath)
{
    const QStringList files = splitAtWhiteSpace(locations);
    if (files.size() != 2)
        throw Error(tr("Expected .aff and .dic files in string '%1'").arg(locations));
    if (!files.at(0).endsWith(QLatin1String(".aff")))
        throw Error(tr("Expected .aff extension for '%1'").arg(files.at(0)));
    if (!files.at(1).endsWith(QLatin1String(".dic")))
        throw Error(tr("Expected .dic extension for '%1'").arg(files.at(1)));

    // "%origin%" is the manifest's own folder, so an unpacked extension
    // works wherever it lies.
    const QString origin = QFileInfo(manifestPath).canonicalPath();
    QString affPath = files.at(0);
    QString dicPath = files.at(1);
    affPath.replace(QStringLiteral("%origin%"), origin);
    dicPath.replace(QStringLiteral("%origin%"), origin);

    if (!QFileInfo::exists(affPath) || !QFileInfo::exists(dicPath)) {
        G_LOG_CAT(GLogLevels::Info, QStringLiteral("DictLoader"))
            << QStringLiteral("Failed to locate dictionary files \"%1\" \"%2\"").arg(affPath, dicPath);
        return;
    }
    // Blanks around the list leave empty parts, and a manifest in another
    // encoding (UTF-7, say) gives codes of stray characters: a code is
    // letters, digits, '-' and '_', or it is skipped.
    static const QRegularExpression validCode(QStringLiteral("^[A-Za-z0-9_-]+$"));
    for (const QString& code : splitAtWhiteSpace(locales.trimmed())) {
        if (!validCode.match(code).hasMatch()) {
            if (!code.isEmpty()) {
                G_LOG_CAT(GLogLevels::Warning, QStringLiteral("DictLoader"))
                    << QStringLiteral("Skipped the language code \"%1\" of %2").arg(excerpt(code), manifestPath);
            }
            continue;
        }
        m_dictionaries.insert(code, Sonnet::DictFiles(code, affPath, dicPath));
    }
}
