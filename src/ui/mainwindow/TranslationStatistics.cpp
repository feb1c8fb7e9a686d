/*
 * Walks the project's concepts once and adds what each contributes to a row per language. For
 * every concept the translations are first gathered into one tally per language, because a concept
 * can have several forms in a language and they decide together whether it counts as translated.
 * The tallies are then added to the rows, and the untranslated counts are derived at the end.
 */
#include "ui/mainwindow/TranslationStatistics.h"

#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/PropertyListT.h"
#include "property/PropertyValues.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace {

bool isLetter(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

// What one ID adds to one language's row.
struct ConceptTally
{
    bool seen = false;
    bool anyEmpty = false;
    bool firstApproved = false;
    int words = 0;
    int characters = 0;
};

} // namespace

// Adds to the two counters without resetting them, so one pair can collect several texts. "Don't"
// adds 2 words and 4 characters, since the apostrophe ends the first run.
void TranslationStatistics::countLetters(QStringView text, int* words, int* characters)
{
    // The same as splitting at "\P{L}" and dropping empty parts, without a
    // regular expression per text: the large projects have millions of them.
    bool inWord = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        char32_t codePoint = text[i].unicode();
        qsizetype width = 1;
        // The bound is tested before the next unit is read. An unpaired surrogate stays a code
        // point of its own, is no letter and so separates words.
        if (QChar::isHighSurrogate(codePoint) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (isLetter(codePoint)) {
            if (!inWord)
                ++*words;
            inWord = true;
            *characters += int(width);
        } else {
            inWord = false;
        }
        i += width;
    }
}

TranslationStatistics::TranslationStatistics(const Project& project)
{
    const QList<ConceptNode*> concepts = CollectNodesVisitor(project.folderNode()).conceptNodes();
    m_conceptCount = int(concepts.size());

    QStringList codes = project.languageCodes(1);
    const QString primary = project.primaryLanguageProperty()->value();
    // Moves the primary code to the front; if the project does not list it, the order stays as it
    // is and no row is added.
    if (codes.removeOne(primary))
        codes.prepend(primary);

    // A code listed twice would get two equal rows, both counted in one tally.
    QHash<QString, int> rowOf;
    for (int row = 0; row < codes.size(); ++row) {
        rowOf.insert(codes[row], row);
        m_languages.append(LanguageStatistics{codes[row]});
    }

    std::vector<ConceptTally> tallies(codes.size());
    for (const ConceptNode* concept : concepts) {
        // The vector is reused for all concepts, so it must be reset before each one.
        std::fill(tallies.begin(), tallies.end(), ConceptTally());
        const PropertyListT<Translation>* translations = concept->translationsProperty();
        for (int k = 0; k < translations->count(); ++k) {
            const Translation* translation = translations->at(k);
            const auto row = rowOf.constFind(translation->language());
            if (row == rowOf.constEnd())
                continue;
            ConceptTally& tally = tallies[*row];
            // Later forms of the same language must not overwrite the approval of the first.
            if (!tally.seen)
                tally.firstApproved = translation->isApproved();
            tally.seen = true;
            const QString text = translation->text();
            if (QStringView(text).trimmed().isEmpty())
                tally.anyEmpty = true;
            countLetters(text, &tally.words, &tally.characters);
        }
        for (int row = 0; row < codes.size(); ++row) {
            const ConceptTally& tally = tallies[rowOf.value(codes[row])];
            LanguageStatistics& stats = m_languages[row];
            stats.words += tally.words;
            stats.characters += tally.characters;
            if (tally.firstApproved)
                ++stats.approved;
            // A concept without any translation in the language leaves anyEmpty false and
            // therefore counts as translated, though not as approved.
            if (!tally.anyEmpty)
                ++stats.translated;
        }
    }
    for (LanguageStatistics& stats : m_languages)
        stats.untranslated = m_conceptCount - stats.translated;
}
