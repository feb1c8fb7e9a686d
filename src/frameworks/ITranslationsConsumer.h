#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ConceptParameter;

// What loaders deliver while reading one translation file. "path" is the ID
// path below the file, one element per key segment. Implemented by the
// project side; loaders and the importer object call it on the GUI thread and
// never own it.
class ITranslationsConsumer
{
public:
    virtual ~ITranslationsConsumer() = default;

    virtual void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                               const QString& text) = 0;
    virtual void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                                const QString& text) = 0;
    virtual void setDescription(const QStringList& path, const QString& description) = 0;
    virtual void setComment(const QStringList& path, const QString& comment) = 0;
    virtual void setParameters(const QStringList& path, const QList<ConceptParameter>& parameters) = 0;
    virtual void setSourceChanged(const QStringList& path) = 0;
    // The format variant the loader found the file in.
    virtual void setFileFormat(const QString& format) = 0;
    virtual void proposeAsSourceLanguage(const QString& language) = 0;
    // About how many translations the file will deliver, told before the
    // first: room for them all at once.
    virtual void expectTranslations(qsizetype /*count*/) {}
    // The 1-based line of the file the text delivered last stands at, where
    // the loader knows it; what a note about that entry names.
    virtual void setEntryLine(int /*line*/) {}
};
