#pragma once

#include "property/Observer.h"

#include <QWidget>

class PropertyString;
class ResizingTextEdit;

// The comment editor under an ID's header: hidden until a comment exists or
// its field takes the focus; edits are undoable "change comment" steps.
// Escape leaves the field. The field is made when first needed (a comment
// to show, a request to open one, or textEdit): most IDs have none, and a
// text field is the costliest part of an ID's block.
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
    ResizingTextEdit* textEdit();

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
    // The field, made now if it does not exist yet.
    ResizingTextEdit* field();

    PropertyString* m_commentProperty = nullptr;
    ResizingTextEdit* m_textEdit = nullptr;
    const bool m_fieldSheetFromAncestor;
    bool m_readOnly = false;
    double m_documentMargin = 0;
};
