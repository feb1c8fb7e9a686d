#pragma once

#include <QObject>
#include <QString>

namespace Sonnet {

// Finds the misspelled words of a text block in one language, for a
// QSyntaxHighlighter to mark. Follows the loader: a code without dictionary
// starts checking once init registers one, and every init and switch asks for
// the whole text again.
class HighlighterBase : public QObject
{
    Q_OBJECT

public:
    enum Format { Plain = 0, Misspelled = 1 };
    Q_ENUM(Format)

    explicit HighlighterBase(const QString& language, QObject* parent = nullptr);
    ~HighlighterBase() override;

    QString language() const { return m_language; }
    // Emits setFormat for every misspelled word, synchronously, in UTF-16
    // offsets.
    void highlightBlock(const QString& text);

signals:
    void setFormat(int start, int count, Sonnet::HighlighterBase::Format format);
    void rehighlight();

private:
    const QString m_language;
};

// The words of a text as (start, length) in UTF-16 offsets: runs between
// word boundaries that hold a letter.
QList<QPair<int, int>> wordRanges(const QString& text);

} // namespace Sonnet
