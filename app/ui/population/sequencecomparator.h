// SequenceComparator: the lab view in which students compare the sequences
// of individuals dropped on it. The first individual dropped becomes the
// reference; each later one becomes a row with its picture, the time step of
// its site at the drop, its number of differences from the reference, its
// site and its letters (a SequenceView).
//
// Individuals are copied when the drop lands: a row holds the letters, the
// picture, the generation and the site name, never an engine pointer, so a
// row outlives the individual it shows.
//
// Ownership: the comparator owns its header and reference rows and its
// scroll area (Qt children); the other rows are children of the scroll
// area's content, and each row's SequenceView is a child of its row. The
// list of sequence views only refers to views that those rows own. Main
// thread only.
#pragma once

#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <vector>

class QLabel;
class kelLabel;
class kelScrollArea;
class kelViewableWidget;

namespace Vantor {
class Species;
}

namespace nuvelo {

class SequenceComparator;
class SequenceView;
class UIIndividual;

class SequenceComparatorRow : public kelView
{
    Q_OBJECT
public:
    // A header row has texts in all four cells and no picture.
    SequenceComparatorRow(kelViewable* parent, SequenceComparator* comparator);
    ~SequenceComparatorRow() override;

    kelString getTypeName() override { return "SequenceComparatorRow"; }
    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;

    // Places the picture and the cells for the content width.
    void layoutCells(const std::vector<int>& widths, int contentWidth);

    int generation = -1;
    int differences = 0;
    kelString siteName;
    SequenceView* sequenceView = nullptr;
    QLabel* picture = nullptr;
    std::vector<kelView*> cells;

private:
    SequenceComparator* comparator_;
};

class SequenceComparator : public kelView
{
    Q_OBJECT
public:
    SequenceComparator(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~SequenceComparator() override;

    void configureWithXML(kelXMLElement* element) override;
    void setScreenRect(const kelRect& rect) override;
    kelString getTypeName() override { return "SequenceComparator"; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    bool canAcceptDrag() override;
    bool acceptsDragAt(const kelPosition& p) override;
    bool dropAt(const kelPosition& p) override;

    // The record's letters are those of the comparator's sequence name.
    void addIndividual(const UIIndividual& record, int generation, const kelString& site);
    void setNucleotideSpecies(Vantor::Species* species, const kelString& sequenceName, int index);
    // A row of the list (0 on), or all with a negative row; a non-empty
    // message is asked first.
    void deleteRow(int row, const kelString& message);
    void removeRows(int index);
    void setPointerIndex(int index);
    void setPointerRelative(float fraction);
    void sendDataPacket(const kelString& receiverId);
    void layoutRows(bool scrollToEnd);
    // The trash tool on a row.
    void rowPressed(SequenceComparatorRow* row);

    kelString getSequenceName() const { return sequenceName_; }
    const kelString& getPointerImage() const { return pointerImage_; }
    const kelString& getReferenceSequence() const { return referenceSequence_; }
    const std::vector<int>& getColumnWidths() const { return columnWidths_; }
    Vantor::Species* getReferenceSpecies() const { return referenceSpecies_; }
    int getPointerIndex() const { return pointerIndex_; }
    bool isConfigured() const { return configured_; }
    SequenceComparatorRow* getHeaderRow() const { return header_; }
    SequenceComparatorRow* getReferenceRow() const { return reference_; }
    const std::vector<SequenceComparatorRow*>& getRows() const { return rows_; }
    const std::vector<SequenceView*>& getSequenceViews() const { return views_; }
    int getRowHeight() const { return rowHeight_; }
    const kelColor& getRowColor() const { return rowColor_; }

private:
    SequenceComparatorRow* makeRow(const UIIndividual& record, int generation,
                                   const kelString& site, kelViewable* parent);
    void addCells(SequenceComparatorRow* row, const kelStringVector& texts);
    int contentWidth() const;

    int rowHeight_ = 30;
    std::vector<int> columnWidths_{50, 50, 50, 50};
    kelColor rowColor_{-1.f, -1.f, -1.f, 1.f};
    kelColor highlightColor_{0.2f, 0.8f, 0.2f, 1.f};
    kelColor pointerColor_{0.f, 0.f, 0.f, 1.f};
    kelString pointerImage_;
    kelString generationLabel_ = "Gen";
    kelString diffsLabel_ = "Diffs";
    kelString siteLabel_ = "Site";
    kelString sequenceName_;
    bool subtractReferenceGeneration_ = false;
    bool configured_ = false;
    Vantor::Species* referenceSpecies_ = nullptr;
    kelString referenceSequence_;
    int pointerIndex_ = 0;
    SequenceComparatorRow* header_ = nullptr;
    SequenceComparatorRow* reference_ = nullptr;
    std::vector<SequenceComparatorRow*> rows_;
    std::vector<SequenceView*> views_;
    kelScrollArea* scrollArea_ = nullptr;
    kelViewableWidget* content_ = nullptr;
};

} // namespace nuvelo
