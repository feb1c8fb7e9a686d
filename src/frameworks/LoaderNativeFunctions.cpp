/*
 * Bridges a script engine and native parsers for YAML, PHP arrays, JSON, ARB and properties
 * translation files. For YAML, JSON, ARB and properties, a read call parses text into a member
 * document, a deliver call feeds that document's entries to an importer object, and a take call
 * hands the parsed document to native code, so the three run in that order. PHP is read in one
 * call that returns everything. Save calls combine the existing file text with the batch set
 * beforehand through setBatch. A refusal comes back as ok false, false or a null script value
 * instead of an exception. The switch and the counters are file-level statics shared by all
 * instances.
 */
#include "frameworks/LoaderNativeFunctions.h"

#include "frameworks/PhpArrayReader.h"
#include "frameworks/TranslationImporterObject.h"
#include "frameworks/yaml/YamlWholeFileWriter.h"

#include <QJSEngine>

#include <utility>

namespace {

// Checked at the start of the read and save calls, which then refuse the file. Deliver and take
// calls don't check it, so a document already read can still be handed over after the switch goes
// off.
bool s_readersEnabled = true;
int s_filesTaken = 0;
int s_filesRefused = 0;
QMap<QString, int> s_yamlDeclines;

// True when the document has exactly one root key and that key holds a map. The size test comes
// first in both conditions, so first() is not reached on an empty root list.
bool holdsOneLocale(const YamlBlockDocument& document)
{
    const QStringList roots = document.rootKeys();
    // A locale holding a list is refused by the script reader.
    if (roots.size() == 1 && document.entries().at(document.find({roots.first()})).sequence)
        return false;
    return roots.size() == 1 && document.entries().at(document.find({roots.first()})).nested;
}

// Copies a script array element by element, turning each into a string. A value without a length
// property gives undefined, which converts to 0, so the result is an empty list.
QStringList toStringList(const QJSValue& array)
{
    QStringList result;
    const int length = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        result << array.property(quint32(i)).toString();
    return result;
}

} // namespace

LoaderNativeFunctions::LoaderNativeFunctions(QObject* parent)
    : QObject(parent)
{
}

LoaderNativeFunctions::~LoaderNativeFunctions() = default;

void LoaderNativeFunctions::setReadersEnabled(bool enabled)
{
    s_readersEnabled = enabled;
}

int LoaderNativeFunctions::filesTaken()
{
    return s_filesTaken;
}

int LoaderNativeFunctions::filesRefused()
{
    return s_filesRefused;
}

QMap<QString, int> LoaderNativeFunctions::yamlDeclines()
{
    return s_yamlDeclines;
}

// operator[] inserts a missing reason with the value 0 before the increment, so the first decline
// for a reason is stored as 1.
void LoaderNativeFunctions::countYamlDecline(const QString& reason)
{
    ++s_yamlDeclines[reason];
}

// Replaces the batch that batch() and the save calls read. Metadata set earlier stays in place;
// clearBatch is what drops it.
void LoaderNativeFunctions::setBatch(const QList<QStringList>& idPaths, const QStringList& texts,
                                     const QStringList& pluralIds, const QStringList& contexts)
{
    m_idPaths = idPaths;
    m_texts = texts;
    m_pluralIds = pluralIds;
    m_contexts = contexts;
}

// The flag keeps "no metadata given" apart from "metadata given but empty": batchMetadata returns
// null for the first and an empty array for the second.
void LoaderNativeFunctions::setBatchMetadata(const JsonLayoutDocument::ArbMetadata& metadata)
{
    m_metadata = metadata;
    m_hasMetadata = true;
}

void LoaderNativeFunctions::clearBatch()
{
    setBatch({}, {}, {}, {});
    m_metadata = {};
    m_hasMetadata = false;
}

// Builds one script object keyed by parameter name. If two parameters share a name, the later
// one's attributes replace the earlier one's.
QJSValue LoaderNativeFunctions::parametersToScriptObject(QJSEngine& engine, const QList<ConceptParameter>& parameters)
{
    QJSValue object = engine.newObject();
    for (const ConceptParameter& parameter : parameters)
        object.setProperty(parameter.name(), engine.toScriptValue(parameter.attributes()));
    return object;
}

QJSValue LoaderNativeFunctions::batchMetadata()
{
    // qjsEngine gives null until this object has been wrapped for a script engine. Without an
    // engine no script objects can be built, so the result is null then too.
    QJSEngine* engine = qjsEngine(this);
    if (!m_hasMetadata || !engine)
        return QJSValue(QJSValue::NullValue);
    // The two lists are walked by one index, so the shorter one sets the limit: 3 comments and 2
    // parameter lists give 2 entries, and at(i) stays in range.
    const int count = int(std::min(m_metadata.comments.size(), m_metadata.parameters.size()));
    QJSValue list = engine->newArray(uint(count));
    for (int i = 0; i < count; ++i) {
        QJSValue entry = engine->newObject();
        entry.setProperty(QStringLiteral("comment"), QJSValue(m_metadata.comments.at(i)));
        entry.setProperty(QStringLiteral("parameters"), parametersToScriptObject(*engine, m_metadata.parameters.at(i)));
        list.setProperty(quint32(i), entry);
    }
    return list;
}

// Flattens the id paths into one list of segments plus a length for each path, which the receiver
// uses to cut them apart again. Paths [a, b] and [c] become segments [a, b, c] and counts [2, 1].
QVariantMap LoaderNativeFunctions::batch() const
{
    QStringList segments;
    QVariantList counts;
    for (const QStringList& idPath : m_idPaths) {
        segments += idPath;
        counts << int(idPath.size());
    }
    return {{QStringLiteral("segments"), segments},
            {QStringLiteral("counts"), counts},
            {QStringLiteral("texts"), m_texts},
            {QStringLiteral("pluralIds"), m_pluralIds},
            {QStringLiteral("contexts"), m_contexts}};
}

QVariantMap LoaderNativeFunctions::readYaml(const QString& text, bool rails)
{
    if (!s_readersEnabled)
        return {{QStringLiteral("ok"), false}};
    // A new read cancels an earlier delivery, so takeYamlRecord can't pair this document with the
    // format delivered for the previous one.
    m_yamlDelivered = false;
    m_yamlRead = m_yaml.read(text, YamlBlockDocument::KeysGivenTwice::LastWins);
    m_yamlDecline = m_yaml.declineReason();
    // With rails set, a document that parsed well is still refused unless it is one locale holding
    // a map. Clearing m_yamlRead here also stops deliverYaml and takeYamlRecord from using it.
    if (m_yamlRead && rails && !holdsOneLocale(m_yaml)) {
        m_yamlRead = false;
        m_yamlDecline = QStringLiteral("a top level other than one locale holding a map");
    }
    m_rails = rails;
    if (!m_yamlRead) {
        // Only refusals with a positive expansion line are counted as refused; other declines are
        // left for takeYamlDecline to report.
        if (m_yaml.expansionLine() > 0)
            ++s_filesRefused;
        return {{QStringLiteral("ok"), false}, {QStringLiteral("expansionLine"), m_yaml.expansionLine()}};
    }
    ++s_filesTaken;
    // The base path is empty, or the locale key with rails. For "en" holding a: x and b: {c: y},
    // the rails result has locale "en", bodyKeys [a, b] and collections [false, true]; without
    // rails bodyKeys is [en].
    QStringList base;
    if (rails)
        base << m_yaml.rootKeys().first();
    const QStringList bodyKeys = m_yaml.childKeys(base);
    QVariantList collections;
    for (const QString& key : bodyKeys)
        collections << m_yaml.entries().at(m_yaml.find(base + QStringList{key})).nested;
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("keyGivenTwiceLine"), m_yaml.keyGivenTwiceLine()},
            {QStringLiteral("locale"), rails ? base.first() : QString()},
            {QStringLiteral("bodyKeys"), bodyKeys},
            {QStringLiteral("collections"), collections}};
}

// Sends the leaves of the last accepted document to the importer. It does nothing if the last read
// was refused or the object is of another type, and then takeYamlRecord has no new delivery to
// hand out.
void LoaderNativeFunctions::deliverYaml(const QString& format, QObject* importer)
{
    auto* target = qobject_cast<TranslationImporterObject*>(importer);
    if (!m_yamlRead || !target)
        return;
    // With rails the first path segment is the locale, which isn't part of the id: [en, b, c] is
    // passed on as [b, c].
    const int skip = m_rails ? 1 : 0;
    for (const int index : m_yaml.leaves()) {
        const YamlBlockDocument::Entry& entry = m_yaml.entries().at(index);
        target->addTranslation(YamlBlockDocument::idPathOf(m_yaml.pathOf(entry).mid(skip), format), entry.text);
    }
    m_yamlDelivered = true;
    m_deliveredFormat = format;
}

QString LoaderNativeFunctions::takeYamlDecline()
{
    // Reading the reason also clears it, so a second call without a new read returns a null
    // string.
    return std::exchange(m_yamlDecline, QString());
}

// Hands over the delivered document once. It needs both an accepted read and a completed
// deliverYaml, and returns null otherwise.
std::shared_ptr<YamlFileRecord> LoaderNativeFunctions::takeYamlRecord(const QString& text)
{
    if (!m_yamlDelivered || !m_yamlRead)
        return nullptr;
    m_yamlDelivered = false;
    m_yamlRead = false;
    // The document is moved, not copied, into shared ownership, and the member is then replaced
    // with a fresh one so the next read doesn't start from a moved-from object.
    auto document = std::make_shared<const YamlBlockDocument>(std::move(m_yaml));
    m_yaml = YamlBlockDocument();
    // The script hands the reader its own copy of the text; the record keeps
    // the document's, which its entries' views read, so one copy stays.
    const QString& kept = document->text() == text ? document->text() : text;
    return std::make_shared<YamlFileRecord>(kept, m_rails, m_deliveredFormat, std::move(document));
}

// Parses the existing text into a local document, so the one held from readYaml is untouched. Null
// is returned when the text can't be read, doesn't fit rails, or the writer declines it.
QJSValue LoaderNativeFunctions::saveYaml(const QString& existing, bool rails, const QString& format,
                                         const QString& language, const QJSValue& spellKey,
                                         const QJSValue& spellValue, const QJSValue& pluralCategories)
{
    if (!s_readersEnabled)
        return QJSValue(QJSValue::NullValue);
    YamlBlockDocument document;
    if (!document.read(existing) || (rails && !holdsOneLocale(document)))
        return QJSValue(QJSValue::NullValue);
    YamlWholeFileWriter::Options options;
    options.rails = rails;
    options.format = format;
    options.language = language;
    // These callbacks hold references to the script functions passed in as parameters, so the
    // options must not outlive this call.
    options.spellKey = [&spellKey](const QString& key) { return spellKey.call({QJSValue(key)}).toString(); };
    options.spellValue = [&spellValue](const QString& text, int indent) {
        return toStringList(spellValue.call({QJSValue(text), QJSValue(indent)}));
    };
    // A result that isn't an array becomes nullopt, which the writer can tell apart from an empty
    // list of categories.
    options.pluralCategories = [&pluralCategories](const QString& code) -> std::optional<QStringList> {
        const QJSValue categories = pluralCategories.call({QJSValue(code)});
        if (!categories.isArray())
            return std::nullopt;
        return toStringList(categories);
    };
    const std::optional<QString> saved = YamlWholeFileWriter::save(document, m_idPaths, m_texts, options);
    if (!saved)
        return QJSValue(QJSValue::NullValue);
    ++s_filesTaken;
    return QJSValue(*saved);
}

QVariantMap LoaderNativeFunctions::readPhp(const QString& text)
{
    if (!s_readersEnabled)
        return {{QStringLiteral("ok"), false}};
    PhpArrayReader reader;
    if (!reader.read(text))
        return {{QStringLiteral("ok"), false}};
    QStringList segments;
    QVariantList counts;
    QStringList texts;
    QVariantList empties;
    QVariantList collections;
    // Leaves are flattened as in batch(): 'a' => ['b' => 'x'], 'c' => 'y' gives segments [a, b,
    // c], counts [2, 1] and texts [x, y]. counts, texts and empties hold one item per leaf and
    // must stay in step.
    for (const PhpArrayReader::Leaf& leaf : reader.leaves()) {
        segments += leaf.keys;
        counts << int(leaf.keys.size());
        texts << leaf.text;
        empties << leaf.emptyArray;
    }
    for (const bool collection : reader.rootCollections())
        collections << collection;
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("rootKeys"), reader.rootKeys()},
            {QStringLiteral("collections"), collections},
            {QStringLiteral("segments"), segments},
            {QStringLiteral("counts"), counts},
            {QStringLiteral("texts"), texts},
            {QStringLiteral("empties"), empties}};
}

QVariantMap LoaderNativeFunctions::readJson(const QString& text, bool stringsOnly)
{
    // Drops a document that was delivered but not taken, so takeDeliveredJson can't return the
    // previous file's after this read.
    m_deliveredJson.reset();
    if (!s_readersEnabled || !m_json.read(text) || (stringsOnly && !m_json.rootHoldsOnlyStrings())) {
        // read may have succeeded before the stringsOnly test refused the file, so the member is
        // emptied to leave nothing of it for deliverJson.
        m_json = JsonLayoutDocument();
        return {{QStringLiteral("ok"), false}};
    }
    QVariantList collections;
    for (const bool collection : m_json.rootCollections())
        collections << collection;
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("rootKeys"), m_json.rootKeys()},
            {QStringLiteral("collections"), collections}};
}

void LoaderNativeFunctions::deliverJson(const QString& format, const QString& delimiter, QObject* importer)
{
    m_json.deliver(format, delimiter, qobject_cast<TranslationImporterObject*>(importer));
    // Delivery comes before the move, since it reads from m_json. Afterwards the document is
    // immutable and shared, and m_json is empty, so each delivery needs its own read.
    m_deliveredJson = std::make_shared<const JsonLayoutDocument>(std::move(m_json));
    m_json = JsonLayoutDocument();
}

std::shared_ptr<const JsonLayoutDocument> LoaderNativeFunctions::takeDeliveredJson()
{
    // Moving out of a shared_ptr leaves it null, so a second call returns null until the next
    // delivery.
    return std::move(m_deliveredJson);
}

QJSValue LoaderNativeFunctions::saveJson(const QString& existing, const QString& format, const QString& delimiter,
                                         const QString& indent)
{
    if (!s_readersEnabled)
        return QJSValue(QJSValue::NullValue);
    // Works from the existing text and the batch alone; m_json plays no part.
    const std::optional<QString> saved =
        JsonLayoutDocument::save(existing, m_idPaths, m_texts, format, delimiter, indent);
    if (!saved)
        return QJSValue(QJSValue::NullValue);
    return QJSValue(*saved);
}

bool LoaderNativeFunctions::readArb(const QString& text)
{
    m_deliveredJson.reset();
    if (!s_readersEnabled || !m_json.readArb(text))
        return false;
    ++s_filesTaken;
    return true;
}

// Shares m_json and m_deliveredJson with the JSON calls, so takeDeliveredJson also hands out ARB
// documents, and a JSON and an ARB read can't be in progress together.
void LoaderNativeFunctions::deliverArb(QObject* importer)
{
    m_json.deliverArb(qobject_cast<TranslationImporterObject*>(importer));
    m_deliveredJson = std::make_shared<const JsonLayoutDocument>(std::move(m_json));
    m_json = JsonLayoutDocument();
}

QJSValue LoaderNativeFunctions::saveArb(const QString& existing, const QString& language)
{
    if (!s_readersEnabled)
        return QJSValue(QJSValue::NullValue);
    // A null pointer tells the writer that no metadata was set, which differs from passing empty
    // metadata.
    const std::optional<QString> saved =
        JsonLayoutDocument::saveArb(existing, m_idPaths, m_texts, m_hasMetadata ? &m_metadata : nullptr, language);
    if (!saved)
        return QJSValue(QJSValue::NullValue);
    ++s_filesTaken;
    return QJSValue(*saved);
}

// Accepts any text while the readers are enabled. Problems found in parsing are kept in the
// document and reach the importer through deliverProperties.
bool LoaderNativeFunctions::readProperties(const QString& text)
{
    if (!s_readersEnabled)
        return false;
    // A document handed out stays as it was read.
    if (m_properties.use_count() > 1)
        m_properties = std::make_shared<PropertiesDocument>();
    m_properties->read(text);
    m_propertiesRead = true;
    ++s_filesTaken;
    return true;
}

QStringList LoaderNativeFunctions::propertiesKeys() const
{
    QStringList keys;
    keys.reserve(m_properties->entries().size());
    for (const PropertiesDocument::Entry& entry : m_properties->entries())
        keys << entry.key.toString();
    return keys;
}

void LoaderNativeFunctions::deliverProperties(const QString& format, QObject* importer)
{
    auto* target = qobject_cast<TranslationImporterObject*>(importer);
    if (!target)
        return;
    for (const PropertiesDocument::ReadError& error : m_properties->errors())
        target->addError(error.message, error.line);
    for (const int line : m_properties->repeatedKeyLines())
        target->addFileWarning(PropertiesDocument::repeatedKeyWarning(), line);
    // Only "flat" splits keys at dots: a.b.c becomes the path [a, b, c]. Any other format keeps it
    // as the single segment "a.b.c".
    const bool flat = format == QLatin1String("flat");
    for (const PropertiesDocument::Entry& entry : m_properties->entries()) {
        const QString key = entry.key.toString();
        target->addTranslation(flat ? key.split(QLatin1Char('.')) : QStringList{key}, entry.value.toString());
        target->setEntryLine(entry.line);
    }
}

// Hands out the document once per read, but the member keeps its share. That raises the use count,
// which is how readProperties knows to start a new document instead of overwriting this one.
std::shared_ptr<const PropertiesDocument> LoaderNativeFunctions::takeReadProperties()
{
    if (!m_propertiesRead)
        return nullptr;
    m_propertiesRead = false;
    return m_properties;
}

QJSValue LoaderNativeFunctions::saveProperties(const QString& existing, const QString& encoding)
{
    if (!s_readersEnabled)
        return QJSValue(QJSValue::NullValue);
    PropertiesDocument document;
    document.read(existing);
    QStringList keys;
    keys.reserve(m_idPaths.size());
    // Joining undoes either form of delivery: both [a, b] and [a.b] give the key a.b.
    for (const QStringList& idPath : std::as_const(m_idPaths))
        keys << idPath.join(QLatin1Char('.'));
    const std::optional<QString> saved = document.save(existing, keys, m_texts, encoding);
    if (!saved)
        return QJSValue(QJSValue::NullValue);
    ++s_filesTaken;
    return QJSValue(*saved);
}
