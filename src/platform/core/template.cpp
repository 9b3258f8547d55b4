// JSON side of the data binding: template parsing, building objects, dumping and deep copies.
#include "platform/core/template.h"

#include <nlohmann/json.hpp>

#include <set>

#include "platform/core/component_registry.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"

namespace slime {
using json = nlohmann::json;

// Templates set the active flag before anything is awoken, so no notifications are due.
class TemplateBuilder {
public:
    // Writes the private flag directly, so nothing reacts to the change. Use it only on objects
    // still being built, as buildPrefab and buildObject do.
    static void setActiveFlag(SceneObject& o, bool v) { o.activeSelf_ = v; }
};

// Defined in this file so that code using Template need not see the JSON type. A Template holds it
// by shared pointer, so copies of a Template share one parsed tree.
struct Template::Data {
    json root;
};

// Only the presence of an "objects" key decides this; loadSceneText checks separately that the
// value is a list.
bool Template::isSceneFile() const { return data_->root.contains("objects"); }

// Returns null and fills error when the text is unusable; on success error is left as it was. Only
// the outer shape is checked here. Names, components and fields are checked when an object is
// built from the template.
std::shared_ptr<Template> Template::parse(std::string_view text, std::string source, std::string& error) {
    // The last argument turns exceptions off: bad input yields a discarded value, which the next
    // test catches.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = source + ": not valid JSON";
        return nullptr;
    }
    if (!j.is_object()) {
        error = source + ": a template must be a JSON object";
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    // source is moved only after both error paths, which still need it for their messages.
    t->source_ = std::move(source);
    t->data_ = std::make_shared<Data>();
    t->data_->root = std::move(j);
    return t;
}

// Ends up in the loader lambda registered below, which turns the path into a file name and hands
// the text to parse().
std::shared_ptr<Template> Template::loadResource(const std::string& path, std::string& error) {
    return Resources::load<Template>(path, error);
}

namespace {
// Registers the template loader once.
const bool templateLoaderRegistered = [] {
    // The path is relative to the resources folder and has no extension: "enemies/bat" reads
    // dataRoot() + "/resources/enemies/bat.json". The short path, not the file name, becomes the
    // template's source and so prefixes later build errors.
    Resources::setLoader<Template>([](const std::string& path, std::string& error) -> std::shared_ptr<Template> {
        std::string file = Resources::dataRoot() + "/resources/" + path + ".json";
        std::string text;
        if (!Resources::readTextFile(file, text)) {
            error = "resource '" + path + "' not found (looked for " + file + ")";
            return nullptr;
        }
        return Template::parse(text, path, error);
    });
    return true;
}();

// Wording for error messages, article included, so it fits after "expects a string, not". The
// numeric kinds of the JSON library (signed, unsigned, float) share the default branch.
std::string typeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

// Contract shared by the read functions: return false on a wrong shape and let the caller report
// it. Here out keeps its old value on failure, so a bad entry does not disturb a component's
// default.
bool readFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}
// Accepts a third entry and ignores it, so [3, 4, 9] reads as (3, 4).
bool readVec2(const json& j, Vec2& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}
// The third entry is optional and becomes 0: [3, 4] reads as (3, 4, 0). Callers for which 0 is a
// bad default must correct z themselves, as applyTransform does for scale.
bool readVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.f};
    return true;
}
// Takes a hex string or a list of three or four numbers. Without a fourth number alpha is 1, so
// [1, 0, 0] is opaque red.
bool readColor(const json& j, Color& out) {
    if (j.is_string()) return Color::fromHex(j.get<std::string>().c_str(), out);
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
    return true;
}
json vec(Vec2 v) { return json::array({v.x, v.y}); }
json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }
json col(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// Inverse of argFromJson. Vectors and colours become plain arrays, and only their length (2, 3 or
// 4) tells them apart when they are read back.
json argToJson(const CallArg& a) {
    return std::visit(
        [](auto&& v) -> json {
            using T = std::decay_t<decltype(v)>;
            // An empty argument becomes null; JsonDumper tests for this case first and leaves the
            // key out instead.
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) return vec(v);
            else if constexpr (std::is_same_v<T, Color>) return col(v);
            else return json(v);
        },
        a);
}

// The JSON has no type tag, so the type is inferred from the value: 2 gives an int, 2.5 a float,
// [1, 2] a Vec2, [1, 2, 3] a Vec3 and four numbers a Color. Whatever matches nothing, such as an
// object or a list of five, gives a default CallArg without an error.
CallArg argFromJson(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Must come before the general number test, which also accepts integers and would turn 2 into
    // a float.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) {
        Color c;
        std::string s = j.get<std::string>();
        // A string that starts with '#' but is not accepted as a colour stays ordinary text.
        if (!s.empty() && s[0] == '#' && Color::fromHex(s.c_str(), c)) return c;
        return s;
    }
    if (j.is_array()) {
        if (j.size() == 2) {
            Vec2 v;
            if (readVec2(j, v)) return v;
        }
        Vec3 v;
        if (j.size() == 3 && readVec3(j, v)) return v;
        Color c;
        if (j.size() == 4 && readColor(j, c)) return c;
    }
    return {};
}

// Where a reference points, as written in the data.
struct RefFixup {
    // Refers to the component's own reference field, which is filled in by finishBuild(). The
    // component must therefore stay where it is until then.
    RefSlot slot;
    // A copy of the JSON, not a pointer into it: a prefab's template can be released when
    // buildPrefab returns, before the reference is resolved.
    json value;
    std::string where;  // "object 'a/b': field 'x'"
    // The object the reference was written on; resolveRef walks up from it to find the root that
    // relative paths start from.
    SceneObject* context;
};

// State of one build, passed down the recursion. Building creates objects and collects errors and
// fixups without stopping at the first problem; finishBuild then resolves the fixups and turns the
// collected errors into one result.
struct BuildContext {
    Scene& scene;
    // Prefix for the errors, so that each message names the template, scene or copy it came from.
    std::string source;
    std::vector<std::string> errors;
    std::vector<RefFixup> fixups;
    std::vector<SceneObject*> roots;  // of this build: relative paths start here
    // Number of prefabs entered on the way to this point, not the number used in total; siblings
    // do not add up.
    int prefabDepth = 0;

    void error(const std::string& where, const std::string& what) { errors.push_back(source + ": " + where + ": " + what); }
};

// The root counts as inside itself, which lets a reference to the root be written as an empty
// index path.
bool isInside(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* cur = &o; cur; cur = cur->parent())
        if (cur == &root) return true;
    return false;
}

// Child positions from root down to o. If b is the second child of root and o is the first child
// of b, the walk upwards collects 0, 1 and the result is [1, 0]. Requires isInside(o, root):
// otherwise the walk passes the top of the tree and follows a null parent. For o == root the
// result is an empty list.
json indexPath(const SceneObject& o, const SceneObject& root) {
    json path = json::array();
    std::vector<int> rev;
    for (const SceneObject* cur = &o; cur != &root; cur = cur->parent()) {
        const auto& sibs = cur->parent()->children();
        for (size_t i = 0; i < sibs.size(); ++i)
            if (sibs[i].get() == cur) rev.push_back(int(i));
    }
    for (auto it = rev.rbegin(); it != rev.rend(); ++it) path.push_back(*it);
    return path;
}

// Loads fields from a JSON object into whatever describes itself.
class JsonLoader final : public Describer {
public:
    // obj is kept as a raw pointer and must outlive the loader. A null ctx means references cannot
    // be resolved later; refField then reports an error.
    JsonLoader(const json* obj, BuildContext* ctx, std::string where, SceneObject* context)
        : ctx_(ctx), where_(std::move(where)), context_(context) {
        // The bottom frame is the object itself; beginObject and beginElement push nested ones,
        // and get() always looks in the top frame.
        stack_.push_back({obj, {}});
    }
    std::vector<std::string> errors;

    // Fields present in the data that nothing described (typos, removed fields).
    void reportUnknown(const std::set<std::string>& allowed) {
        // Compares the data's keys with those that get() has noted, so it must run after
        // describe() has visited the fields of this level and before the frame is popped. allowed
        // names keys that are handled outside describe().
        const Frame& f = stack_.back();
        if (!f.obj || !f.obj->is_object()) return;
        for (auto& [k, v] : f.obj->items())
            if (!f.seen.count(k) && !allowed.count(k)) fail(k, "unknown field");
    }

    void field(const char* n, bool& v) override {
        // Pattern of the scalar overloads: a missing key leaves v at its current value, so
        // defaults set by the component survive, and a wrong type is reported without changing v.
        if (auto* j = get(n)) j->is_boolean() ? void(v = j->get<bool>()) : expect(n, "a boolean", *j);
    }
    void field(const char* n, int& v) override {
        if (auto* j = get(n)) {
            if (j->is_number_integer()) v = j->get<int>();
            else if (j->is_number_float() && j->get<double>() == double(int(j->get<double>()))) v = int(j->get<double>());
            else expect(n, "an integer", *j);
        }
    }
    void field(const char* n, float& v) override {
        if (auto* j = get(n)) readFloat(*j, v) ? void() : expect(n, "a number", *j);
    }
    void field(const char* n, double& v) override {
        if (auto* j = get(n)) j->is_number() ? void(v = j->get<double>()) : expect(n, "a number", *j);
    }
    void field(const char* n, std::string& v) override {
        if (auto* j = get(n)) j->is_string() ? void(v = j->get<std::string>()) : expect(n, "a string", *j);
    }
    void field(const char* n, Vec2& v) override {
        if (auto* j = get(n)) readVec2(*j, v) ? void() : expect(n, "a 2D vector [x, y]", *j);
    }
    void field(const char* n, Vec3& v) override {
        if (auto* j = get(n)) readVec3(*j, v) ? void() : expect(n, "a vector [x, y, z]", *j);
    }
    void field(const char* n, Color& v) override {
        if (auto* j = get(n)) readColor(*j, v) ? void() : expect(n, "a colour \"#rrggbb\" or [r, g, b, a]", *j);
    }
    // The list overloads differ only in the element reader they pass to list(); unlike the single
    // int field, an integer list does not accept 3.0.
    void field(const char* n, std::vector<bool>& v) override { list(n, v, "booleans", [](const json& e, bool& o) { return e.is_boolean() ? (o = e.get<bool>(), true) : false; }); }
    void field(const char* n, std::vector<int>& v) override { list(n, v, "integers", [](const json& e, int& o) { return e.is_number_integer() ? (o = e.get<int>(), true) : false; }); }
    void field(const char* n, std::vector<float>& v) override { list(n, v, "numbers", readFloat); }
    void field(const char* n, std::vector<std::string>& v) override { list(n, v, "strings", [](const json& e, std::string& o) { return e.is_string() ? (o = e.get<std::string>(), true) : false; }); }
    void field(const char* n, std::vector<Vec2>& v) override { list(n, v, "2D vectors", readVec2); }
    void field(const char* n, std::vector<Vec3>& v) override { list(n, v, "vectors", readVec3); }
    void field(const char* n, std::vector<Color>& v) override { list(n, v, "colours", readColor); }

    void field(const char* n, EventListBase& ev) override {
        const json* j = get(n);
        if (!j) return;
        if (!j->is_array()) return expect(n, "a list of listeners", *j);
        // Listeners in the data replace the existing ones instead of adding to them. A missing key
        // returns earlier and keeps them.
        ev.persistentCalls().clear();
        // Runs parallel to the event's calls: a rejected entry is added to neither, so index i
        // means the same listener in both.
        std::vector<json> targets;
        for (auto& e : *j) {
            // The contains() tests must come first, because operator[] on a const JSON object has
            // undefined behaviour for a missing key.
            if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("method") ||
                !(e["target"].is_string() || e["target"].is_object()) || !e["component"].is_string() ||
                !e["method"].is_string()) {
                fail(n, "each listener needs \"target\", \"component\" and \"method\" strings");
                continue;
            }
            EventListBase::PersistentCall call;
            call.targetPath = e["target"].is_string() ? e["target"].get<std::string>() : e["target"].dump();
            targets.push_back(e["target"]);
            call.componentType = e["component"].get<std::string>();
            call.method = e["method"].get<std::string>();
            if (e.contains("argument")) call.argument = argFromJson(e["argument"]);
            // An unknown type is reported but the call is still added, so the calls and targets
            // stay in step. "SceneObject" is let through because a listener may address the object
            // itself, which is not in the component registry.
            if (call.componentType != "SceneObject" && !ComponentRegistry::has(call.componentType))
                fail(n, "listener names unknown component type '" + call.componentType + "'");
            ev.addPersistentCall(std::move(call));
        }
        if (!ctx_) return;
        // The targets resolve with the other references.
        auto& calls = ev.persistentCalls();
        // A second pass, because each slot refers to a call's target inside the list; slots taken
        // while the list was still growing could be left pointing at moved entries.
        for (size_t i = 0; i < calls.size(); ++i) {
            RefSlot slot = Describer::makeSlot(calls[i].target);
            ctx_->fixups.push_back({slot, targets[i], where_ + ": field '" + n + "'", context_});
        }
    }

    void field(const char* n, AssetRefBase& a) override {
        const json* j = get(n);
        if (!j) return;
        // An explicit null empties the reference, whereas a missing key keeps it. The dumper
        // writes null for an empty path, so the two agree.
        if (j->is_null()) return a.clear();
        if (!j->is_string()) return expect(n, "a resource path", *j);
        std::string err;
        if (!a.load(j->get<std::string>(), err)) fail(n, err);
    }

    void refField(const char* n, const RefSlot& slot) override {
        const json* j = get(n);
        if (!j) return;
        if (j->is_null()) {
            // Null needs no lookup and is assigned at once; other values wait, since the object
            // they name may not have been built yet.
            slot.assign(nullptr);
            return;
        }
        if (!j->is_string() && !j->is_object()) return expect(n, "an object path", *j);
        if (ctx_) ctx_->fixups.push_back({slot, *j, where_ + ": field '" + n + "'", context_});
        else fail(n, "references cannot be set here");
    }

    void refListField(const char* n, size_t& count, const std::function<RefSlot(size_t)>& element) override {
        const json* j = get(n);
        if (!j) return;
        if (!j->is_array()) return expect(n, "a list of object paths", *j);
        // Passes the new length back to the describing code before its elements are requested.
        count = j->size();
        for (size_t i = 0; i < j->size(); ++i) {
            RefSlot slot = element(i);
            const json& e = (*j)[i];
            if (e.is_null()) continue;
            if (ctx_) ctx_->fixups.push_back({slot, e, where_ + ": field '" + n + "[" + std::to_string(i) + "]'", context_});
        }
    }

    // Pushes a frame and a prefix only when it returns true, so endObject() must be called only in
    // that case.
    bool beginObject(const char* n) override {
        const json* j = get(n);
        if (!j) return false;
        if (!j->is_object()) {
            expect(n, "an object", *j);
            return false;
        }
        stack_.push_back({j, {}});
        prefix_.push_back(n);
        return true;
    }
    void endObject() override {
        // Runs before the pops, because it needs this level's frame for the seen keys and its
        // prefix for the message.
        reportUnknown({});
        stack_.pop_back();
        prefix_.pop_back();
    }
    size_t beginList(const char* n, size_t currentSize) override {
        const json* j = get(n);
        // Pushed even when the list is missing or malformed, because endList() pops
        // unconditionally. The null arr makes beginElement use empty frames, so existing elements
        // are still visited but keep their values.
        lists_.push_back({nullptr, n});
        if (!j) return currentSize;
        if (!j->is_array()) {
            expect(n, "a list", *j);
            return currentSize;
        }
        lists_.back().arr = j;
        return j->size();
    }
    void beginElement(size_t i) override {
        const json* arr = lists_.back().arr;
        const json* e = arr ? &(*arr)[i] : nullptr;
        if (e && !e->is_object()) {
            fail(lists_.back().name + "[" + std::to_string(i) + "]", "expects an object");
            // With a null frame the element's fields all count as missing, which gives one error
            // for the element instead of one per field.
            e = nullptr;
        }
        stack_.push_back({e, {}});
        // The index becomes part of the prefix, so an error in the third entry of "levels" reads
        // "levels[2].cost".
        prefix_.push_back(lists_.back().name + "[" + std::to_string(i) + "]");
    }
    void endElement() override {
        reportUnknown({});
        stack_.pop_back();
        prefix_.pop_back();
    }
    void endList() override { lists_.pop_back(); }

private:
    struct Frame {
        const json* obj;
        // Keys that were asked for, whether or not the data has them.
        std::set<std::string> seen;
    };
    struct ListFrame {
        const json* arr;
        std::string name;
    };
    // The single way to look up a field, and the place that marks it as known. Null means there is
    // nothing to load, either because the key is absent or because the enclosing object was
    // unusable.
    const json* get(const char* n) {
        Frame& f = stack_.back();
        if (!f.obj || !f.obj->is_object()) return nullptr;
        f.seen.insert(n);
        auto it = f.obj->find(n);
        return it == f.obj->end() ? nullptr : &*it;
    }
    // Joins the open levels with dots: prefixes "stats" and "levels[2]" with field "cost" give
    // "stats.levels[2].cost".
    std::string fieldName(const std::string& n) const {
        std::string p;
        for (auto& s : prefix_) p += s + ".";
        return p + n;
    }
    void fail(const std::string& n, const std::string& what) {
        errors.push_back(where_ + ": field '" + fieldName(n) + "': " + what);
    }
    void expect(const char* n, const char* what, const json& got) {
        fail(n, std::string("expects ") + what + ", not " + typeOf(got));
    }
    template <class T, class F>
    void list(const char* n, std::vector<T>& v, const char* what, F read) {
        const json* j = get(n);
        if (!j) return;
        if (!j->is_array()) return expect(n, (std::string("a list of ") + what).c_str(), *j);
        // Filled separately and moved into v only when each entry was read, so one bad entry
        // leaves the old list whole. The first bad entry ends the reading and is the one reported.
        std::vector<T> out(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            // A local value rather than out[i], because elements of std::vector<bool> cannot be
            // bound to the bool& that the reader takes.
            T value{};
            if (!read((*j)[i], value)) return fail(n, std::string("expects a list of ") + what + "; entry " + std::to_string(i) + " is " + typeOf((*j)[i]));
            out[i] = value;
        }
        v = std::move(out);
    }

    BuildContext* ctx_;
    std::string where_;
    SceneObject* context_;
    std::vector<Frame> stack_;
    std::vector<ListFrame> lists_;
    std::vector<std::string> prefix_;
};

// Writes every described field to JSON.
class JsonDumper final : public Describer {
public:
    // References are written relative to root. The stack starts with a pointer to this object's
    // own out member, so a dumper must not be copied or moved while in use.
    explicit JsonDumper(const SceneObject* root) : root_(root) { stack_.push_back(&out); }
    json out = json::object();

    void field(const char* n, bool& v) override { put(n, v); }
    void field(const char* n, int& v) override { put(n, v); }
    void field(const char* n, float& v) override { put(n, v); }
    void field(const char* n, double& v) override { put(n, v); }
    void field(const char* n, std::string& v) override { put(n, v); }
    void field(const char* n, Vec2& v) override { put(n, vec(v)); }
    void field(const char* n, Vec3& v) override { put(n, vec(v)); }
    void field(const char* n, Color& v) override { put(n, col(v)); }
    void field(const char* n, std::vector<bool>& v) override { put(n, json(v)); }
    void field(const char* n, std::vector<int>& v) override { put(n, json(v)); }
    void field(const char* n, std::vector<float>& v) override { put(n, json(v)); }
    void field(const char* n, std::vector<std::string>& v) override { put(n, json(v)); }
    void field(const char* n, std::vector<Vec2>& v) override { putList(n, v); }
    void field(const char* n, std::vector<Vec3>& v) override { putList(n, v); }
    void field(const char* n, std::vector<Color>& v) override {
        json a = json::array();
        for (auto& c : v) a.push_back(col(c));
        put(n, a);
    }
    void field(const char* n, EventListBase& ev) override {
        json a = json::array();
        for (auto& c : ev.persistentCalls()) {
            // The target is written from the live reference, not from the path text that the
            // loader stored in the call.
            json e = {{"target", refJson(c.target.get())}, {"component", c.componentType}, {"method", c.method}};
            if (!std::holds_alternative<std::monostate>(c.argument)) e["argument"] = argToJson(c.argument);
            a.push_back(e);
        }
        put(n, a);
    }
    void field(const char* n, AssetRefBase& a) override { put(n, a.path().empty() ? json(nullptr) : json(a.path())); }
    void refField(const char* n, const RefSlot& slot) override { put(n, refJson(slot.ref->object())); }
    void refListField(const char* n, size_t& count, const std::function<RefSlot(size_t)>& element) override {
        json a = json::array();
        for (size_t i = 0; i < count; ++i) a.push_back(refJson(element(i).ref->object()));
        put(n, a);
    }
    bool beginObject(const char* n) override {
        (*stack_.back())[n] = json::object();
        // The pointer stays valid while siblings are added, because the JSON library keeps object
        // members in a map whose nodes do not move.
        stack_.push_back(&(*stack_.back())[n]);
        return true;
    }
    void endObject() override { stack_.pop_back(); }
    size_t beginList(const char* n, size_t currentSize) override {
        (*stack_.back())[n] = json::array();
        lists_.push_back(&(*stack_.back())[n]);
        return currentSize;
    }
    void beginElement(size_t) override {
        lists_.back()->push_back(json::object());
        // Appending may move earlier elements of the array, but their pointers were already popped
        // by endElement(), so just the newest one is held.
        stack_.push_back(&lists_.back()->back());
    }
    void endElement() override { stack_.pop_back(); }
    void endList() override { lists_.pop_back(); }

private:
    template <class V>
    void putList(const char* n, const std::vector<V>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(vec(e));
        put(n, a);
    }
    void put(const char* n, json v) { (*stack_.back())[n] = std::move(v); }
    // Inside the dumped tree: a path of child indices (robust to equal names); elsewhere: the id.
    json refJson(Object* o) const {
        if (!o) return nullptr;
        // A component is located through the object that owns it. If o is neither kind, so stays
        // null and the id form is used.
        const SceneObject* so = dynamic_cast<SceneObject*>(o);
        if (!so)
            if (auto* c = dynamic_cast<Component*>(o)) so = &c->gameObject();
        if (root_ && so && isInside(*so, *root_)) {
            // Index paths and component positions are read back by the "local" branch of
            // resolveRef; a reference to the object itself has no "component" key.
            json r = {{"local", indexPath(*so, *root_)}};
            if (auto* c = dynamic_cast<Component*>(o)) {
                int index = 0;
                for (auto& other : so->components()) {
                    if (other.get() == c) break;
                    ++index;
                }
                r["component"] = index;
            }
            return r;
        }
        // An instance id means something only in the running process and while that object exists,
        // which suits copying within a scene.
        return {{"id", o->instanceId()}};
    }
    const SceneObject* root_;
    std::vector<json*> stack_;
    std::vector<json*> lists_;
};

// ---- building -----------------------------------------------------------------------------

void applyTransform(const json& t, SceneObject& o, BuildContext& ctx, const std::string& where) {
    if (!t.is_object()) return ctx.error(where, "field 'transform' expects an object");
    for (auto& [k, v] : t.items()) {
        if (k == "position") {
            Vec3 p;
            readVec3(v, p) ? o.transform().setLocalPosition(p) : ctx.error(where, "field 'transform.position' expects [x, y, z]");
        } else if (k == "rotation") {
            float r;
            readFloat(v, r) ? o.transform().setLocalRotation(r) : ctx.error(where, "field 'transform.rotation' expects degrees");
        } else if (k == "scale") {
            Vec3 s{1, 1, 1};
            if (readVec3(v, s)) {
                // readVec3 fills a missing z with 0, which would flatten the object; [2, 2]
                // therefore scales by (2, 2, 1).
                if (v.size() == 2) s.z = 1;
                o.transform().setLocalScale(s);
            } else {
                ctx.error(where, "field 'transform.scale' expects [x, y, z]");
            }
        } else {
            ctx.error(where, "field 'transform." + k + "': unknown field");
        }
    }
}

SceneObject* buildObject(const json& j, SceneObject* parent, BuildContext& ctx, const std::string& parentPath);

// Builds the prefab's own tree in place of the entry that names it, then applies the few overrides
// from that entry. Each null return has put an error into ctx first.
SceneObject* buildPrefab(const json& j, SceneObject* parent, BuildContext& ctx, const std::string& parentPath) {
    std::string where = "object '" + parentPath + "'";
    if (!j["prefab"].is_string()) {
        ctx.error(where, "field 'prefab' expects a resource path");
        return nullptr;
    }
    // Counted from 0 in the outermost build, so 17 prefabs can be nested and the next one is
    // refused. Without the limit a prefab that contains itself would recurse until the stack
    // overflows.
    if (ctx.prefabDepth > 16) {
        ctx.error(where, "prefabs nest too deeply (a prefab that contains itself?)");
        return nullptr;
    }
    std::string err;
    auto t = Template::loadResource(j["prefab"].get<std::string>(), err);
    if (!t) {
        ctx.error(where, err);
        return nullptr;
    }
    // A separate context gives errors inside the prefab the prefab's source as prefix. The empty
    // parent path passed below makes the object paths in those messages start at the prefab's
    // root.
    BuildContext inner{ctx.scene, t->source(), {}, {}, {}, ctx.prefabDepth + 1};
    SceneObject* o = buildObject(t->data().root, parent, inner, "");
    if (o) inner.roots.push_back(o);
    // Copied unchanged, since each message already carries its source.
    ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
    // The prefab's own references are relative to the prefab's root.
    for (auto& f : inner.fixups) {
        f.context = o;
        ctx.fixups.push_back(std::move(f));
    }
    if (!o) return nullptr;
    // Overrides come after the build so that they win over the prefab's values. A name, tag or
    // active value of the wrong type matches none of its branches and ends in the last one, as an
    // error.
    for (auto& [k, v] : j.items()) {
        if (k == "prefab") continue;
        if (k == "name" && v.is_string()) o->setName(v.get<std::string>());
        else if (k == "tag" && v.is_string()) o->setTag(v.get<std::string>());
        else if (k == "active" && v.is_boolean()) TemplateBuilder::setActiveFlag(*o, v.get<bool>());
        else if (k == "transform") applyTransform(v, *o, ctx, where);
        else ctx.error(where, "field '" + k + "' cannot be overridden on a prefab (name, tag, active, transform)");
    }
    return o;
}

// Creates one object with its components and then its children, recursively. Mistakes inside the
// object are collected in ctx and the build goes on, so one run can report many of them; null is
// returned only when there is no object at all, and then an error has been recorded.
SceneObject* buildObject(const json& j, SceneObject* parent, BuildContext& ctx, const std::string& parentPath) {
    if (!j.is_object()) {
        ctx.error("object '" + parentPath + "'", "a child must be a JSON object");
        return nullptr;
    }
    // Comes before createObject, because the prefab's root takes the place of this entry and no
    // wrapper object is made.
    if (j.contains("prefab")) return buildPrefab(j, parent, ctx, parentPath);
    // A missing name is allowed and becomes "object"; one of the wrong type gets the same name
    // here and an error in the loop below.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "object";
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string where = "object '" + path + "'";
    SceneObject& o = ctx.scene.createObject(name, parent);
    // Walks the keys to catch unknown ones. The JSON library iterates in sorted key order, not
    // file order, so components and children are left to the code after the loop, where their
    // order is fixed.
    for (auto& [k, v] : j.items()) {
        if (k == "name") {
            if (!v.is_string()) ctx.error(where, "field 'name' expects a string");
        } else if (k == "tag") {
            v.is_string() ? o.setTag(v.get<std::string>()) : ctx.error(where, "field 'tag' expects a string");
        } else if (k == "active") {
            // Not yet awoken: setting the flag directly is enough.
            v.is_boolean() ? TemplateBuilder::setActiveFlag(o, v.get<bool>()) : ctx.error(where, "field 'active' expects a boolean");
        } else if (k == "transform") {
            applyTransform(v, o, ctx, where);
        } else if (k != "components" && k != "children") {
            ctx.error(where, "field '" + k + "': unknown field");
        }
    }
    if (j.contains("components")) {
        const json& comps = j["components"];
        if (!comps.is_array()) ctx.error(where, "field 'components' expects a list");
        else
            for (size_t i = 0; i < comps.size(); ++i) {
                const json& cj = comps[i];
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    ctx.error(where, "component " + std::to_string(i) + " needs a \"type\"");
                    continue;
                }
                std::string type = cj["type"].get<std::string>();
                auto comp = ComponentRegistry::create(type);
                if (!comp) {
                    ctx.error(where, "unknown component type '" + type + "'");
                    continue;
                }
                // Ownership passes to the object before the fields are loaded, so the component is
                // already in its final place when its reference slots are collected.
                Component& c = o.addComponent(std::move(comp));
                // One loader per component, so seen keys and errors do not mix between components.
                JsonLoader loader(&cj, &ctx, where + ": component '" + type + "'", &o);
                c.describe(loader);
                // These two keys belong to the builder and are not expected from describe();
                // without the exception each component would be reported for its "type".
                loader.reportUnknown({"type", "enabled"});
                if (cj.contains("enabled")) {
                    if (cj["enabled"].is_boolean()) c.setEnabled(cj["enabled"].get<bool>());
                    else loader.errors.push_back(where + ": component '" + type + "': field 'enabled' expects a boolean");
                }
                // The loader's messages lack the source, which is added here; errors made through
                // ctx.error() already have it.
                for (auto& e : loader.errors) ctx.errors.push_back(ctx.source + ": " + e);
            }
    }
    if (j.contains("children")) {
        const json& ch = j["children"];
        if (!ch.is_array()) ctx.error(where, "field 'children' expects a list");
        else
            for (auto& c : ch) buildObject(c, &o, ctx, path);
    }
    return &o;
}

// Turns a written reference into an object. Null with why filled is an error; null with why empty
// is a deliberate empty reference. The forms are {"id"}, {"local"} with an optional "component",
// and a path string.
Object* resolveRef(const RefFixup& f, BuildContext& ctx, std::string& why) {
    const json& v = f.value;
    SceneObject* target = nullptr;
    SceneObject* base = f.context;
    // The root this reference is relative to: the build root containing its object.
    SceneObject* root = nullptr;
    // No early exit: if several roots contain the object, the last one in the list is used. root
    // stays null when none does, and relative forms then fail as dangling.
    for (SceneObject* r : ctx.roots)
        if (base && isInside(*base, *r)) root = r;
    if (v.is_object() && v.contains("id")) {
        // The id may belong to an object that has been destroyed since the dump, so the lookup can
        // fail.
        Object* o = v["id"].is_number_unsigned() ? Object::findById(v["id"].get<uint32_t>()) : nullptr;
        if (!o) why = "refers to an object that no longer exists";
        return o;
    }
    if (v.is_object() && v.contains("local")) {
        // The walk starts at the root, so an empty list means the root itself; [1, 0] goes to its
        // second child and then to that child's first child.
        target = root;
        if (v["local"].is_array())
            for (auto& idx : v["local"]) {
                // The sign is tested before the cast to size_t, which would turn a negative index
                // into a huge one.
                if (!target || !idx.is_number_integer() || idx.get<int>() < 0 ||
                    size_t(idx.get<int>()) >= target->children().size()) {
                    target = nullptr;
                    break;
                }
                target = target->children()[size_t(idx.get<int>())].get();
            }
        if (target && v.contains("component")) {
            int ci = v["component"].is_number_integer() ? v["component"].get<int>() : -1;
            if (ci < 0 || size_t(ci) >= target->components().size()) {
                why = "refers to a missing component";
                return nullptr;
            }
            // Returned without pick(), because the exact component is known; its type is checked
            // when finishBuild assigns it.
            return target->components()[size_t(ci)].get();
        }
    } else if (v.is_string()) {
        std::string p = v.get<std::string>();
        // An empty string means no object, not an error: why stays empty and finishBuild assigns
        // null.
        if (p.empty()) return nullptr;
        if (p[0] == '/') {
            target = ctx.scene.findIncludingInactive(p);
        } else if (p == ".") {
            target = root;
        } else if (root && root->parent() == nullptr && ctx.roots.size() > 1) {
            target = ctx.scene.findIncludingInactive("/" + p);  // a scene file: paths start at a root
        } else if (root) {
            target = root->findChild(p);
        }
    }
    if (!target) {
        // Reached by the path and "local" forms alike; a JSON object is shown as its text.
        why = "dangling reference '" + (v.is_string() ? v.get<std::string>() : v.dump()) + "'";
        return nullptr;
    }
    // The path names an object but the field may want a component on it, so the slot chooses what
    // to take.
    Object* picked = f.slot.pick(*target);
    if (!picked) why = "object '" + target->path() + "' has no component of the referenced type";
    return picked;
}

// Runs after the whole tree exists, so a reference may point to an object that comes later in the
// data. Returns false if this build collected any error, including those from loading; error is
// written only then.
bool finishBuild(BuildContext& ctx, std::string& error) {
    for (auto& f : ctx.fixups) {
        std::string why;
        Object* o = resolveRef(f, ctx, why);
        if (!o && !why.empty()) {
            ctx.errors.push_back(ctx.source + ": " + f.where + ": " + why);
            continue;
        }
        if (!f.slot.assign(o)) ctx.errors.push_back(ctx.source + ": " + f.where + ": expects a " + f.slot.expected);
    }
    if (ctx.errors.empty()) return true;
    error.clear();
    // At most 20 messages are listed: with 23 errors the text has 20 lines followed by "(3 more)".
    for (size_t i = 0; i < ctx.errors.size() && i < 20; ++i) error += (i ? "\n" : "") + ctx.errors[i];
    if (ctx.errors.size() > 20) error += "\n(" + std::to_string(ctx.errors.size() - 20) + " more)";
    return false;
}

void discard(Scene& scene, const std::vector<SceneObject*>& roots) {
    for (SceneObject* r : roots) destroy(r);
    (void)scene;
}

// o moves down the tree while root stays the same, so that references are written relative to the
// top of the dump. The result has the shape that buildObject reads, which is what makes it usable
// for copies.
json dumpTree(const SceneObject& o, const SceneObject& root) {
    json j = {{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
    const Transform& t = o.transform();
    j["transform"] = {{"position", vec(t.localPosition())}, {"rotation", t.localRotation()}, {"scale", vec(t.localScale())}};
    json comps = json::array();
    for (auto& c : o.components()) {
        if (c->destroyPending()) continue;
        JsonDumper d(&root);
        c->describe(d);
        json cj = d.out;
        // Written after the described fields, so it wins over a described field of the same name.
        cj["type"] = std::string(c->typeName());
        // Written only when false; the builder leaves a component's enabled state alone if the key
        // is absent.
        if (!c->enabled()) cj["enabled"] = false;
        comps.push_back(cj);
    }
    j["components"] = comps;
    json ch = json::array();
    for (auto& c : o.children())
        if (!c->destroyPending()) ch.push_back(dumpTree(*c, root));
    j["children"] = ch;
    return j;
}
}  // namespace

namespace {
// Optional placement for a new root, applied with setPosition() and setRotation() rather than the
// local setters used for template data.
struct Pose {
    Vec3 position;
    float rotation;
};
}  // namespace

static SceneObject* instantiateTemplate(Scene& scene, const Template& tmpl, SceneObject* parent, std::string* error,
                                        const Pose* pose);

SceneObject* Scene::instantiate(const Template& tmpl, SceneObject* parent, std::string* error) {
    return instantiateTemplate(*this, tmpl, parent, error, nullptr);
}

// The pose replaces the position and rotation from the template; its scale is kept.
SceneObject* Scene::instantiate(const Template& tmpl, Vec3 position, float rotation, SceneObject* parent,
                                std::string* error) {
    Pose pose{position, rotation};
    return instantiateTemplate(*this, tmpl, parent, error, &pose);
}

SceneObject& Scene::instantiate(const SceneObject& original, SceneObject* parent) {
    // Takes position() and rotation() rather than the local values, to match the setters the other
    // overload uses.
    return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

class SceneBuildAccess {
public:
    // For a root whose build failed. The object must not be used afterwards, so
    // instantiateTemplate returns null right after the call.
    static void discardUnawoken(Scene& scene, SceneObject& root) {
        root.destroyPending_ = true;
        scene.destroyNow(root);  // never awoken: nothing ran
    }
};

// Shared body of the two template overloads; a null pose keeps the template's own placement. It is
// all or nothing: one error anywhere in the template discards the object, logs the messages and
// returns null.
static SceneObject* instantiateTemplate(Scene& scene, const Template& tmpl, SceneObject* parent, std::string* error,
                                        const Pose* pose) {
    if (tmpl.isSceneFile()) {
        if (error) *error = tmpl.source() + ": a scene file cannot be instantiated as an object";
        return nullptr;
    }
    SceneObject* root = nullptr;
    {
        // The braces end this scope before the root is returned. References and pose are set while
        // it is open, so whatever its end triggers meets finished objects.
        Scene::BuildScope scope(scene);
        BuildContext ctx{scene, tmpl.source(), {}, {}, {}, 0};
        root = buildObject(tmpl.data().root, parent, ctx, "");
        // Must precede finishBuild, which needs the root list to resolve relative references.
        if (root) ctx.roots.push_back(root);
        std::string err;
        if (!finishBuild(ctx, err)) {
            log::error(err);
            if (error) *error = err;
            if (root) SceneBuildAccess::discardUnawoken(scene, *root);
            return nullptr;
        }
        if (pose) {
            // root cannot be null here: a build that returns no object has recorded an error, and
            // finishBuild has then failed.
            root->transform().setPosition(pose->position);
            root->transform().setRotation(pose->rotation);
        }
    }
    return root;
}

// Copies by dumping to JSON and building from it. References inside the original are written as
// index paths and lead to the copy's own objects; those to outside objects are written as ids and
// keep pointing at the same object.
SceneObject& Scene::instantiate(const SceneObject& original, Vec3 position, float rotation, SceneObject* parent) {
    // Taken in full before anything is created, so the copy does not include itself even if parent
    // lies inside the original.
    json tree = dumpTree(original, original);
    SceneObject* root = nullptr;
    {
        BuildScope scope(*this);
        BuildContext ctx{*this, "copy of '" + original.name() + "'", {}, {}, {}, 0};
        // Not null, since dumpTree yields a JSON object without a "prefab" key.
        root = buildObject(tree, parent, ctx, "");
        ctx.roots.push_back(root);
        std::string err;
        // Unlike the template overloads, errors are only logged and the copy is returned as far as
        // it was built, because the function returns a reference.
        if (!finishBuild(ctx, err)) log::error(err);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        // Set last, after the build gave the copy the original's name. Copying a copy adds the
        // suffix again: "Bat(Clone)(Clone)".
        root->setName(original.name() + "(Clone)");
    }
    return *root;
}

// Adds the file's objects to the scene as roots. An error in any of them fails the whole load, and
// the roots built so far are destroyed; the message goes to the caller and is not logged here.
bool loadSceneText(Scene& scene, std::string_view text, const std::string& source, std::string& error) {
    auto t = Template::parse(text, source, error);
    if (!t) return false;
    // A reference into t, which must stay alive until the objects are built.
    const json& j = t->data().root;
    if (!j.contains("objects") || !j["objects"].is_array()) {
        error = source + ": a scene file holds {\"objects\": [...]}";
        return false;
    }
    Scene::BuildScope scope(scene);
    BuildContext ctx{scene, source, {}, {}, {}, 0};
    for (auto& o : j["objects"])
        if (SceneObject* r = buildObject(o, nullptr, ctx, "")) ctx.roots.push_back(r);
    if (!finishBuild(ctx, error)) {
        for (SceneObject* r : ctx.roots) destroy(r);
        return false;
    }
    (void)discard;
    return true;
}

bool loadSceneFile(Scene& scene, const std::string& name, std::string& error) {
    // Checked first, because the name becomes part of a file path.
    if (!Resources::isSafeRelativePath(name)) {
        error = "scene name '" + name + "' must be a plain name";
        return false;
    }
    // "level1" reads dataRoot() + "/scenes/level1.json", and its build errors start with
    // "scenes/level1".
    std::string file = Resources::dataRoot() + "/scenes/" + name + ".json";
    std::string text;
    if (!Resources::readTextFile(file, text)) {
        error = "scene '" + name + "' not found (looked for " + file + ")";
        return false;
    }
    return loadSceneText(scene, text, "scenes/" + name, error);
}

// The argument of dump() is the indent, so the text spans several lines; references that leave the
// tree appear as instance ids.
std::string dumpObject(const SceneObject& root) { return dumpTree(root, root).dump(1); }

// Writes only the described fields, without "type" or "enabled", on one line. References are
// relative to the component's object, the same base that applyFields uses, so the text can be fed
// back to it.
std::string dumpComponent(Component& c) {
    JsonDumper d(&c.gameObject());
    c.describe(d);
    return d.out.dump();
}

// Changes just the fields present in the text. They are written as they are read, so when the
// result is false the valid ones have still been applied.
bool applyFields(Component& c, std::string_view text, std::string& error) {
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "fields must be a JSON object";
        return false;
    }
    BuildContext ctx{c.scene(), "fields", {}, {}, {}, 0};
    // Paths are relative to the component's own object.
    ctx.roots.push_back(&c.gameObject());
    JsonLoader loader(&j, &ctx, "component '" + std::string(c.typeName()) + "'", &c.gameObject());
    c.describe(loader);
    // Nothing is exempt here: "type" and "enabled" count as unknown unless the component describes
    // them itself.
    loader.reportUnknown({});
    for (auto& e : loader.errors) ctx.errors.push_back(e);
    return finishBuild(ctx, error);
}

}  // namespace slime
