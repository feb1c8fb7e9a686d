#pragma once

#include <QWidget>

class QVBoxLayout;

// One page of the feedback dialog: its picture on the left, a column the
// dialog fills on the right. GUI thread only.
class FeedbackPage : public QWidget
{
    Q_OBJECT

public:
    // iconName is a file under ":/fnw_tools/feedback/" ("bug.svg").
    FeedbackPage(QWidget* parent, const QString& iconName);
    ~FeedbackPage() override;

    QVBoxLayout* contentLayout() const { return m_content; }

private:
    QVBoxLayout* m_content;
};
