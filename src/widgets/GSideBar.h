#pragma once

#include <QList>
#include <QScrollArea>

class GSettingsBase;
class GSideBarBox;
class QSplitter;
class QVBoxLayout;

// A scrollable column of titled boxes that fold to their titles, either
// stacked or in a vertical splitter whose handles share the height between
// them. The owner saves and restores which boxes are open and the splitter's
// sizes: each box under "<box object name>-expanded" (not prefixed, so the
// boxes of one settings group need distinct object names) and, in splitter
// mode when the side bar has an object name, the splitter under
// "<side bar object name>Splitter".
class GSideBar : public QScrollArea
{
    Q_OBJECT

public:
    GSideBar(QWidget* parent, bool useSplitter);

    void addBox(GSideBarBox* box);
    // A widget that is not a box: at the bottom of the column, or into the splitter.
    void addBottomWidget(QWidget* widget);
    // Gathers the boxes at the top of the column; nothing in splitter mode.
    void addStretch();

    // A box without a stored state opens.
    void restoreState(GSettingsBase& settings);
    // Boxes whose title is not expandable are left out.
    void saveState(GSettingsBase& settings);

    const QList<GSideBarBox*>& boxes() const { return m_boxes; }
    QSplitter* splitter() const { return m_splitter; }

    QSize minimumSizeHint() const override;

public slots:
    void onScroll(int pos);

private:
    QVBoxLayout* m_layout = nullptr;
    QSplitter* m_splitter = nullptr;
    QList<GSideBarBox*> m_boxes;
};
