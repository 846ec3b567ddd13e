// The graph's data beyond drawing: the clipboard table, the data-holder
// value, playback through the stored data, the graph's events and the
// hiding of linear fits.
#include "toolkit/views/graph/kelgraph.h"

#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/qtevents/keltimer.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/views/kelviewservices.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

// Builds a tab-separated table in which each data-set renderer's getExportLines result is one
// column. The columns are gathered first because the row count is that of the longest one, known
// only at the end.
kelString kelGraph::getExportText() const
{
    std::vector<kelStringVector> columns;
    size_t rows = 0;
    for (kelGraphRenderer* r : renderers_) {
        // The kind flag is what makes the static_cast below valid, so the test has to stay in
        // front of it.
        if (!r->isKind(kelGraphRenderer::kDataSetRenderer))
            continue;
        columns.push_back(static_cast<kelDataSetRenderer*>(r)->getExportLines());
        rows = std::max(rows, columns.back().size());
    }
    kelString text;
    for (size_t i = 0; i < rows; ++i) {
        for (const kelStringVector& column : columns) {
            // A column that has run out still gets a filler, which keeps the columns after it in
            // place. With columns of 3 and 1 lines, rows 2 and 3 take the filler for the second
            // column. The filler has a tab of its own, so with the separator it spans two cells.
            text += i < column.size() ? column[i] : kelString(" \t ");
            text += '\t';
        }
        text += '\n';
    }
    return text;
}

kelString kelGraph::getData()
{
    kelString text;
    for (kelGraphRenderer* r : renderers_) {
        if (!r->isKind(kelGraphRenderer::kDataSetRenderer))
            continue;
        auto* data = static_cast<kelDataSetRenderer*>(r);
        kelFloatDataSetGroup* group = data->getCurrentDataSetGroup();
        // A renderer may have no current group; it then adds nothing to the value.
        if (!group)
            continue;
        for (int s = 0; s < group->count(); ++s) {
            kelFloatDataSet* set = group->getDataSet(s);
            for (int c = 0; c < set->columnCount(); ++c) {
                // The break goes before a column, once there is text, so columns of two and one
                // values give two values joined by a comma, a newline, then the third.
                if (!text.isEmpty())
                    text += '\n';
                const std::vector<float>& values = set->getColumn(c, false)->getValues();
                for (size_t i = 0; i < values.size(); ++i) {
                    if (i > 0)
                        text += ',';
                    text += kelTools::formatSignificant(values[i], 6);
                }
            }
        }
    }
    return text;
}

void kelGraph::contextMenuItemChosen(const kelString& text, kelViewable* source)
{
    if (text == "Export Data to Clipboard") {
        // Calls kelViewable's handler directly, passing over kelView's, which gets every other
        // item.
        kelViewable::contextMenuItemChosen(text, source);
        QGuiApplication::clipboard()->setText(getExportText().toQString());
        // The sound hook is optional and is tested before it is called.
        if (kelViewServices::instance().playSound)
            kelViewServices::instance().playSound("Copy");
        return;
    }
    kelView::contextMenuItemChosen(text, source);
}

int kelGraph::getPlaybackInterval() const { return timer_->timer().interval(); }

bool kelGraph::isPlaybackTimerActive() const { return timer_->timer().isActive(); }

void kelGraph::stopPlaybackTimer()
{
    timer_->timer().stop();
    playing_ = false;
}

// The step is stored even when stopping. The interval is worked out here only, so a new speed
// takes effect at the next call with play true: 10 steps/s gives 100 ms, while 2000 gives int(0.5)
// = 0, raised to 1.
void kelGraph::setPlaying(int step, bool play)
{
    playbackStep_ = step;
    if (!play) {
        stopPlaybackTimer();
        return;
    }
    // Speeds above 1000 steps/s play at one step per millisecond; a speed of 0
    // or below keeps the interval the timer had.
    if (stepsPerSecond_ > 0.f)
        timer_->timer().setInterval(std::max(1, int(1000.f / stepsPerSecond_)));
    timer_->timer().setSingleShot(false);
    timer_->timer().start();
    playing_ = true;
}

void kelGraph::handleEvent(kelEvent event, Broadcaster* sender)
{
    // The playback tick is recognised by its name and ends here; kelView does not see it.
    if (event.isEvent(kelString("PlaybackStepTimerExpired"))) {
        playbackTimerExpired();
        return;
    }
    kelView::handleEvent(event, sender);
}

void kelGraph::playbackTimerExpired()
{
    if (renderers_.empty()) {
        timer_->timer().stop();
        update();
        return;
    }
    bool more = false;
    // A copy: an action may change the list.
    const std::vector<kelGraphRenderer*> list = renderers_;
    for (kelGraphRenderer* r : list) {
        // playbackStep stands left of the || so that it runs for each data-set renderer, even
        // after one has already reported more. Action renderers follow the step but do not keep
        // playback going.
        if (r->isKind(kelGraphRenderer::kDataSetRenderer))
            more = static_cast<kelDataSetRenderer*>(r)->playbackStep(playbackStep_) || more;
        else if (r->isKind(kelGraphRenderer::kActionRenderer))
            r->updateForTimestep(playbackStep_);
    }
    if (more)
        ++playbackStep_;
    else
        timer_->timer().stop();
    update();
}

void kelGraph::clearLinearFits()
{
    for (kelGraphRenderer* r : renderers_)
        if (r->isKind(kelGraphRenderer::kScatterRenderer))
            static_cast<kelScatterGraphRenderer*>(r)->hideLinearFit();
    // A static call, made once after the loop, even when the list has no scatter renderer.
    kelScatterGraphRenderer::clearLinearFitHolders();
    update();
}
