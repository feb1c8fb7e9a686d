#pragma once

#include "frameworks/FileTraits.h"
#include "model/FrameworkInfo.h"
#include "model/IFileLoader.h"
#include "serialization/XmlDocument.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QSet>

class ConceptNode;
class XmlSourceMap;
class XmlTextEdits;
struct TranslationFileEntry;

// The built-in loader of the frameworks "xliff" and "ng-xliff": one XLIFF 1.2
// file per language. The source language's file gives the "source" texts,
// every other file its "target" texts; where every unit of the source
// language's file holds a "target" (Symfony's keys in "source") and the file
// declares no other target language, that "target" is the source text, and
// its "source" is never written from an edit. A file that
// exists is edited in place: its units keep their attributes, children and
// order, an edited text replaces only its "target" (or, in a source file
// without targets, "source") and turns a state into "translated", a unit new
// to the file is copied from the source
// file, and a unit whose ID the project dropped goes; an unedited file is not
// written. A new file is built from the source language's file as it is on
// disk, declaring its language as the project's other files spell theirs.
// Every language's file repeats the source texts, so loading one as the
// source language's gives its "source" texts; a new source file is built
// from the first existing language file, without its targets. Where the
// source language's URL names another language's file (one file holds both,
// Project::sourceFileSharer), that file's "source" texts are the source
// language's, and that language's save writes their edits there. Inspection
// tells the files' "source-language".
// An ID given to two units is a load warning; the later unit counts.
// Elements are matched by their local name under the prefix that the
// document element binds to the XLIFF 1.2 namespace (<x:xliff xmlns:x=...>),
// or without a prefix, and written with that prefix.
// Holds the document of the last operation: GUI thread only, no
// overlapping calls. Throws the Error family.
class FileLoaderXLIFF : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoaderXLIFF)

public:
    // Throws Error "Unknown framework '%1'" for any name but "xliff" and "ng-xliff".
    explicit FileLoaderXLIFF(const QString& frameworkName);
    ~FileLoaderXLIFF() override;

    IFrameworkInfo* frameworkInfo() override;
    bool languageFilesHoldSourceTexts() const override { return true; }
    // sourceLanguage is the first "file" element's "source-language" as a
    // language code (empty when the file does not read); the other outputs
    // stay empty. False for a path that names no file and for an XLIFF 2.x
    // file, whose refusal inspectRefusal() then tells.
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& idsArePlainText) override;
    QString inspectRefusal() const override;
    // Why an XLIFF 2.x file is refused, at the add and at the load.
    static QString xliff2Refusal();
    void loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                             const QString& encoding) override;
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter* errorReporter) override;

private:
    FileTraits parseFile(const QString& path);
    void saveIntoExistingFile(const QSharedPointer<Project>& project, FolderNode* node, const QString& path,
                              const QString& sourcePath);
    static QString editedTargetStartTag(const QString& startTag);
    void addUnits(const XmlSourceMap& map, int body, const QList<const TranslationFileEntry*>& added,
                  const QString& sourcePath, XmlTextEdits& edits);
    void resetToTemplate();
    // The existing files of the node's other languages, in the project's
    // language order.
    QStringList languageFiles(FolderNode* node) const;
    // An XLIFF element's name as the document writes it, with its prefix.
    QString name(QStringView localName) const;
    // Whether every unit of the parsed file holds a "target".
    bool unitsHoldTargets() const;
    // Whether the parsed file, as the file of language (the source
    // language), keeps keys in "source" and its texts in "target": every unit
    // holds a target, and the file declares no other target language.
    bool keepsKeysInSource(const QString& language) const;
    QString noteDescription(const QDomElement& unit) const;
    void updateDocument(FolderNode* node);
    void updateTransUnit(ConceptNode* concept);
    QDomElement transUnitFor(ConceptNode* concept);
    QString declaredTargetLanguage() const;

    Project* m_project = nullptr;
    FrameworkInfo m_framework;
    QDomDocument m_document;
    XmlAttributeOrder m_attributeOrder;
    // The document's prefix of XLIFF elements with its colon ("x:"), or "".
    QString m_prefix;
    QDomElement m_body;
    QHash<QString, QDomElement> m_units;
    // Every unit with an ID in document order, so loading delivers in file order.
    QList<QDomElement> m_unitOrder;
    QSet<QString> m_unwrittenIds;
    QStringList m_duplicateIds;
    QString m_inspectRefusal;
    // The units of the last parsed file that have no id, in file order.
    QList<QDomElement> m_unitsWithoutId;
    QString m_language;
    QString m_sourceLanguage;
    // The source-language file of the save keeps keys in "source" and its
    // texts in "target".
    bool m_keysInSource = false;
    // The source language's URL of the saved package names another
    // language's file (Project::sourceFileSharer).
    bool m_sourceInLanguageFile = false;

    FolderNode* m_savedNode = nullptr;
};
