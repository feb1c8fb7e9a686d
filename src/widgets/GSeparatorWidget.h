#pragma once

#include <QWidget>

// A horizontal line two pixels high: a dark row that fades out towards both
// ends over a light row that ends in opaque white on the right.
class GSeparatorWidget : public QWidget
{
public:
    explicit GSeparatorWidget(QWidget* parent);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
