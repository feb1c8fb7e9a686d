#pragma once

#include "property/ComputedPropertyT.h"

#include <QList>

class FolderNode;
class Project;
class PropertyString;

// The field "is_pluralization_folder" of a folder: true when every child is a
// concept named after a plural category ("zero", "one", "few", "many",
// "other", case-sensitive), so at most five; an empty folder counts. It
// watches the children list and, while there are at most five children, the
// concepts' names; larger folders cost nothing on renames. Owned by its folder.
class IsPluralizationFolder : public ComputedPropertyT<bool>
{
public:
    IsPluralizationFolder(Project* project, FolderNode* folder);
    ~IsPluralizationFolder() override;

    void observableDestroyed(Observable* observable) override;

protected:
    void attachSources() override;
    void updateSources(Observable* changed) override;
    bool compute() override;

private:
    void stopObservingNames();

    FolderNode* const m_folder;
    QList<PropertyString*> m_observedNames;
};
