// InterfaceLoader: turns an interface-description element into a view, by
// its element name.
//
// The 41 element names live in one kind table, searched in order and
// matched exactly. A row without a maker names a view of a subsystem that
// is not part of this build yet: the element builds nothing and a log line
// says the kind is still to come; its row gets its maker when that view
// lands. An element whose "Layout:SizePolicy" is "expandaspect" (any case)
// is first wrapped in a "FixedAspectView" element, whatever its name.
//
// Words to the lab's author: an element dressed as a view (ViewId and
// ScreenRect) that names no kind, and a view's child that its kind does not
// read ("ConectPoints"; for a kind that has not declared its keys yet, one
// that misspells a key every view reads, "ScreenRcet"), are each named once,
// with the interface file, the element and the nearest name the loader knows.
// A graph's renderer elements are read with their renderer's own keys, and a
// child one of them does not read is named with the renderer and its graph.
// A child that is itself a view kind or a template is read by its view. While
// a Words object lives (one lab's interface being built) each word is said
// once however often its element is built, and names the file.
//
// A loader is a small object made on the stack; it owns nothing (views
// belong to their parent widgets). One with a null parent or graphics tool
// builds nothing. Main thread only.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <functional>

class kelGraphicsTool;
class kelViewable;
class kelXMLElement;

namespace nuvelo {

class InterfaceLoader
{
public:
    using Maker = std::function<kelViewable*(const InterfaceLoader&, kelXMLElement*)>;

    InterfaceLoader(kelViewable* parent, kelGraphicsTool* tool) : parent_(parent), tool_(tool) {}
    virtual ~InterfaceLoader() = default;

    // The new view's viewable, or null (null element, no parent or tool, a
    // name not in the table or one whose view is still to come).
    kelViewable* createView(kelXMLElement* element) const;
    // Builds a view for each child whose tag is in tags (every child for an
    // empty list), in document order; the number that gave a view.
    int createChildViews(kelXMLElement* element, const kelStringVector& tags) const;

    kelViewable* getParent() const { return parent_; }
    kelGraphicsTool* getGraphicsTool() const { return tool_; }

    using Keys = const kelStringVector& (*)();
    // For a kind whose element holds parts with keys of their own (a
    // graph's renderer elements): the keys of a child that is such a part
    // (empty when its kind declares none), null for any other child.
    using PartKeys = const kelStringVector* (*)(const kelXMLElement* child);

    // One row of the kinds the loader builds: what makes the view, and the
    // keys its reader declares (none: only misspellings of a common key are
    // named), with the keys of its parts. The one table that builds a kind
    // is the one that checks what its element holds.
    struct ViewKind {
        Maker make;
        Keys keys = nullptr;
        PartKeys parts = nullptr;
        explicit operator bool() const { return bool(make); }
    };
    static const kelKindTable<ViewKind>& kindTable();

    // What builds the HTML views ("HtmlView", "InstructionView(s)"): web
    // views, which the web floor installs when the program starts, with the
    // keys their reader declares. Without one those elements build nothing.
    using HtmlViewMaker =
        std::function<kelViewable*(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)>;
    static void setHtmlViewMaker(HtmlViewMaker maker, Keys keys);

    // The keys the view framework reads from every view element.
    static const kelStringVector& commonViewKeys();
    // The keys a view kind reads beyond the common ones, declared beside its
    // reader (a chart's are its axis and series kinds' names); null for a
    // kind that has not declared them, or whose reader is not installed (the
    // HTML views without the web floor): only misspellings of a common key
    // are named in its elements.
    static const kelStringVector* keysOf(const kelString& kind);
    // For a kind whose element holds parts with keys of their own (a
    // graph's renderer elements): see PartKeys.
    static PartKeys partsOf(const kelString& kind);

    // The words of one load; the file is the interface file whose elements
    // are being built (empty when not known).
    class Words
    {
    public:
        Words();
        ~Words();
        Words(const Words&) = delete;
        Words& operator=(const Words&) = delete;
        void setFile(const kelString& file) { file_ = file; }

    private:
        friend class InterfaceLoader;
        kelString file_;
        kelStringVector said_;
        Words* outer_;
    };
    // Says one word about the lab's interface, once per load.
    static void say(const kelString& text);
    // The number a field of the view's element holds; a text that is no
    // number ("1OO", "1x20", "0,12") is named and `fallback` is given.
    static double numberIn(const kelXMLElement* view, const kelXMLElement* field, double fallback);

private:
    kelViewable* wrapInFixedAspectView(kelXMLElement* element) const;
    // Names the children of a built view's element that it does not read:
    // for a kind with declared keys every such child, for the others those
    // that misspell a common key.
    static void checkKeys(const kelXMLElement* element);
    // Names the children of a view's part (a renderer element) that its
    // keys do not hold.
    static void checkPartKeys(const kelXMLElement* view, const kelXMLElement* part, const kelStringVector& keys);

    kelViewable* parent_;
    kelGraphicsTool* tool_;
};

} // namespace nuvelo
