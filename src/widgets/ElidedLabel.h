#pragma once

#include <QLabel>

// A one-line label that shortens its text to the width it gets and then offers
// the whole text, wrapped, as tool tip. The tool tip follows changes of the
// text, not resizes: it is set while painting, when the painted text differs
// from the last one. Qt::ElideNone makes it a plain QLabel in every respect.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode);
    ~ElidedLabel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A tool tip of the caller's choice, which the label never replaces; an
    // empty one gives the tool tip back to the label at the next text change.
    // Hides QWidget::setToolTip (not virtual).
    void setToolTip(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize textSizeHint(int maximumAdvance) const;

    QString m_lastText;
    const Qt::TextElideMode m_elideMode;
    bool m_hasCustomToolTip = false;
};

// Breaks a text of maxLength or more characters into lines of at most about
// maxLength characters, counting the characters of the words only (not the
// blanks between them). Existing line feeds stay; a longer word stands alone.
QString wrapToolTipText(const QString& text, int maxLength);
