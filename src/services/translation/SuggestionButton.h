#pragma once

#include <QPushButton>

class GResizingTextEdit;
class QHBoxLayout;
class QLabel;

// A flat button that shows one offered text, with a small label naming its
// shortcut, in the suggestion panels. Its texts are shown as plain text:
// they come from the online service or from project files, so markup in them
// must neither render nor load anything. The texts grow with the button;
// nothing is shortened. Clicks on the texts reach the button. GUI thread only.
class SuggestionButton : public QPushButton
{
    Q_OBJECT

public:
    // Tells the machine-translation form apart: both forms take a number and
    // two texts.
    struct MachineTranslationForm
    {
    };

    // The similar-phrases form: number 0 to 8 gets Ctrl+1 to Ctrl+9 (others,
    // negative ones included, no shortcut); the second text, dimmed, beside
    // the first.
    SuggestionButton(QWidget* parent, int number, const QString& text, const QString& secondText);
    // The machine-translation form: only index 0 gets a shortcut (Ctrl+1);
    // results of "google" carry its attribution image.
    SuggestionButton(QWidget* parent, int index, const QString& text, const QString& origin, MachineTranslationForm);

    QString suggestionText() const;
    QLabel* shortcutLabel() const { return m_shortcutLabel; }
    // Null in the machine-translation form.
    GResizingTextEdit* secondTextView() const { return m_secondTextView; }
    // Null unless the attribution image is shown.
    QLabel* attributionLabel() const { return m_attributionLabel; }

private:
    void setupCommon(int number, const QString& text);
    GResizingTextEdit* addTextView(const QString& text, QPalette::ColorRole colorRole);

    QHBoxLayout* m_layout = nullptr;
    QLabel* m_shortcutLabel = nullptr;
    GResizingTextEdit* m_textView = nullptr;
    GResizingTextEdit* m_secondTextView = nullptr;
    QLabel* m_attributionLabel = nullptr;
};
