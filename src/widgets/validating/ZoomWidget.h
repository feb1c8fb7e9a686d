#pragma once

#include <QList>
#include <QWidget>

class GIntEdit;
class QAction;
class QCheckBox;

// A bar of zoom controls for a graphics editor: a percent editor with slider,
// Zoom Out, Zoom In, 1:1 and Fit buttons, an "Auto Zoom" check box and four
// shortcut actions. It owns the zoom factor (1.0 = 100 %), steps it along a
// fixed ladder (0.1 .. 10, or up to 50 with the extended range), turns wheel
// deltas into continuous steps and reports every user step by signal; it
// never touches a view (EditorGraphicsView connects to it). Factors must be
// finite and above 0: others are refused with a warning. GUI thread only.
class ZoomWidget : public QWidget
{
    Q_OBJECT

public:
    enum ZoomOrigin
    {
        // A wheel or pinch step: the view keeps the point under the cursor.
        Mouse = 0,
        // Buttons, keys or the editor: the view keeps its centre.
        Controls = 1,
    };
    Q_ENUM(ZoomOrigin)

    ZoomWidget(QWidget* parent, bool extendedRange);
    ~ZoomWidget() override;

    double zoomValue() const { return m_currentZoom; }
    // Adds Zoom In, Zoom Out, Zoom 1:1 and Zoom Fit to target, so that their
    // shortcuts work while the focus is in it.
    void addZoomActions(QWidget* target);
    void setAutoFitAvailable(bool available);

signals:
    void zoomScaleChanged(double zoomValue, ZoomWidget::ZoomOrigin origin = Controls);
    void autoFitChanged(bool enabled);
    void fitInView();

public slots:
    // Shows the factor without a signal; values off the ladder are kept as
    // they are.
    void setZoom(double zoomValue);
    void setAutoFit(bool enabled);
    // delta in eighths of a degree, 120 per notch.
    void mouseZoom(int delta);
    void zoomIn();
    void zoomOut();
    void zoom100();
    void zoomFit();

private slots:
    void sliderValueChanged(int value);

private:
    void createActions();
    void switchAutoFitOff();
    void showZoom(double zoom);

    QList<double> m_zoomLevels;
    double m_currentZoom = 1.0;
    bool m_updatingEdit = false;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_zoom100Action = nullptr;
    QAction* m_zoomFitAction = nullptr;
    GIntEdit* m_zoomEdit = nullptr;
    QCheckBox* m_autoFitCheckBox = nullptr;
};
