#pragma once

#include "property/Observer.h"

#include <QWidget>

class PropertyString;
class ResizingTextEdit;

// The comment editor under an ID's header: hidden until a comment exists or
// its field takes the focus; edits are undoable "change comment" steps.
// Escape leaves the field.
class EditCommentWidget : public QWidget, public Observer
{
    Q_OBJECT

public:
    // With fieldSheetFromAncestor the field's look comes from an ancestor
    // holding ResizingTextEdit::fieldStyleSheet.
    explicit EditCommentWidget(QWidget* parent, bool fieldSheetFromAncestor = false);
    ~EditCommentWidget() override;

    void setCommentProperty(PropertyString* property);
    void setReadOnly(bool readOnly);
    ResizingTextEdit* textEdit() const { return m_textEdit; }

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

public slots:
    // Opens an empty comment, or closes one that has the focus.
    void showWidget();
    void textChanged();
    void updateVisibility();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PropertyString* m_commentProperty = nullptr;
    ResizingTextEdit* m_textEdit;
    double m_documentMargin;
};
