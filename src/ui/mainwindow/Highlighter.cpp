/*
 * Paints two kinds of marks into a text document: the findings of the spell checker, which arrive
 * as signals, and the no-break spaces, which a scan of each block finds directly.
 */
#include "ui/mainwindow/Highlighter.h"

#include "widgets/ColorScheme.h"

#include <QTextEdit>

namespace {

// Stretches a no-break space so it stands out from an ordinary one.
constexpr int s_fontStretchProperty = 0x1FEA;

} // namespace

Highlighter::Highlighter(QTextEdit* parent, const QString& language)
    : QSyntaxHighlighter(parent->document())
    , m_spellChecker(language)
{
    m_misspelledFormat.setFontUnderline(true);
    m_misspelledFormat.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    m_misspelledFormat.setUnderlineColor(Qt::red);

    m_noBreakSpaceFormat.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    m_noBreakSpaceFormat.setFontWeight(700);
    m_noBreakSpaceFormat.setUnderlineColor(isDarkColorScheme() ? Qt::darkGray : Qt::lightGray);
    m_noBreakSpaceFormat.setProperty(s_fontStretchProperty, 125);

    connect(&m_spellChecker, &Sonnet::HighlighterBase::rehighlight, this, &QSyntaxHighlighter::rehighlight);
    connect(&m_spellChecker, &Sonnet::HighlighterBase::setFormat, this,
            [this](int start, int count, Sonnet::HighlighterBase::Format format) {
                // Whatever is not Plain counts as misspelled.
                setFormat(start, count, format == Sonnet::HighlighterBase::Plain ? m_plainFormat : m_misspelledFormat);
            });
}

Highlighter::~Highlighter() = default;

void Highlighter::highlightBlock(const QString& text)
{
    // The spell checker goes first because setFormat replaces the format of its range: set
    // afterwards, the mark of a no-break space holds even inside a misspelled stretch.
    m_spellChecker.highlightBlock(text);
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar(0x00A0))
            setFormat(i, 1, m_noBreakSpaceFormat);
    }
}
