// SequenceView: the letter strip of one sequence, with the differing
// positions highlighted and a pointer over one position. The pointer stays at
// the centre and the strip slides under it. Used by the sequence comparator's
// rows and by the info window's sequence editor.
//
// The view holds a copy of the letters; it never reads an individual. Main
// thread only.
#pragma once

#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <vector>

namespace nuvelo {

class SequenceView : public kelView
{
    Q_OBJECT
public:
    SequenceView(kelViewable* parent, kelGraphicsTool* tool, const kelColor& highlight,
                 const kelColor& pointer);
    ~SequenceView() override;

    kelString getTypeName() override { return "SequenceView"; }

    // Stores the letters; a negative index points at the middle.
    void setSequence(const kelString& text, int index);
    const kelString& getSequence() const { return sequence_; }
    // The number of differing positions, or -1 (differences kept) when the
    // lengths differ.
    int compareWith(const kelString& text);
    const std::vector<int>& getDifferences() const { return differences_; }

    // Kept within [first, last].
    void setPointerIndex(int index);
    int getPointerIndex() const { return pointerIndex_; }
    int getFirstIndex() const { return firstIndex_; }
    int getLastIndex() const { return lastIndex_; }
    void setHighlightColor(const kelColor& color) { highlight_ = color; }
    void setPointerColor(const kelColor& color) { pointer_ = color; }
    void setPointerImage(const kelString& name) { pointerImage_ = name; }

    using QWidget::render;
    void render() override;

private:
    kelString sequence_;
    int pointerIndex_ = 0;
    int firstIndex_ = 0;
    int lastIndex_ = 0;
    kelColor highlight_;
    kelColor pointer_;
    kelString pointerImage_;
    std::vector<int> differences_;
};

} // namespace nuvelo
