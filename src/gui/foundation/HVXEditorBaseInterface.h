#pragma once

// What the GUI foundation needs of the editor, which lives in a room above it: the editor's own
// scale factor. The editor base implements it; getEditorRelativeArea finds the editor by it.
class HVXEditorBaseInterface
{
public:
    virtual ~HVXEditorBaseInterface() = default;

    virtual double getEditorScaleFactor() const = 0;
};
