/*
 * Draws a letter sequence as a strip that slides under a fixed central pointer, with the differing
 * positions marked behind the letters. setSequence stores the letters and the valid pointer range,
 * compareWith fills the list of differences, and render combines both with the pointer position.
 * Storing new letters leaves the old differences in place, so compareWith belongs after
 * setSequence.
 */
#include "app/ui/population/sequenceview.h"

#include "toolkit/views/kelgraphicstool.h"

#include <algorithm>

namespace nuvelo {

SequenceView::SequenceView(kelViewable* parent, kelGraphicsTool* tool, const kelColor& highlight,
                           const kelColor& pointer)
    : kelView(parent, tool, true), highlight_(highlight), pointer_(pointer)
{
    setScreenRect(kelRect(0.f, 200.f, 0.f, 50.f, false));
}

SequenceView::~SequenceView() = default;

void SequenceView::setSequence(const kelString& text, int index)
{
    sequence_ = text;
    const int length = int(text.length());
    firstIndex_ = 0;
    lastIndex_ = length - 1;
    if (index < 0)
        index = length / 2;
    // With 9 letters, an index of -1 gives 4 and 20 gives 8. An empty text leaves both the last
    // index and the pointer at -1.
    pointerIndex_ = std::min(std::max(index, 0), length - 1);
    update();
}

int SequenceView::compareWith(const kelString& text)
{
    if (text.length() != sequence_.length())
        return -1;
    differences_.clear();
    for (int i = 0; i < int(text.length()); ++i) {
        // Positions are added in rising order, which render relies on to walk the list once.
        if (text.at(i) != sequence_.at(i))
            differences_.push_back(i);
    }
    return int(differences_.size());
}

void SequenceView::setPointerIndex(int index)
{
    pointerIndex_ = std::min(std::max(index, firstIndex_), lastIndex_);
    update();
}

void SequenceView::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    const kelPosition letter = tool->getTextSize("G", getFontName());
    const float cw = letter.x, ch = letter.y;
    const float cx = float(width()) / 2.f, cy = float(height()) / 2.f;
    const kelColor previous = tool->setColor(pointer_);
    // The triangle stands in when no image is named or when drawing it fails.
    if (pointerImage_.isEmpty() ||
        !tool->drawImage(pointerImage_, this, true, 0.f, kelPosition(cx, 4.f)))
        tool->fillPolygon({{cx - 4.f, 0.f}, {cx + 4.f, 0.f}, {cx, 7.f}}, true);
    const kelColor black(0.f, 0.f, 0.f, 1.f);
    size_t nextDifference = 0;
    for (int i = 0; i < int(sequence_.length()); ++i) {
        // The pointed letter is centred: with letters 8 wide, a view 200 wide and the pointer at
        // 4, letter 4 lands at 100 and letter 0 at 68.
        const float x = float(i - pointerIndex_) * cw + cx;
        while (nextDifference < differences_.size() && differences_[nextDifference] < i)
            ++nextDifference;
        if (nextDifference < differences_.size() && differences_[nextDifference] == i) {
            tool->setColor(highlight_);
            tool->fillRect(kelRect(x - cw / 2.f, x + cw / 2.f, cy - ch / 2.f, cy + ch / 2.f, false));
        }
        if (x + cw < 0.f || x - cw > float(width()))
            continue;
        tool->drawText(kelString(QByteArray(1, sequence_.at(i))), getFontName(), 0, 0, false,
                       &black, kelPosition(x, cy));
    }
    tool->setColor(previous);
}

} // namespace nuvelo
