#pragma once

#include "formats/FileTraits.h"
#include "frameworks/FrameworkInfo.h"
#include "frameworks/IFileLoader.h"
#include "serialization/XmlDocument.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QList>

// The built-in loader of the framework "resx": one .NET XML resource file per
// language. Only string entries ("data" with a name and no base64 mimetype)
// are read and written; every other element, the attribute order and the
// exact content of "value" elements stay as they are in the file.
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
