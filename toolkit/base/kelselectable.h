// kelSelectable: mix-in for drawn objects the user can pick in a canvas.
//
// Holds only the selected flag; the canvas that shows the object sets it when
// the user picks the object and the object draws itself highlighted while it
// is set. A new object is never selected.
#pragma once

class kelSelectable
{
public:
    virtual ~kelSelectable() = default;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

private:
    bool selected_ = false;
};
