#pragma once

// Asked by background scans whether they must stop. Called from worker threads
// while the owner sets its flag on the GUI thread, so implementations keep the
// answer in an atomic. 0 means go on; any other value means stop as soon as
// possible and return what there is.
class IAbortCheck
{
public:
    virtual int abortRequested() const = 0;
    virtual ~IAbortCheck() = default;
};
