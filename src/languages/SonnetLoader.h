#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// Our spell-checking layer over Hunspell dictionaries: the program registers
// the dictionaries it found, switches checking on and off and attaches
// highlighters and decorators to text fields. GUI thread only.
namespace Sonnet {

// One dictionary: its language code and the paths of its two files.
struct DictFiles {
    DictFiles() = default;
    DictFiles(const QString& language, const QString& affPath, const QString& dicPath)
        : language(language)
        , affPath(affPath)
        , dicPath(dicPath)
    {
    }

    QString language;
    QString affPath;
    QString dicPath;
};

class Speller;

// The process-wide register of dictionaries. Dictionaries are opened on first
// use and kept until the next init.
class Loader : public QObject
{
    Q_OBJECT

public:
    static Loader* instance();
    // After the event loop has returned.
    static void deleteInstance();

    void setIsEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The complete set found by a scan, keyed by the codes the manifests use.
    void init(const QMap<QString, DictFiles>& dictionaries);
    bool hasLanguage(const QString& code) const;
    QList<QString> languages() const;
    // Where downloaded dictionaries go: "dict" under the writable application
    // data folder, which the dictionary scan reads.
    QString userDictPath() const;

    // False for a word the code's dictionary does not know; true without a
    // dictionary, and for a word the dictionary's encoding cannot hold.
    bool isCorrect(const QString& code, const QString& word);
    QStringList suggestions(const QString& code, const QString& word);
    // Whether the code has a dictionary that opened.
    bool canCheck(const QString& code);

signals:
    // After every init and setIsEnabled.
    void changed();

private:
    Loader();
    ~Loader() override;
    Speller* speller(const QString& code);

    bool m_enabled = true;
    QMap<QString, DictFiles> m_dictionaries;
    std::map<QString, std::unique_ptr<Speller>> m_spellers;
};

} // namespace Sonnet
