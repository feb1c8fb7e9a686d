#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;

// A grid of language codes to pick from: check boxes for a multiple choice,
// radio buttons (optionally with a "none" entry) for a single one. Ten rows
// per column; a multiple choice of more than three codes gets "all" and
// "none" buttons. GUI thread only.
class LanguageSelectionWidget : public QFrame
{
    Q_OBJECT

public:
    explicit LanguageSelectionWidget(QWidget* parent);
    ~LanguageSelectionWidget() override;

    // Replaces the entries; nothing is checked afterwards.
    void setLanguages(const QStringList& codes, bool multiSelection, bool noneEntry);

    // Empty when nothing (or "none") is checked.
    QString selectedLanguage() const;
    // The checked codes in list order.
    QStringList selectedLanguages() const;

    void setSelectedLanguage(const QString& code);
    // Checks exactly the enabled entries of the codes, then emits
    // languagesChanged.
    void setSelectedLanguages(const QStringList& codes);

    // The button of a code, or null.
    QAbstractButton* button(const QString& code) const;

signals:
    void languagesChanged(const QStringList& languages);

public slots:
    // Enables the entries of the codes and disables and unchecks the others;
    // emits languagesChanged only when a checked entry lost its check.
    void setLanguagesEnabled(const QStringList& codes);

private:
    void clearEntries();
    void emitChange();

    QGridLayout* m_grid;
    QButtonGroup* m_group;
    QStringList m_codes;
    QList<QAbstractButton*> m_buttons;
    QList<QWidget*> m_extraWidgets;
    bool m_multiSelection = true;
};
