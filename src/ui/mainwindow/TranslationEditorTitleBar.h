#pragma once

#include "widgets/GStyleableWidget.h"

#include <QList>
#include <QStringList>

class QPushButton;

// The editor's "Translations" bar with one toggle per project language,
// primary first: the checked ones are shown and searched. Fewer than two
// languages give no buttons and everything visible.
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

signals:
    void visibleLanguagesChanged(const QStringList& visible);

private:
    void updateVisibleLanguages();

    QStringList m_languages;
    QWidget* m_buttonBox;
    QList<QPushButton*> m_languageButtons;
    QStringList m_visibleLanguageCodes;
};
