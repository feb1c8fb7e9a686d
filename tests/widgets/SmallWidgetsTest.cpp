#include "widgets/FnwWindows11Style.h"
#include "widgets/GSpinner.h"
#include "widgets/GStyleableWidget.h"
#include "widgets/GStyledItemDelegate.h"
#include "widgets/NaturalSortListWidgetItem.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Every grab paints the spinner once, which advances it by one frame.
QImage paintOnce(GSpinner& spinner)
{
    return spinner.grab().toImage();
}

// A base style whose unpolish drops the viewport's background fill, as some
// platform styles do.
class ForgetfulStyle : public QProxyStyle
{
public:
    using QProxyStyle::unpolish;
    void unpolish(QWidget* widget) override
    {
        QProxyStyle::unpolish(widget);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            area->viewport()->setAutoFillBackground(false);
    }
};

// Panels as windows derive them, with a meta-object of their own, which
// keeps Qt from painting their style-sheet background by itself.
class TitleBar : public GStyleableWidget
{
    Q_OBJECT

public:
    using GStyleableWidget::GStyleableWidget;
};

class PlainBar : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

class ExposedDelegate : public GStyledItemDelegate
{
public:
    using GStyledItemDelegate::GStyledItemDelegate;
    using GStyledItemDelegate::initStyleOption;
};

} // namespace

TEST(GSpinner, PaintsNothingUntilStartedAndTurnsThroughTwentyFourFrames)
{
    GSpinner spinner(nullptr);
    EXPECT_EQ(spinner.minimumSize(), QSize(18, 18));
    EXPECT_EQ(spinner.maximumSize(), QSize(18, 18));
    spinner.resize(18, 18);
    const QImage empty = paintOnce(spinner);

    spinner.start();
    QList<QImage> frames;
    for (int i = 0; i < 24; ++i)
        frames.append(paintOnce(spinner));
    EXPECT_NE(frames.at(0), empty);
    EXPECT_NE(frames.at(1), frames.at(0));
    EXPECT_EQ(paintOnce(spinner), frames.at(0));

    // Starting a running spinner keeps its frame.
    spinner.start();
    EXPECT_EQ(paintOnce(spinner), frames.at(1));

    spinner.stop();
    EXPECT_EQ(paintOnce(spinner), empty);
    spinner.stop();
    EXPECT_EQ(paintOnce(spinner), empty);
    spinner.start();
    EXPECT_EQ(paintOnce(spinner), frames.at(0));
}

TEST(GStyleableWidget, PaintsItsStyleSheetBackground)
{
    for (const bool styleable : {true, false}) {
        SCOPED_TRACE(styleable ? "styleable" : "plain subclass");
        QWidget parent;
        parent.setStyleSheet(QStringLiteral("QWidget#panel { background-color: #00ff00 }"));
        QWidget* panel = styleable ? static_cast<QWidget*>(new TitleBar(&parent)) : new PlainBar(&parent);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setGeometry(10, 10, 20, 20);
        parent.resize(40, 40);
        // Grabbing the parent shows what the panel paints, not its palette fill.
        const QImage image = parent.grab().toImage();
        EXPECT_EQ(image.pixelColor(20, 20) == QColor(0, 255, 0), styleable);
    }
}

TEST(GStyledItemDelegate, NeverMarksTheCurrentItemFocused)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("item"));
    ExposedDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.state = QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_Enabled;
    delegate.initStyleOption(&option, model.index(0, 0));
    EXPECT_FALSE(option.state.testFlag(QStyle::State_HasFocus));
    EXPECT_TRUE(option.state.testFlag(QStyle::State_Selected));
    EXPECT_EQ(option.text, QStringLiteral("item"));
}

TEST(FnwWindows11Style, KeepsTheViewportFillAcrossPolishing)
{
    FnwWindows11Style style;
    EXPECT_EQ(style.objectName(), QStringLiteral("fnw windows11"));
    auto* base = new ForgetfulStyle;
    style.setBaseStyle(base);

    QScrollArea polished;
    polished.viewport()->setAutoFillBackground(true);
    style.polish(&polished);
    EXPECT_EQ(polished.viewport()->property("_q_original_autofill_background"), QVariant(true));
    polished.viewport()->setAutoFillBackground(false);
    style.polish(&polished);
    EXPECT_EQ(polished.viewport()->property("_q_original_autofill_background"), QVariant(true));

    // Unpolished without having been polished: the base may not drop the fill.
    QScrollArea fresh;
    fresh.viewport()->setAutoFillBackground(true);
    style.unpolish(&fresh);
    EXPECT_TRUE(fresh.viewport()->autoFillBackground());
    // Polished before: the base's unpolish has its way.
    polished.viewport()->setAutoFillBackground(true);
    style.unpolish(&polished);
    EXPECT_FALSE(polished.viewport()->autoFillBackground());

    QWidget plain;
    style.polish(&plain);
    style.unpolish(&plain);
}

TEST(NaturalSortListWidgetItem, SortsNumbersByValue)
{
    // The collator takes the default locale of its first use; the C locale
    // compares plainly.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QListWidget list;
    for (const QString& text : {QStringLiteral("a10"), QStringLiteral("a2"), QStringLiteral("a1")})
        (new NaturalSortListWidgetItem(&list))->setText(text);
    list.sortItems();
    QStringList order;
    for (int i = 0; i < list.count(); ++i)
        order.append(list.item(i)->text());
    EXPECT_EQ(order, QStringList({"a1", "a2", "a10"}));
}

#include "SmallWidgetsTest.moc"
