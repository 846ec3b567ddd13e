/*
 * Maps ids to live renderers, draws groups of them and holds the installed factory. Loading from
 * XML goes through setRendererId, the one place that adds to the map; that method and the
 * destructor take entries out through eraseOwnEntry. A group passes its settings and draw calls on
 * to the renderers it holds.
 */
#include "toolkit/views/kelviewrenderer.h"

#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {
// Created on first use, so a renderer built during static initialisation still finds the map
// ready.
std::map<kelString, kelViewRenderer*>& registryKelviewrenderer()
{
    static std::map<kelString, kelViewRenderer*> renderers;
    return renderers;
}

std::unique_ptr<kelViewRendererFactory>& installedFactory()
{
    static std::unique_ptr<kelViewRendererFactory> factory;
    return factory;
}

void eraseOwnEntry(const kelString& id, kelViewRenderer* renderer)
{
    auto it = registryKelviewrenderer().find(id);
    if (it != registryKelviewrenderer().end() && it->second == renderer)
        registryKelviewrenderer().erase(it);
}
} // namespace

kelViewRenderer::kelViewRenderer(kelView* view) : view_(view)
{
    loadFromXML(nullptr);
}

kelViewRenderer::~kelViewRenderer()
{
    if (!rendererId_.isEmpty())
        eraseOwnEntry(rendererId_, this);
}

const kelStringVector& kelViewRenderer::readKeys()
{
    static const kelStringVector keys = {"RendererId", "Id", "Enabled"};
    return keys;
}

void kelViewRenderer::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    const kelXMLElement* id = element->getChild("RendererId");
    // "Id" is read only when "RendererId" is absent; an empty "RendererId" hides it and leaves the
    // id unchanged.
    if (!id)
        id = element->getChild("Id");
    if (id && !id->getText().isEmpty())
        setRendererId(id->getText());
    // Off only for a text beginning with f or F; absent, empty or "no" is on.
    enabled_ = element->getChildText("Enabled").toBool(BoolReading::NotStartingWithF);
}

// The latest claim on an id wins. The earlier holder keeps its id text, but findRenderer no longer
// returns it.
void kelViewRenderer::setRendererId(const kelString& id)
{
    if (!rendererId_.isEmpty())
        eraseOwnEntry(rendererId_, this);
    if (!id.isEmpty())
        registryKelviewrenderer()[id] = this;
    rendererId_ = id;
}

kelViewRenderer* kelViewRenderer::findRenderer(const kelString& id)
{
    auto it = registryKelviewrenderer().find(id);
    return it == registryKelviewrenderer().end() ? nullptr : it->second;
}

kelViewRendererGroup::~kelViewRendererGroup()
{
    deleteRenderers();
}

void kelViewRendererGroup::deleteRenderers()
{
    // Emptied before the deletes, so a second call, as from the base destructor after a derived
    // one, finds nothing to delete twice.
    std::vector<kelViewRenderer*> doomed;
    doomed.swap(renderers_);
    for (kelViewRenderer* r : doomed)
        delete r;
}

void kelViewRendererGroup::render()
{
    // Goes by index because render may append, which can move the vector's storage and would
    // invalidate iterators.
    for (size_t i = 0; i < renderers_.size(); ++i) {
        kelViewRenderer* r = renderers_[i];
        if (r->isEnabled())
            r->render();
    }
}

void kelViewRendererGroup::setEnabled(bool enabled)
{
    kelViewRenderer::setEnabled(enabled);
    // Overwrites each renderer's own flag: enabling the group also enables one that had been
    // switched off singly.
    for (kelViewRenderer* r : renderers_)
        r->setEnabled(enabled);
}

void kelViewRendererGroup::setGraphicsTool(kelGraphicsTool* tool)
{
    kelViewRenderer::setGraphicsTool(tool);
    for (kelViewRenderer* r : renderers_)
        r->setGraphicsTool(tool);
}

void kelViewRendererGroup::addRenderer(kelViewRenderer* renderer)
{
    // A group holding itself would draw without end, and a duplicate would be deleted twice.
    if (!renderer || renderer == this)
        return;
    if (std::find(renderers_.begin(), renderers_.end(), renderer) != renderers_.end())
        return;
    renderers_.push_back(renderer);
}

bool kelViewRendererGroup::takeRenderer(kelViewRenderer* renderer)
{
    auto it = std::find(renderers_.begin(), renderers_.end(), renderer);
    if (it == renderers_.end())
        return false;
    renderers_.erase(it);
    return true;
}

void kelViewRendererFactory::setFactory(kelViewRendererFactory* factory)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the factory and keep the
    // dead address.
    if (installedFactory().get() != factory)
        installedFactory().reset(factory);
}

kelViewRendererFactory* kelViewRendererFactory::getFactory()
{
    return installedFactory().get();
}
