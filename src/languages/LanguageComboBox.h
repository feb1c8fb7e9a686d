#pragma once

#include "property/Observer.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class Project;
class QComboBox;
class QHBoxLayout;
class QStandardItemModel;
class QToolButton;

using ProjectPtr = QSharedPointer<Project>;

// An editable picker for one language code of a project's catalogue. Items
// read "code (English name)" with the code as user data. Typed codes, aliases
// and item-text prefixes are accepted; text that matches no item turns red and
// makes hasError() true, but the widget never shows a message.
//
// Call setProject first (the list is empty before), then optionally
// enableIgnoreEntry (once), then setLanguageCode. The widget follows the
// project's custom languages and refills itself when they change. GUI thread
// only.
class LanguageComboBox : public QWidget, public Observer
{
    Q_OBJECT

public:
    explicit LanguageComboBox(QWidget* parent = nullptr);
    ~LanguageComboBox() override;

    // project must not be null. Disabled codes are listed but can't be chosen
    // by typing (setLanguageCode still selects them).
    void setProject(const ProjectPtr& project, const QStringList& disabledCodes = {});
    void enableIgnoreEntry();

    // Selects the item of exactly this code; an unknown code selects "en-US".
    // An empty code selects the ignore entry when there is one.
    void setLanguageCode(const QString& code);
    // Empty when no item or the ignore entry is current.
    QString languageCode() const;

    // An error the owner found (the same language chosen twice, say): only
    // colours the text; emits nothing.
    void setExternalError(bool error);
    bool hasError() const;

    void observableChanged(Observable* observable) override;

signals:
    void languageCodeChanged(const QString& languageCode);
    void internalErrorStateChanged();

private slots:
    void onTextChanged(const QString& text);
    void onIndexChanged(int index);
    void onEditingFinished();
    void setIgnoreLanguage();

private:
    void updateItems();
    void appendIgnoreItem();
    void setInvalidInput(bool invalid);
    void updateErrorStyle();
    bool isItemEnabled(int index) const;
    QString itemCode(int index) const;
    void observeProject();

    ProjectPtr m_project;
    QStringList m_disabledCodes;
    bool m_updating = false;
    bool m_externalError = false;
    bool m_invalidInput = false;
    QHBoxLayout* m_layout = nullptr;
    QComboBox* m_comboBox = nullptr;
    QStandardItemModel* m_itemModel = nullptr;
    QToolButton* m_ignoreButton = nullptr;
};
