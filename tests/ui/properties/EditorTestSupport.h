#pragma once

#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/Observable.h"
#include "property/Observer.h"

#include <QStringList>
#include <QUndoCommand>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Top-level entries of an undo stack, oldest first.
inline QStringList undoTexts(const QUndoStack* stack)
{
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
        texts.append(stack->text(i));
    return texts;
}

// The children of one top-level entry.
inline QStringList childTexts(const QUndoStack* stack, int index)
{
    QStringList texts;
    const QUndoCommand* command = stack->command(index);
    for (int i = 0; command && i < command->childCount(); ++i)
        texts.append(command->child(i)->text());
    return texts;
}

// Calls back for every change notification it receives.
class CallbackObserver : public Observer
{
public:
    explicit CallbackObserver(std::function<void()> changed)
        : m_changed(std::move(changed))
    {
    }
    void observableChanged(Observable*) override { m_changed(); }

private:
    std::function<void()> m_changed;
};

// A project, a shown parent for the editor widgets, a clean change manager.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChangeManager::instance()->reset();
        parent.resize(400, 300);
        parent.show();
    }
    void TearDown() override { EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0); }

    QUndoStack* stack() const { return project.undoStack(); }

    GProject project;
    QWidget parent;
};
