#pragma once

#include "ui/idtree/FilterOptions.h"

#include <QFrame>
#include <QLineEdit>

// The bar above the ID list in which the user types part of an ID. Each
// change of the text is a filter on the ID text alone. The active flag
// changes only through activate and deactivate: Escape on an empty field
// hides the bar but leaves it active, so the panel shows it again with the
// list. GUI thread only.
class QuickFilterWidget : public QFrame
{
    Q_OBJECT

public:
    explicit QuickFilterWidget(QWidget* parent);
    ~QuickFilterWidget() override;

    // Shows the bar, focuses the field and selects its text.
    void activate();
    // Hides the bar and clears the field (a filter change when it held text).
    void deactivate();
    bool isActive() const { return m_active; }

    QLineEdit* lineEdit() { return &m_lineEdit; }

signals:
    void filterChanged(const FilterOptions& filter);

private slots:
    void onTextChanged(const QString& text);
    void onEscape();

private:
    QLineEdit m_lineEdit;
    bool m_active = false;
};
