#pragma once

// What the Edit menu's cut, copy and paste call on the focused widget when it
// offers them.
class CopyPasteInterface
{
public:
    virtual ~CopyPasteInterface() = default;

    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
};
