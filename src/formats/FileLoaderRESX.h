#pragma once

#include "frameworks/FileTraits.h"
#include "model/FrameworkInfo.h"
#include "model/IFileLoader.h"
#include "serialization/XmlDocument.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QList>

class XmlSourceMap;
class XmlTextEdits;

// The built-in loader of the framework "resx": one .NET XML resource file per
// language. Only string entries ("data" with a name, no base64 mimetype and
// no "type" but System.String) are read and written; every other element, the
// attribute order and the exact content of "value" elements stay as they are
// in the file. A file's language is the culture in its name
// (Name.<culture>.resx), guessed from its texts only when the name has none.
// A file that exists is edited in place (only changed values and comments,
// new entries after the last one, deleted IDs removed) and not written when
// nothing changed; it is rebuilt only when the project sorts its entries.
// Holds the document of the last operation: GUI thread only, no overlapping
// calls. Load and save throw the Error family; inspect answers false instead.
class FileLoaderRESX : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoaderRESX)

public:
    // Throws Error "Unknown framework '%1'" for any name but "resx".
    explicit FileLoaderRESX(const QString& frameworkName);
    ~FileLoaderRESX() override;

    IFrameworkInfo* frameworkInfo() override;
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& idsArePlainText) override;
    void loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                             const QString& encoding) override;
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter* errorReporter) override;

private:
    void parseFile(const QString& path);
    void saveIntoExistingFile(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                              const QString& path);
    // Gives the child name of data the text; a missing child is written
    // after the child named after.
    static void updateChild(const XmlSourceMap& map, int data, const QString& name, const QString& text,
                            const QString& after, XmlTextEdits& edits);
    // A "value" or "comment" element, empty ones spelled as the file spells them.
    static QString childElement(const QString& name, const QString& text, const FileTraits& traits);
    // The children on lines of their own, then the closing line's indentation.
    static QString childLines(const QStringList& children, const QString& indentation,
                              const QString& closingIndentation);
    // Whether a "data" element is a string entry, the only kind translated.
    static bool isStringData(const QDomElement& data);
    QList<QDomElement> stringDataElements() const;
    void resetToTemplate();
    void updateDocument(const QSharedPointer<Project>& project, const QString& language, FolderNode* node);
    void setChildContent(QDomElement& parent, const QString& tagName, const QString& text);

    FrameworkInfo m_framework;
    QDomDocument m_document;
    XmlAttributeOrder m_attributeOrder;
    QDomElement m_root;
    // Of the file the document was read from; none for the template.
    FileTraits m_fileTraits;
};
