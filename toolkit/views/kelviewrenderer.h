// kelViewRenderer: everything that draws inside a view (its background, the
// layers of a graph or landscape, smart images, a button's face).
//
// A renderer belongs to one view (not owned) and draws with the graphics tool
// the view hands it before each paint. It may carry an id under which actions
// find it: the process-wide registry maps ids to renderers without owning
// them. A renderer only ever removes registry entries that name itself, and an
// empty id is never registered, so renaming or destroying one renderer cannot
// unregister another that took the same id.
//
// kelViewRendererGroup is a renderer holding an ordered list of renderers,
// which it owns and draws in turn; every view is one. kelViewRendererFactory
// turns "Renderer" elements into renderers; the application installs the
// concrete factory, and the installed pointer owns it.
//
// Main thread only; the registry has no lock.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

class kelGraphicsTool;
class kelView;
class kelXMLElement;

class kelViewRenderer
{
public:
    explicit kelViewRenderer(kelView* view);
    virtual ~kelViewRenderer();
    kelViewRenderer(const kelViewRenderer&) = delete;
    kelViewRenderer& operator=(const kelViewRenderer&) = delete;

    virtual void render() = 0;
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual void setGraphicsTool(kelGraphicsTool* tool) { tool_ = tool; }

    // "RendererId" (else "Id") when not empty, and "Enabled" (false exactly
    // when its text starts with f or F). A null element changes nothing.
    void loadFromXML(const kelXMLElement* element);
    // The children loadFromXML reads.
    static const kelStringVector& readKeys();

    void setRendererId(const kelString& id);
    kelString getRendererId() const { return rendererId_; }
    bool isEnabled() const { return enabled_; }
    kelGraphicsTool* getGraphicsTool() const { return tool_; }
    kelView* getView() const { return view_; }

    static kelViewRenderer* findRenderer(const kelString& id);

private:
    kelString rendererId_;
    kelView* view_;
    bool enabled_ = true;
    kelGraphicsTool* tool_ = nullptr;
};

class kelViewRendererGroup : public kelViewRenderer
{
public:
    explicit kelViewRendererGroup(kelView* view) : kelViewRenderer(view) {}
    ~kelViewRendererGroup() override;

    // Draws every enabled renderer in insertion order; one added while
    // drawing is drawn in the same pass.
    void render() override;
    void setEnabled(bool enabled) override;
    void setGraphicsTool(kelGraphicsTool* tool) override;

    // Appends and takes ownership; null and renderers already held are ignored.
    void addRenderer(kelViewRenderer* renderer);
    // Hands a renderer back to the caller; false when it was not held.
    bool takeRenderer(kelViewRenderer* renderer);
    const std::vector<kelViewRenderer*>& getRenderers() const { return renderers_; }

protected:
    // Deletes the renderers; a derived group whose renderers use its own
    // members calls it from its destructor.
    void deleteRenderers();

private:
    std::vector<kelViewRenderer*> renderers_;
};

class kelViewRendererFactory
{
public:
    virtual ~kelViewRendererFactory() = default;
    // A new renderer for view configured from element, or null when the
    // element names nothing the factory knows. The caller owns the result.
    virtual kelViewRenderer* createRenderer(kelView* view, kelXMLElement* element) = 0;

    // Deletes the factory installed before and installs `factory` (may be null).
    static void setFactory(kelViewRendererFactory* factory);
    static kelViewRendererFactory* getFactory();
};
