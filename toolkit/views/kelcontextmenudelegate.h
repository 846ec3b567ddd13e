// kelContextMenuDelegate: whoever handles a chosen context-menu item. Every
// viewable is one; a viewable may map some of its items to another delegate.
#pragma once

#include "toolkit/text/kelstring.h"

class kelViewable;

class kelContextMenuDelegate
{
public:
    virtual ~kelContextMenuDelegate() = default;
    virtual void contextMenuItemChosen(const kelString& text, kelViewable* source) = 0;
};
