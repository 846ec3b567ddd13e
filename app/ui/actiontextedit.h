// The text edits that turn typing into action strings.
//
// ActionTextEdit runs its lists when the user presses Return/Enter, leaves
// or enters the field, and when its data holder is set from elsewhere. Every
// "CUR_TEDIT_VALUE" in an action string stands for the current text, which is
// bound into the string so that the action reads exactly that text as one
// value: characters the action grammar reserves travel as the placeholder
// words the action layer reads back. Such an action runs with the origin of
// whoever wrote the text as well (a page that set the edit's text), as an
// action expanding the edit's holder does.
//
// Return in a single-line edit gives up the focus first, so the order is
// always: lose-focus, done-editing, enter, done-editing. Tab moves the focus
// and so runs lose-focus and done-editing only.
//
// ParameterTextEdit binds the field to one parameter of its model: leaving
// it sets the parameter from the field and then refreshes the field from the
// parameter, both by actions. TraitTextEdit shows one trait of one individual
// and sets it back by action; the individual, site and model are not owned
// and must outlive the edit (the information window that makes them closes
// with its individual).
//
// Main thread only.
#pragma once

#include "toolkit/views/keltextedit.h"

#include <memory>

class kelValue;

namespace Vantor {
class SimulationSite;
class TraitValueOwner;
class VisibleModel;
} // namespace Vantor

namespace nuvelo {

class ActionTextEdit : public kelTextEdit, public kelTextEditDelegate
{
    Q_OBJECT
public:
    ActionTextEdit(kelViewable* parent, const kelString& viewId, bool numbersOnly, bool multiLine);
    ActionTextEdit(kelViewable* parent, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads.
    static const kelStringVector& readKeys();
    void runActions(const kelStringVector& list);

    // Saved under its own kind with the keys it was configured with and the
    // text it holds now, so that a notes page keeps what the student typed.
    kelString getTypeName() override { return "ActionTextEdit"; }
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;

    // The action string with every "CUR_TEDIT_VALUE" replaced by the text,
    // bound so that the action reads it back unchanged as one value.
    static kelString bindValue(const kelString& action, const kelString& text);

    bool enterPressed(kelTextEdit* edit) override;
    bool tabPressed(kelTextEdit*) override { return false; }
    bool keyPressed(int, kelTextEdit*) override { return false; }
    bool focusLost(kelTextEdit* edit) override;
    bool focusGained(kelTextEdit* edit) override;
    void setData(const kelString& text) override;

    const kelStringVector& enterActions() const { return enterActions_; }
    const kelStringVector& loseFocusActions() const { return loseFocusActions_; }
    const kelStringVector& gainFocusActions() const { return gainFocusActions_; }
    const kelStringVector& doneEditingActions() const { return doneEditingActions_; }

protected:
    kelStringVector enterActions_, loseFocusActions_, gainFocusActions_, doneEditingActions_;

private:
    // The element it was last configured with, its own keys written back.
    std::unique_ptr<kelXMLElement> configuration_;
};

class ParameterTextEdit : public ActionTextEdit
{
    Q_OBJECT
public:
    ParameterTextEdit(kelViewable* parent, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads.
    static const kelStringVector& readKeys();
    // Shows its model's value, which the model keeps: not saved with a page.
    kelString getTypeName() override { return "View"; }
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    // Shows the value to the significant figures; without one, "Bad param ID"
    // (false).
    bool showParameterValue(kelValue* value);

private:
    bool reportingBadId_ = false;
    static int sCounter;
};

class TraitTextEdit : public ActionTextEdit
{
    Q_OBJECT
public:
    // `precision` is the number of significant figures the value is shown to.
    TraitTextEdit(kelViewable* parent, const kelString& traitName,
                  Vantor::TraitValueOwner* individual, Vantor::SimulationSite* site,
                  Vantor::VisibleModel* model, int precision, kelXMLElement* element);

    // Shows an individual's trait, which the individual keeps: not saved.
    kelString getTypeName() override { return "View"; }
    void saveOwnXML(kelXMLElement*, const kelString&) override {}

    const kelString& getTraitName() const { return traitName_; }
    Vantor::TraitValueOwner* getIndividual() const { return individual_; }
    Vantor::SimulationSite* getSite() const { return site_; }

private:
    kelString traitName_;
    Vantor::TraitValueOwner* individual_ = nullptr;
    Vantor::SimulationSite* site_ = nullptr;
};

} // namespace nuvelo
