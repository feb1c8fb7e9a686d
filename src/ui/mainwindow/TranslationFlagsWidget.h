#pragma once

#include "model/Project.h"
#include "property/Observer.h"

#include <QWidget>

class QIcon;
class QPushButton;
class Translation;

// The two toggle buttons of a translation row: source changed (gettext's
// fuzzy flag; shown only in gettext projects) and approved. Clicks are
// undoable changes of the translation; the buttons follow its flags.
class TranslationFlagsWidget : public QWidget, public Observer
{
public:
    // With sheetFromAncestor the buttons' flat look comes from an ancestor
    // holding flagButtonStyleSheet instead of a sheet of their own.
    TranslationFlagsWidget(QWidget* parent, const ProjectPtr& project, bool sheetFromAncestor = false);
    ~TranslationFlagsWidget() override;

    void setTranslation(Translation* translation);

    void observableChanged(Observable* observable) override;

    QPushButton* sourceChangedButton() const { return m_sourceChangedButton; }
    QPushButton* approvedButton() const { return m_approvedButton; }

    // flatFlagButtonStyleSheet for the flag buttons below an ancestor.
    static QString flagButtonStyleSheet();

private:
    QPushButton* makeFlagButton(const QIcon& icon, const QString& uncheckedTip, const QString& checkedTip);
    void onApprovedToggled(bool checked);
    void onSourceChangedToggled(bool checked);

    ProjectPtr m_project;
    Translation* m_translation = nullptr;
    QPushButton* m_sourceChangedButton;
    QPushButton* m_approvedButton;
    const bool m_isGettext;
    const bool m_sheetFromAncestor;
};
