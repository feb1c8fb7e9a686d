#pragma once

#include "model/FrameworkInfo.h"
#include "model/IFileLoader.h"

// The loader of the default project that holds the prototypes: it loads and
// saves nothing. Its framework description keeps the defaults of an unparsed
// FrameworkInfo (empty name, file mode 0, delimiter ".", the one format
// "default"). Inspecting, loading and saving throw Error: reaching them means
// a prototype was mistaken for a real project.
class NullFileLoader : public IFileLoader
{
public:
    NullFileLoader();
    ~NullFileLoader() override;

    IFrameworkInfo* frameworkInfo() override;
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& idsArePlainText) override;
    void loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                             const QString& encoding) override;
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter* errorReporter) override;

private:
    FrameworkInfo m_info;
};
