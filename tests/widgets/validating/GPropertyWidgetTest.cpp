/*
 * Binds a GIntEdit to properties of a small QObject and checks both directions: the target's
 * notify signal updates the editor, and moving the slider writes to the target. connectToProperty
 * reads the value once and hooks up the notify signal, unless its last argument is 1, which leaves
 * only the writing. Log output is checked as well: a binding that cannot follow its property has
 * to leave one critical line, so LogCapture must exist before the binding is made.
 */
#include "widgets/GIntEdit.h"
#include "widgets/validating/GPropertyWidget.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Properties of each kind a binding meets: followed, without notify signal,
// with a notify signal that carries no value, and of another type.
class Target : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int fixed READ fixed WRITE setFixed)
    Q_PROPERTY(int bare READ bare WRITE setBare NOTIFY bareChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)

public:
    int level() const { return m_level; }
    // Calls are counted before the comparison, so a redundant write is noticed even though it
    // changes nothing.
    void setLevel(int v)
    {
        ++writes;
        if (v == m_level)
            return;
        m_level = v;
        emit levelChanged(v);
    }
    int fixed() const { return m_fixed; }
    void setFixed(int v) { m_fixed = v; }
    int bare() const { return m_bare; }
    // bareChanged carries no value, so it has nothing to hand to a slot that takes an int.
    void setBare(int v)
    {
        m_bare = v;
        emit bareChanged();
    }
    QString label() const { return m_label; }
    void setLabel(const QString& v)
    {
        m_label = v;
        emit labelChanged(v);
    }

    int writes = 0;
    using QObject::receivers;

signals:
    void levelChanged(int level);
    void bareChanged();
    void labelChanged(const QString& label);

private:
    int m_level = 30;
    int m_fixed = 40;
    int m_bare = 12;
    QString m_label = QStringLiteral("25");
};

// Members are destroyed in reverse order, so target goes before the edit that is bound to it.
struct BoundEdit {
    BoundEdit()
    {
        edit.setScale(GIntSliderScale(0, 100));
    }
    GIntEdit edit{nullptr, false, false};
    Target target;
};


// Qt itself complains of the refused connection; only our line counts here.
int criticalLines(const QString& log)
{
    // Qt's refusal is logged as critical too and names QObject::connect, so it cancels out: two
    // critical lines with one from Qt count as 1.
    return int(log.count(QStringLiteral("CRIT")) - log.count(QStringLiteral("QObject::connect")));
}

} // namespace

TEST(GPropertyWidget, BoundEditorShowsFollowsAndWritesBackTheProperty)
{
    LogCapture capture;
    GLogServer::setLevelMask(GLogServer::AllLevels);
    BoundEdit b;
    b.edit.connectToProperty(&b.target, "level", 0);
    b.edit.connectToProperty(&b.target, "level", 0);
    EXPECT_EQ(b.edit.value(), 30);
    EXPECT_EQ(b.edit.lineEdit()->text(), QStringLiteral("30"));
    EXPECT_EQ(b.edit.object(), &b.target);
    EXPECT_STREQ(b.edit.propertyName(), "level");

    // One notify connection after two bindings: the slot runs once per change.
    QSignalSpy shown(&b.edit, &GIntEdit::valueChanged);
    b.target.setLevel(70);
    EXPECT_EQ(b.edit.value(), 70);
    // The slider works in positions of the scale, not in values.
    EXPECT_EQ(b.edit.slider()->value(), GIntSliderScale(0, 100).positionOf(70));
    // A change that comes from the target is shown without being announced as the editor's own.
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(b.target.receivers(SIGNAL(levelChanged(int))), 1);

    b.target.writes = 0;
    b.edit.slider()->setValue(0);
    EXPECT_EQ(b.target.level(), 0);
    // One write, although setLevel emits levelChanged back to the editor: that echo must not cause
    // another.
    EXPECT_EQ(b.target.writes, 1);
    EXPECT_EQ(criticalLines(capture.text()), 0) << capture.text().toStdString();
}

TEST(GPropertyWidget, PropertyWithoutUsableNotifySignalIsShownOnceAndLogged)
{
    for (const char* name : {"fixed", "bare", "missing"}) {
        SCOPED_TRACE(name);
        LogCapture capture;
        GLogServer::setLevelMask(GLogServer::AllLevels);
        BoundEdit b;
        b.edit.connectToProperty(&b.target, name, 0);
        // A missing property is shown as 0, the others with their initial values.
        const int shown = QByteArray(name) == "fixed" ? 40 : QByteArray(name) == "bare" ? 12 : 0;
        EXPECT_EQ(b.edit.lineEdit()->text(), QString::number(shown));

        const QString log = capture.text();
        EXPECT_EQ(criticalLines(log), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("connectPropertyToSlot")));
        EXPECT_TRUE(log.contains(QStringLiteral("connection to property  %1  failed.").arg(QString::fromUtf8(name))))
            << log.toStdString();

        // For bare this changes the bound property itself, yet the editor keeps showing 12.
        b.target.setBare(90);
        EXPECT_EQ(b.edit.lineEdit()->text(), QString::number(shown));
    }
}

TEST(GPropertyWidget, ValueOfAnotherTypeIsConverted)
{
    BoundEdit b;
    // The initial text "25" is converted to an int when the binding reads it.
    b.edit.connectToProperty(&b.target, "label", 0);
    EXPECT_EQ(b.edit.value(), 25);
    b.target.setLabel(QStringLiteral("not a number"));
    EXPECT_EQ(b.edit.value(), 25) << "a QString notify signal does not reach updateWidget(int)";
}

TEST(GPropertyWidget, WriteOnlyBindingReadsNothingLogsNothingAndStillWrites)
{
    LogCapture capture;
    GLogServer::setLevelMask(GLogServer::AllLevels);
    BoundEdit b;
    b.edit.setValue(5);
    // The 1 makes the binding write-only: the editor keeps 5 although fixed is 40, and the absent
    // notify signal is not logged.
    b.edit.connectToProperty(&b.target, "fixed", 1);
    EXPECT_EQ(b.edit.value(), 5);
    EXPECT_TRUE(capture.text().isEmpty()) << capture.text().toStdString();

    // Position 9999 maps to 100, the top of the scale.
    b.edit.slider()->setValue(9999);
    EXPECT_EQ(b.target.fixed(), 100);
}

TEST(GPropertyWidget, WritesStopOnceTheObjectIsGone)
{
    BoundEdit b;
    auto target = std::make_unique<Target>();
    b.edit.connectToProperty(target.get(), "level", 0);
    target.reset();
    EXPECT_EQ(b.edit.object(), nullptr);
    // Position 5000 is the middle of the scale; the editor still takes the value 50, with no
    // object left to write to.
    b.edit.slider()->setValue(5000);
    EXPECT_EQ(b.edit.value(), 50);
}

TEST(GPropertyWidget, ConnectPropertyToSlotWithIncompatibleArgumentsConnectsNothing)
{
    LogCapture capture;
    GLogServer::setLevelMask(GLogServer::AllLevels);
    BoundEdit b;
    connectPropertyToSlot(&b.target, "label", &b.edit, "updateWidget(int)");
    EXPECT_EQ(b.target.receivers(SIGNAL(labelChanged(QString))), 0);
    EXPECT_EQ(criticalLines(capture.text()), 1) << capture.text().toStdString();

    // Matching types do connect, and repeating the call adds no second connection.
    connectPropertyToSlot(&b.target, "level", &b.edit, "updateWidget(int)");
    connectPropertyToSlot(&b.target, "level", &b.edit, "updateWidget(int)");
    EXPECT_EQ(b.target.receivers(SIGNAL(levelChanged(int))), 1);
}

#include "GPropertyWidgetTest.moc"
