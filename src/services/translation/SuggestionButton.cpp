/*
 * Builds a push button out of child widgets in one row: the shortcut label, the offered text, then
 * a second text or an attribution image. Both constructors run setupCommon() first, because it
 * creates the layout that everything else is added to. The children let mouse events through and
 * take no focus, so the button itself handles the clicks.
 */
#include "services/translation/SuggestionButton.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GResizingTextEdit.h"
#include "widgets/GSvgPixmap.h"
#include "widgets/Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>

SuggestionButton::SuggestionButton(QWidget* parent, int number, const QString& text, const QString& secondText)
    : QPushButton(parent)
{
    setupCommon(number, text);
    m_secondTextView = addTextView(secondText, QPalette::Mid);
}

SuggestionButton::SuggestionButton(QWidget* parent, int index, const QString& text, const QString& origin,
                                   MachineTranslationForm)
    : QPushButton(parent)
{
    // Only the best suggestion gets a key: the similar phrases below take
    // the next ones.
    setupCommon(index == 0 ? 0 : -1, text);
    // The other constructor fills this place in the row with the second text; here
    // m_secondTextView stays null.
    if (origin == QLatin1String("google")) {
        m_attributionLabel = new QLabel(this);
        m_attributionLabel->setPixmap(GSvgPixmap(QStringLiteral(":fnw_icons/vx/translated-by-google.svg"), QSize(100, 14)));
        m_attributionLabel->setContentsMargins(8, 7, 4, 0);
        m_attributionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_layout->addWidget(m_attributionLabel, 0, Qt::AlignTop);
    }
}

QString SuggestionButton::suggestionText() const
{
    return m_textView->toPlainText();
}

void SuggestionButton::setupCommon(int number, const QString& text)
{
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    setThemedStyleSheet(this, suggestionButtonStyleSheet);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addSpacing(8);
    // QPushButton works out its size hint from its own text and icon, which are not set here. This
    // constraint ties the button's minimum size to the layout, so a text that needs more lines
    // makes the button taller instead of being cut off.
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_shortcutLabel = new QLabel(this);
    setThemedStyleSheet(m_shortcutLabel, dimTextStyleSheet);
    QFont font = m_shortcutLabel->font();
    // Scales whatever size the style gives: 10 points become 8.
    font.setPointSizeF(font.pointSizeF() * 0.8);
    m_shortcutLabel->setFont(font);
    m_shortcutLabel->setContentsMargins(0, 6, 0, 0);
    // Wide enough for the widest key, so the texts of all buttons line up.
    const QString widest = QKeySequence(Qt::CTRL | Qt::Key_M).toString(QKeySequence::NativeText);
    m_shortcutLabel->setMinimumWidth(QFontMetrics(font).boundingRect(widest).width());
    m_shortcutLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(m_shortcutLabel, 0, Qt::AlignTop);

    // Qt numbers the digit keys consecutively, so 0 gives Key_1 and 8 gives Key_9. Other numbers
    // leave the label blank, yet it keeps its minimum width and the text stays aligned.
    if (number >= 0 && number <= 8) {
        const QKeySequence key(Qt::CTRL | Qt::Key(Qt::Key_1 + number));
        setShortcut(key);
        m_shortcutLabel->setText(key.toString(QKeySequence::NativeText));
    }

    m_textView = addTextView(text, QPalette::Text);
}

GResizingTextEdit* SuggestionButton::addTextView(const QString& text, QPalette::ColorRole colorRole)
{
    auto* view = new GResizingTextEdit(this);
    QPalette viewPalette = view->palette();
    // The colour comes from the button's palette, not the view's: Text for the offered text, Mid
    // for the dimmed second one.
    viewPalette.setColor(QPalette::Text, palette().color(colorRole));
    view->setPalette(viewPalette);
    view->setPlainText(text);
    view->setReadOnly(true);
    view->setFocusPolicy(Qt::NoFocus);
    view->setContentsMargins(0, 0, 0, 0);
    view->setTextInteractionFlags(Qt::NoTextInteraction);
    // Long texts wrap inside the panel instead of widening it past its
    // scroll area; the height still follows the text.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMinimumWidth(40);
    // The whole button is the click target, texts included.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both text views get the same stretch, so neither is favoured when the row widens, while the
    // shortcut label with stretch 0 leaves the extra width to them.
    m_layout->addWidget(view, 100, Qt::AlignTop);
    return view;
}
