// kelMacroExpander: replaces the macros "$$_" name "_$$" of a text, where the
// name is a plain name (the empty group) or group "::" name, split at the
// first "::". Macros nest: an inner macro gives (part of) the outer's name.
//
// The text is scanned once from the left into one output text, with the
// places where the open macros start; the opening marker is tested first at
// each position, and "_$$" outside a macro is plain text. A macro that is
// never closed keeps its text. The work is linear in the text and its values,
// however many macros are left open or stay literal.
//
// Values may hold macros of their own, which the resolver expands by calling
// back into expand. That recursion is bounded per thread: beyond kMaxDepth
// nested values, or kMaxLookups lookups for one top-level text, macros stay
// literal, so a holder that refers to itself cannot exhaust the stack or the
// memory.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace kelMacroExpander {

constexpr int kMaxDepth = 16;
constexpr int kMaxLookups = 10000;

// Gives the value of one macro from its group and name.
using Resolver = std::function<kelString(const kelString& group, const kelString& name)>;

kelString expand(const kelString& text, const Resolver& resolve);

} // namespace kelMacroExpander
