/*
 * Builds a child widget that serves as its own viewable's widget, without a Qt parent when
 * `parent` is null.
 */
#include "toolkit/views/kelviewablewidget.h"

kelViewableWidget::kelViewableWidget(kelViewable* parent)
    : QWidget(parent ? parent->getWidget() : nullptr), kelViewable(parent, this, nullptr)
{
    addType("NativeView");
}
