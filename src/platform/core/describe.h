#pragma once
// Data binding. Each component lists its data once, in describe():
//
//   void jump::describe(Describer& d) {
//       d.field("jumpVmin", jumpVmin);
//       d.field("colorJumps", colorJumps);
//       d.method("refill", &jump::refill);
//   }
//
// The same description loads templates, dumps state (tests, deep copies) and lets event lists call
// methods by name. Describers are visitors; the JSON side lives in template_*.cpp.
//
// An enum field lists the names of its values, in value order from 0, so data can say "tiled":
//   d.field("drawMode", drawMode, {"simple", "sliced", "tiled"});
// A field may carry the values data can sensibly hold; loading anything else is an error:
//   d.field("mass", mass, FieldCheck::atLeast(0));
//   d.field("points", points, FieldCheck::atLeastCount(3, "points"));
// Numbers in data are always finite (no overflow to infinity).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace slime {

class EventListBase;
class Component;

// A reference to a loaded resource (texture, sprite, clip, template...), stored by its path.
class AssetRefBase {
public:
    virtual ~AssetRefBase() = default;
    const std::string& path() const { return path_; }
    // Loads the resource at path; false with a message when it cannot be had.
    virtual bool load(const std::string& path, std::string& error) = 0;
    virtual void clear() = 0;

protected:
    std::string path_;
};

// Constant argument of a data-configured listener, or the argument a method is called with.
struct ObjectArg {
    RefBase* ref = nullptr;
};
using CallArg = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color>;

// A method callable by name from data (event lists, buttons).
struct MethodSlot {
    const char* name;
    // Which argument kind the method takes; monostate for none.
    CallArg argumentKind;
    std::function<void(Component&, const CallArg&)> invoke;
};

// The names of an enum's values, index = value.
using EnumNames = std::span<const char* const>;

// What a loaded number, vector (each coordinate) or list may hold.
struct FieldCheck {
    double min = 0;
    bool hasMin = false;
    bool strict = false;   // above min, not equal to it
    size_t minCount = 0;   // lists: at least this many entries
    const char* entries = "entries";  // what the entries are, for messages
    bool hasSpecial = false;  // one value below min that means something ("-1: from the shapes")
    double special = 0;
    const char* specialMeaning = "";

    static FieldCheck atLeast(double v) { return {v, true, false, 0}; }
    static FieldCheck atLeastOr(double v, double special, const char* meaning) {
        FieldCheck c{v, true, false, 0};
        c.hasSpecial = true;
        c.special = special;
        c.specialMeaning = meaning;
        return c;
    }
    static FieldCheck positive() { return {0, true, true, 0}; }
    static FieldCheck atLeastCount(size_t n, const char* entries = "entries") { return {0, false, false, n, entries}; }
};

// Type-erased handle on a Ref<T> field.
struct RefSlot {
    RefBase* ref;
    std::function<bool(Object*)> assign;  // false if the object is not of the right type
    const char* expected;                 // "scene object" or "component"
    std::function<Object*(class SceneObject&)> pick;  // object -> the referenced thing on it
};

class Describer {
public:
    virtual ~Describer() = default;

    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, double& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, Vec2& v) = 0;
    virtual void field(const char* name, Vec3& v) = 0;
    virtual void field(const char* name, Color& v) = 0;
    virtual void field(const char* name, std::vector<bool>& v) = 0;
    virtual void field(const char* name, std::vector<int>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<Vec2>& v) = 0;
    virtual void field(const char* name, std::vector<Vec3>& v) = 0;
    virtual void field(const char* name, std::vector<Color>& v) = 0;
    virtual void field(const char* name, EventListBase& v) = 0;
    virtual void field(const char* name, AssetRefBase& v) = 0;
    virtual void refField(const char* name, const RefSlot& slot) = 0;
    virtual void refListField(const char* name, size_t& count, const std::function<RefSlot(size_t)>& element) = 0;
    // Nested records and lists of records: the describer drives begin/end around each one.
    virtual bool beginObject(const char* name) = 0;
    virtual void endObject() = 0;
    virtual size_t beginList(const char* name, size_t currentSize) = 0;
    virtual void beginElement(size_t index) = 0;
    virtual void endElement() = 0;
    virtual void endList() = 0;
    virtual void methodSlot(const MethodSlot&) {}
    // An enum as its number; describers that read or write data use the names.
    virtual void enumField(const char* name, int& v, EnumNames) { field(name, v); }

    template <class E>
        requires std::is_enum_v<E>
    void field(const char* name, E& e, std::initializer_list<const char*> names) {
        int v = static_cast<int>(e);
        enumField(name, v, EnumNames(names.begin(), names.size()));
        e = static_cast<E>(v);
    }
    // An enum field needs the names of its values (above).
    template <class E>
        requires std::is_enum_v<E>
    void field(const char* name, E& e) = delete;

    // A field with the values it may hold; see the top of this file.
    template <class T>
    void field(const char* name, T& v, const FieldCheck& check) {
        check_ = &check;
        field(name, v);
        check_ = nullptr;
    }

    template <class T>
    void field(const char* name, Ref<T>& r) {
        refField(name, makeSlot(r));
    }

    template <class T>
    void field(const char* name, std::vector<Ref<T>>& refs) {
        size_t n = refs.size();
        // The loader sets n before it takes the slots and keeps them until the whole template is
        // built: size the list once, so that no slot handed out moves.
        refListField(name, n, [&refs, &n](size_t i) -> RefSlot {
            if (i >= refs.size()) refs.resize(std::max(i + 1, n));
            return makeSlot(refs[i]);
        });
        refs.resize(n);
    }

    // A nested record with its own describe(Describer&).
    template <class T>
    void object(const char* name, T& value) {
        if (beginObject(name)) {
            value.describe(*this);
            endObject();
        }
    }

    // A list of records, each with describe(Describer&).
    template <class T>
    void list(const char* name, std::vector<T>& values) {
        size_t n = beginList(name, values.size());
        values.resize(n);
        for (size_t i = 0; i < n; ++i) {
            beginElement(i);
            values[i].describe(*this);
            endElement();
        }
        endList();
    }

    template <class C>
    void method(const char* name, void (C::*fn)()) {
        methodSlot({name, std::monostate{}, [fn](Component& c, const CallArg&) { (static_cast<C&>(c).*fn)(); }});
    }
    template <class C, class A>
    void method(const char* name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        methodSlot({name, Arg{}, [fn](Component& c, const CallArg& a) {
                        if (auto* v = std::get_if<Arg>(&a)) (static_cast<C&>(c).*fn)(*v);
                    }});
    }

    template <class T>
    static RefSlot makeSlot(Ref<T>& r);

protected:
    // The check of the field being visited, if it has one.
    const FieldCheck* currentCheck() const { return check_; }

private:
    const FieldCheck* check_ = nullptr;
};

// A describer that reads and writes nothing: lists and refs keep their sizes, nested records are
// skipped. Visitors that look for one thing (a method, a field by name) override only what they need.
class PassiveDescriber : public Describer {
public:
    void field(const char*, bool&) override {}
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, double&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec2&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, std::vector<bool>&) override {}
    void field(const char*, std::vector<int>&) override {}
    void field(const char*, std::vector<float>&) override {}
    void field(const char*, std::vector<std::string>&) override {}
    void field(const char*, std::vector<Vec2>&) override {}
    void field(const char*, std::vector<Vec3>&) override {}
    void field(const char*, std::vector<Color>&) override {}
    void field(const char*, EventListBase&) override {}
    void field(const char*, AssetRefBase&) override {}
    void refField(const char*, const RefSlot&) override {}
    void refListField(const char*, size_t&, const std::function<RefSlot(size_t)>&) override {}
    bool beginObject(const char*) override { return false; }
    void endObject() override {}
    // The describer resizes a list to what this returns: keep it.
    size_t beginList(const char*, size_t currentSize) override { return currentSize; }
    void beginElement(size_t) override {}
    void endElement() override {}
    void endList() override {}
    using Describer::field;
};

}  // namespace slime

#include "platform/core/scene_object.h"

namespace slime {
template <class T>
RefSlot Describer::makeSlot(Ref<T>& r) {
    RefSlot s;
    s.ref = &r;
    s.assign = [&r](Object* o) { return r.assign(o); };
    if constexpr (std::is_base_of_v<SceneObject, T>) {
        s.expected = "scene object";
        s.pick = [](SceneObject& so) -> Object* { return &so; };
    } else {
        s.expected = "component";
        s.pick = [](SceneObject& so) -> Object* { return so.template getComponent<T>(); };
    }
    return s;
}
}  // namespace slime
