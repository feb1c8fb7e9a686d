#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;

// The panel on which a dialog lets the user pick project languages: one check
// box per code (any number chosen) or one radio button per code (one chosen,
// optionally with a leading "none" entry), ten per column, plus "all" and
// "none" push buttons for a multiple choice of more than three codes. The
// button texts are the codes as given; comparisons are case-sensitive.
//
// Radio buttons keep the toolkit's exclusive behaviour: a checked one asked
// to uncheck stays checked, so a single choice only moves when another button
// gets checked. Every change of the choice is reported through
// languagesChanged (multiple choice) or languageChanged (single choice).
// The buttons are children of the widget. GUI thread only.
class LanguageSelectionWidget : public QFrame
{
    Q_OBJECT

public:
    explicit LanguageSelectionWidget(QWidget* parent = nullptr);
    ~LanguageSelectionWidget() override;

    // Builds one button per code; allowNone only applies to a single choice.
    // A later call replaces the earlier buttons. Nothing is checked but the
    // "none" entry, which also takes the focus. Emits nothing.
    void setLanguages(const QStringList& codes, bool multiSelection, bool allowNone);

    // The checked codes in the order given to setLanguages; never "none".
    QStringList selectedLanguages() const;
    // The first checked code; empty when nothing or "none" is checked.
    QString selectedLanguage() const;

    // Checks the enabled buttons of the codes and unchecks the others, then
    // emits the change signal.
    void setSelectedLanguages(const QStringList& codes);
    // Checks the button of the code ("none" for an empty code) and emits; a
    // code without a button behaves like setAllChecked(false).
    void setSelectedLanguage(const QString& code);
    // Checks every enabled button (true) or unchecks every button (false),
    // then emits the change signal.
    void setAllChecked(bool state);

    // The button whose text is text ("none" for the none entry), or null.
    QAbstractButton* button(const QString& text) const;

signals:
    void languagesChanged(const QStringList& languages);
    void languageChanged(const QString& language);

public slots:
    // Enables the buttons of the codes and disables (and unchecks) the rest;
    // emits the change signal only when a checked button got disabled.
    void setLanguagesEnabled(const QStringList& languages);

private:
    void clearContent();
    void emitSelectionChanged();

    QStringList m_languages;
    QHash<QString, QAbstractButton*> m_buttons;
    // "all" and "none" of a multiple choice, so a rebuild can drop them.
    QList<QAbstractButton*> m_pushButtons;
    bool m_multiSelection = true;
};
