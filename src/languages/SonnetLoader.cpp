/*
 * Keeps the paths of the registered dictionaries and opens them through Hunspell on demand. A
 * check or a request for suggestions goes through Loader::speller, which finds or opens the
 * Speller of the code. The Speller converts the word to the dictionary's encoding, asks Hunspell
 * and decodes what comes back. New paths drop the opened spellers, and listeners hear of it
 * through changed.
 */
#include "languages/SonnetLoader.h"

#include "core/GLogStream.h"
#include "formats/GStringConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <hunspell.h>

namespace Sonnet {

namespace {

bool isReadableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace

// One opened dictionary. Hunspell takes and gives words in the dictionary's
// own encoding.
class Speller
{
public:
    explicit Speller(const DictFiles& files)
        // Hunspell makes an empty dictionary of missing files, which would
        // call every word wrong.
        : m_handle(isReadableFile(files.affPath) && isReadableFile(files.dicPath)
                       ? Hunspell_create(QFile::encodeName(files.affPath).constData(),
                                         QFile::encodeName(files.dicPath).constData())
                       : nullptr)
    {
        // The converters are made even when opening failed, under the fallback name. Ask isOpen
        // first: isCorrect and suggestions pass m_handle on unchecked.
        const char* encoding = m_handle ? Hunspell_get_dic_encoding(m_handle) : nullptr;
        const QString name = encoding && *encoding ? QString::fromLatin1(encoding) : QStringLiteral("ISO8859-1");
        m_encoder = std::make_unique<GStringEncoder>(name);
        m_decoder = std::make_unique<GStringDecoder>(name);
    }
    ~Speller()
    {
        if (m_handle)
            Hunspell_destroy(m_handle);
    }
    // A copy would destroy the same handle a second time.
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    bool isOpen() const { return m_handle != nullptr; }

    bool isCorrect(const QString& word)
    {
        bool error = false;
        const QByteArray encoded = encode(word, &error);
        // A word the dictionary cannot even spell is none of its business.
        if (error || encoded.isEmpty())
            return true;
        return Hunspell_spell(m_handle, encoded.constData()) != 0;
    }

    QStringList suggestions(const QString& word)
    {
        bool error = false;
        const QByteArray encoded = encode(word, &error);
        if (error || encoded.isEmpty())
            return {};
        char** list = nullptr;
        const int count = Hunspell_suggest(m_handle, &list, encoded.constData());
        QStringList result;
        for (int i = 0; i < count; ++i) {
            result << m_decoder->decode(QByteArray(list[i]));
            m_decoder->reset();
        }
        // Hunspell allocated the list, so Hunspell frees it, once every entry has been copied and
        // decoded.
        Hunspell_free_list(m_handle, &list, count);
        return result;
    }

private:
    QByteArray encode(const QString& word, bool* error)
    {
        const QByteArray bytes = m_encoder->encode(word, error);
        // One encoder serves all words, so it is reset after each, failed ones included.
        m_encoder->reset();
        return bytes;
    }

    Hunhandle* m_handle;
    std::unique_ptr<GStringEncoder> m_encoder;
    std::unique_ptr<GStringDecoder> m_decoder;
};

namespace {

// Returns a reference so that instance can fill the pointer and deleteInstance can null it; a
// later instance call then makes a new loader.
Loader*& loaderInstance()
{
    static Loader* loader = nullptr;
    return loader;
}

} // namespace

Loader::Loader() = default;

Loader::~Loader() = default;

Loader* Loader::instance()
{
    Loader*& loader = loaderInstance();
    if (!loader)
        loader = new Loader();
    return loader;
}

void Loader::deleteInstance()
{
    Loader*& loader = loaderInstance();
    delete loader;
    loader = nullptr;
}

void Loader::setIsEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void Loader::init(const QMap<QString, DictFiles>& dictionaries)
{
    m_dictionaries = dictionaries;
    // Must come before changed, whose listeners may check again at once and would meet spellers of
    // the old paths. Pointers obtained from speller end here.
    m_spellers.clear();
    emit changed();
}

bool Loader::hasLanguage(const QString& code) const
{
    return m_dictionaries.contains(code);
}

QList<QString> Loader::languages() const
{
    return m_dictionaries.keys();
}

QString Loader::userDictPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/dict");
}

// Null for an unregistered code and for a dictionary that did not open. The failure is stored as a
// null entry, so the opening and its warning are not repeated for every word; init clears it.
Speller* Loader::speller(const QString& code)
{
    const auto found = m_spellers.find(code);
    if (found != m_spellers.end())
        return found->second.get();
    const auto files = m_dictionaries.constFind(code);
    if (files == m_dictionaries.cend())
        return nullptr;
    auto speller = std::make_unique<Speller>(files.value());
    if (!speller->isOpen()) {
        G_LOG(GLogLevels::Warning) << QStringLiteral("Dictionary '%1' could not be opened (%2)")
                                          .arg(code, files.value().dicPath);
        speller.reset();
    }
    return m_spellers.emplace(code, std::move(speller)).first->second.get();
}

// The switch is tested first, so this opens no dictionary while checking is off. isCorrect and
// suggestions ignore the switch.
bool Loader::canCheck(const QString& code)
{
    return m_enabled && speller(code);
}

bool Loader::isCorrect(const QString& code, const QString& word)
{
    Speller* checker = speller(code);
    return !checker || checker->isCorrect(word);
}

QStringList Loader::suggestions(const QString& code, const QString& word)
{
    Speller* checker = speller(code);
    return checker ? checker->suggestions(word) : QStringList();
}

} // namespace Sonnet
