#pragma once

#include <QLineEdit>

// A line edit that selects all its text when a click gives it the focus; the
// next click places the cursor as usual.
class LineEditWithAutoSelect : public QLineEdit
{
public:
    explicit LineEditWithAutoSelect(QWidget* parent);
    ~LineEditWithAutoSelect() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selectOnClick = false;
};
