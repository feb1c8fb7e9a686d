/*
 * Checks that a dictionary is found only under its exact language code, case and region included,
 * and that a code without an entry gives an empty download address.
 */
#include "languages/dictionaries/DictionaryList.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(DictionaryList, LooksCodesUpExactlyAsWritten)
{
    const DictionaryList list;
    struct Case
    {
        const char* code;
        bool has;
        const char* archive;
    };
    // The archive name does not follow from the code by one simple rule: de-DE gives de.zip, pt-BR
    // gives pt_BR.zip, and bs-Latn-BA loses its middle part in bs_BA.zip.
    const Case cases[] = {
        {"en-US", true, "/public/verbatrix/dictionaries/en.zip"},
        {"pt-BR", true, "/public/verbatrix/dictionaries/pt_BR.zip"},
        {"bs-Latn-BA", true, "/public/verbatrix/dictionaries/bs_BA.zip"},
        {"es", true, "/public/verbatrix/dictionaries/es.zip"},
        {"de-DE", true, "/public/verbatrix/dictionaries/de.zip"},
        {"en", false, nullptr},
        {"de", false, nullptr},
        {"DE-de", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(list.hasDictionary(code), c.has);
        const QUrl url = list.downloadUrl(code);
        if (c.archive) {
            EXPECT_TRUE(url.toString().endsWith(QString::fromLatin1(c.archive))) << url.toString().toStdString();
        } else {
            EXPECT_TRUE(url.isEmpty());
        }
    }
}
