#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;

// The search bar under the editor's title bar: hidden until asked for, and
// again on Escape anywhere in the editor page or on its close button.
class QuickSearchWidget : public QFrame
{
    Q_OBJECT

public:
    explicit QuickSearchWidget(QWidget* parent);
    ~QuickSearchWidget() override;

    // A non-empty text replaces the field's; then shows the bar with the
    // field focused and all its text selected.
    void showSearch(const QString& text);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* findButton() const { return m_findButton; }

signals:
    void searchTextChanged(const QString& text);
    // Return or "Find" with text in the field.
    void findNext();

private:
    void onTextChanged(const QString& text);
    void onFindRequested();

    QLineEdit* m_lineEdit;
    QPushButton* m_findButton;
};
