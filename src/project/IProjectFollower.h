#pragma once

#include <QSharedPointer>

class Project;

// A lasting service that keeps in step with the controller's project (the
// source-reference index). The controller hands it every project it attaches
// and null when it keeps none; it never owns the follower's work.
class IProjectFollower
{
public:
    virtual ~IProjectFollower() = default;
    virtual void setProject(const QSharedPointer<Project>& project) = 0;
};
