#pragma once

#include "languages/SonnetHighlighterBase.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextEdit;

// Marks misspelled words (red wavy line) and no-break spaces (bold, grey
// underline) in a text field.
class Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    Highlighter(QTextEdit* parent, const QString& language);
    ~Highlighter() override;

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat m_misspelledFormat;
    const QTextCharFormat m_plainFormat;
    QTextCharFormat m_noBreakSpaceFormat;
    Sonnet::HighlighterBase m_spellChecker;
};
