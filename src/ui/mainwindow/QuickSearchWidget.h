#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

// The search bar under the editor's title bar: hidden until asked for, and
// again on Escape anywhere in the editor page or on its close button. The
// keyboard stays in its field while the user searches: Return and F3 ask for
// the next hit, Shift+Return and Shift+F3 (anywhere in the editor page) for
// the previous one. A miss turns the field red and says so beside it.
class QuickSearchWidget : public QFrame
{
    Q_OBJECT

public:
    // The parent is the editor page, which the Escape and Shift+F3 keys
    // watch.
    explicit QuickSearchWidget(QWidget* parent);
    ~QuickSearchWidget() override;

    // A non-empty text replaces the field's; then shows the bar with the
    // field focused and all its text selected.
    void showSearch(const QString& text);
    // Hides the bar; closing comes first.
    void hideSearch();

    // Until the text changes, the bar is opened again or clearNotFound.
    void showNotFound(bool offerSearchAll);
    void clearNotFound();
    bool showsNotFound() const;

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* findButton() const { return m_findButton; }
    QLabel* notFoundLabel() const { return m_notFoundLabel; }
    QLabel* searchAllLink() const { return m_searchAllLink; }

signals:
    void searchTextChanged(const QString& text);
    // Return, F3 or "Find" with text in the field.
    void findNext();
    // Shift+Return in the field with text in it, or Shift+F3.
    void findPrevious();
    // The link of the miss message.
    void searchAllRequested();
    // Before the bar hides, so the owner can place the keyboard where it
    // belongs instead of wherever Qt would pass it; hadKeyboard says whether
    // the keyboard was in the bar.
    void closing(bool hadKeyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void onFindRequested();
    void onFindPreviousRequested();
    void setFieldMissed(bool missed);

    QLineEdit* m_lineEdit;
    QPushButton* m_findButton;
    QLabel* m_notFoundLabel = nullptr;
    QLabel* m_searchAllLink = nullptr;
};
