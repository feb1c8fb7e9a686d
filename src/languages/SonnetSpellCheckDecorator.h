#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QTextEdit;

namespace Sonnet {

// Adds spelling suggestions to a text field's context menu while it exists
// (its creator deletes it; a field that goes first leaves it idle):
// for a misspelled word under the click, the dictionary's suggestions come
// first, and choosing one replaces the word in one edit. The highlighter that
// marks the words is the field's own; this adds none.
class SpellCheckDecorator : public QObject
{
    Q_OBJECT

public:
    SpellCheckDecorator(QTextEdit* textEdit, const QString& language);
    ~SpellCheckDecorator() override;

    // The field's standard menu with the suggestions for the word at the
    // position (viewport coordinates) in front; the caller owns it.
    QMenu* createContextMenu(const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTextEdit> m_textEdit;
    QPointer<QWidget> m_viewport;
    const QString m_language;
};

} // namespace Sonnet
