#pragma once

#include "widgets/GStyleableWidget.h"

#include <QList>
#include <QStringList>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The editor's "Translations" bar with one toggle per project language,
// primary first: the checked ones are shown and searched. Fewer than two
// languages give no buttons and everything visible. Toggles that do not fit
// whole are left out from the end; a "…" button then offers them in a menu,
// and the bar's tool tip names every language.
class TranslationEditorTitleBar : public GStyleableWidget
{
    Q_OBJECT

public:
    explicit TranslationEditorTitleBar(QWidget* parent);
    ~TranslationEditorTitleBar() override;

    // An equal list (same codes, order and primary) changes nothing. New
    // codes come checked; known ones keep their state.
    void setLanguages(const QStringList& codes, const QString& primary);
    QStringList visibleLanguages() const { return m_visibleLanguageCodes; }
    QList<QPushButton*> languageButtons() const { return m_languageButtons; }
    // Shown while some toggles are left out.
    QToolButton* moreButton() const { return m_moreButton; }

signals:
    void visibleLanguagesChanged(const QStringList& visible);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateVisibleLanguages();
    // Shows the toggles that fit whole, in order, and the "…" button for
    // the rest.
    void elideButtons();
    void fillMoreMenu();

    QStringList m_languages;
    QWidget* m_buttonBox;
    QList<QPushButton*> m_languageButtons;
    QToolButton* m_moreButton;
    QMenu* m_moreMenu;
    QLabel* m_caption = nullptr;
    QStringList m_visibleLanguageCodes;
};
