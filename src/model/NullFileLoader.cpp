/*
 * Hands out one framework description and turns inspecting, loading and saving into thrown errors.
 * The three operations share one helper and pass it only their own name for the message.
 */
#include "model/NullFileLoader.h"

#include "core/Error.h"

namespace {

// [[noreturn]] lets the bool function below end in this call without a return statement.
[[noreturn]] void refuse(const char* operation)
{
    // Not translated: it names an internal fault, never a user's mistake.
    throw Error(QStringLiteral("NullFileLoader::%1 called — the prototype project must never load or save "
                               "translation files")
                    .arg(QLatin1String(operation)));
}

} // namespace

NullFileLoader::NullFileLoader() = default;

NullFileLoader::~NullFileLoader() = default;

IFrameworkInfo* NullFileLoader::frameworkInfo()
{
    // The description is a member, so the pointer lasts only as long as this loader.
    return &m_info;
}

bool NullFileLoader::inspectTranslationFile(const QString&, const QString&, QString&, QString&, QString&, bool&)
{
    refuse("inspectTranslationFile");
}

void NullFileLoader::loadTranslationFile(const QString&, const QString&, QObject*, const QString&)
{
    refuse("loadTranslationFile");
}

void NullFileLoader::saveTranslationFile(const QSharedPointer<Project>&, const QString&, FolderNode*,
                                         IErrorReporter*)
{
    refuse("saveTranslationFile");
}
