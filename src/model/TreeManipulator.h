#pragma once

#include <QString>
#include <QStringList>

class Project;

// The structural operations on the ID tree of one project. A plain value
// class over a project that must outlive it; GUI thread only.
class TreeManipulator
{
public:
    explicit TreeManipulator(Project* project);

    Project* project() const { return m_project; }

    // The tree path of a written ID (the inverse of buildTranslationId in
    // mode 0, or in mode 1 with noPackage). Without noPackage an ID holding no
    // ":" is one element. In file mode 1 the text before the first namespace
    // delimiter is the file. The rest is split at every delimiter (empty
    // pieces kept) only when the file format has nested keys.
    QStringList splitTranslationId(const QString& id, bool noPackage) const;

private:
    Project* m_project;
};
