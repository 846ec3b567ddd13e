// kelFunction: a value whose content is computed from named input roles.
//
// A function is a kelValue: reading it evaluates it (when dirty) and hands
// the read on to its output value. Each role has a required type name and is
// bound to another value - a number, a vector, a text or another function -
// so functions nest and can be wired by id to any value of a model.
//
// Ownership: the kelValueOwner part keeps every value bound to a role with an
// owned flag; owned values die with the function or when their role is
// rebound, shared values (bound by id) never do. The output value is owned.
// Responders and the value manager are not owned.
//
// A shared value belongs to someone else (a rule's parameter) and may be
// deleted first: the function holds it (kelValueHolder), and when it goes
// every role it served is left unbound, its mirror null, so the next read of
// that role reads as a missing value (0, an empty vector or text). Nothing
// is looked up during an evaluation.
//
// Role names are case-insensitive: every role-name argument is lower-cased
// before use, and the role maps are ordered by the lower-cased name.
//
// Threading: none of this is guarded. sFunctionMap is process-wide and
// shared by all models, so functions may be loaded, destroyed and looked up
// from one thread at a time only; a function is evaluated by the thread that
// reads it.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/values/kelvalueholder.h"
#include "toolkit/values/kelvalueowner.h"

#include <cstdint>
#include <map>
#include <vector>

class kelFunctionResponder;
class kelValueManager;
class kelXMLElement;

class kelFunction : public kelValue, public kelValueOwner, private kelValueHolder
{
public:
    kelFunction(const kelString& name, kelValueManager* manager);
    ~kelFunction() override;

    kelFunction(const kelFunction&) = delete;
    kelFunction& operator=(const kelFunction&) = delete;

    // Builds the kind named by the element's "Type" child, loaded from the
    // element; null for a missing or unknown type. The caller owns the result.
    static kelFunction* makeFunction(kelXMLElement* element, kelValueManager* manager);
    // The function loaded last with exactly this "Id", or null.
    static kelFunction* findFunction(const kelString& id);

    // kelValue: a function is read, never written.
    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;
    void connectValues(const kelString& first, const kelString& second, kelValue* value) override;

    // Sets parameters from a "*"-separated text of key=value items.
    virtual void setData(const kelString& data) = 0;
    // Computes the result into the output value.
    virtual bool evaluate() = 0;
    // Reads a function element; a null element changes nothing.
    virtual void loadFunctionXML(kelXMLElement* element);

    // Binds a value to a declared role; false (nothing kept) when the role is
    // not declared or the value does not accept the role's type.
    bool setValueForRole(const kelString& role, kelValue* value, bool owned);
    kelValue* getValueForRole(const kelString& role) const;
    // Changes whenever a role is bound to another value, and differs between
    // any two functions, so that a caller keeping a role's value found by
    // name knows when to look again.
    uint64_t getRolesStamp() const { return rolesStamp_; }
    // The type name a role requires, or "" for an undeclared role.
    kelString getRoleType(const kelString& role) const;

    // setData, then tells every responder in list order.
    void setDataAndNotify(const kelString& data);
    void addResponder(kelFunctionResponder* responder);
    void removeResponder(kelFunctionResponder* responder);

    // Owners that cache functions between steps set the flag again to get a
    // fresh value on the next read; evaluate() never touches it.
    void setDirty(bool dirty) { dirty_ = dirty; }
    bool isDirty() const { return dirty_; }
    bool isCleanable() const { return cleanable_; }
    void setCleanable(bool cleanable) { cleanable_ = cleanable; }

    kelString getFunctionId() const { return functionId_; }
    kelValueManager* getValueManager() const { return manager_; }
    void setValueManager(kelValueManager* manager) { manager_ = manager; }
    kelValue* getOutput() const { return output_; }

protected:
    // Declares a role and binds its initial value; ignored when the name or
    // the type is "". mirror, when given, always points at the bound value.
    void addRole(const kelString& role, const kelString& type, kelValue* initial,
                 kelValue** mirror, bool owned);
    // A "float" role with an owned kelFloatValue default.
    void addFloatRole(const kelString& role, float defaultValue, kelValue** mirror);
    // Sets the content of the role's current value, in place, from the text
    // of element; true when both exist.
    bool setRoleValueFromXML(kelXMLElement* element, const kelString& role);
    // Binds a new owned value made from a data item: comma-separated numbers
    // for a "float vector" role, one number otherwise. Empty text: nothing.
    void bindRoleFromDataText(const kelString& role, const kelString& text);
    // Binds the numbers as a new owned float vector.
    void bindFloatVector(const kelString& role, const std::vector<float>& numbers);
    // Binds a value the function has just made, owned; deletes it when the
    // role refuses it. True when bound.
    bool bindNewValue(const kelString& role, kelValue* value);

    // Replaces (and deletes) the output value.
    void setOutput(kelValue* output);
    // The output of every toolkit kind: a float of 0, readable as "float".
    void useFloatOutput();
    // Writes a result to the output; true.
    bool writeResult(float result);
    // Writes a result to the output; false exactly when it equals 0.
    bool writeNonZeroResult(float result);

    // Role reads inside evaluate(): a missing value or a refused read gives
    // 0 (or an empty vector / text).
    static float readFloat(kelValue* value);
    static int readInt(kelValue* value);
    static std::vector<float> readFloatVector(kelValue* value);
    static kelString readString(kelValue* value);

    static std::map<kelString, kelFunction*> sFunctionMap;

private:
    // A shared value bound to roles is being deleted.
    void valueGone(kelValue* value) override;
    bool bindRole(const kelString& lowerRole, kelValue* value, bool owned);
    bool isBoundToOtherRole(const kelValue* value, const kelString& exceptRole) const;
    void loadRoleElement(kelXMLElement* roleElement);

    std::map<kelString, kelString> roleTypes_;
    std::map<kelString, kelValue*> roleValues_;
    std::map<kelString, kelValue**> roleMembers_;
    // A change stamp (kelTools::newChangeStamp; see getRolesStamp).
    uint64_t rolesStamp_;
    bool dirty_ = true;
    bool cleanable_ = false;
    kelValue* output_ = nullptr;
    kelString functionId_;
    kelValueManager* manager_ = nullptr;
    std::vector<kelFunctionResponder*> responders_;
};
