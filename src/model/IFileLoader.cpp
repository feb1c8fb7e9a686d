/*
 * Default inspection for loaders that look no deeper: outputs are cleared, and a directory or a
 * missing path gives false.
 */
#include "model/IFileLoader.h"

#include <QFileInfo>

bool IFileLoader::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                         QString& targetLanguage, QString& format, bool& idsArePlainText)
{
    Q_UNUSED(encoding);
    sourceLanguage.clear();
    targetLanguage.clear();
    format.clear();
    idsArePlainText = false;
    return QFileInfo(path).isFile();
}
