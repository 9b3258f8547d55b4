// Fields between JSON and whatever describes itself: the loader (templates, overrides, applyFields)
// and the dumper (tests, debugging, deep copies).
#include <cmath>
#include <cstdio>

#include "platform/core/component_registry.h"
#include "platform/core/event_list.h"
#include "platform/core/scene.h"
#include "platform/core/template_internal.h"

namespace slime {

// ---- loading ------------------------------------------------------------------------------

JsonLoader::JsonLoader(const json* obj, BuildContext* ctx, Origin origin) : ctx_(ctx), origin_(std::move(origin)) {
    // The bottom frame has no prefix entry, so stack_ stays one longer than prefix_. obj may be
    // null, in which case get finds nothing and the described values keep what they had.
    stack_.push_back({obj, {}});
}

// Compares the keys of the top frame with the names get has recorded there, so it must run after
// the frame's fields were described. allowed holds further keys to accept. Nested frames are
// checked as endObject and endElement close them.
void JsonLoader::reportUnknown(const std::set<std::string>& allowed) {
    const Frame& f = stack_.back();
    if (!f.obj || !f.obj->is_object()) return;
    for (auto& [k, v] : f.obj->items())
        if (!f.seen.count(k) && !allowed.count(k)) fail(k, "unknown field");
}

// Looks a key up in the current frame and marks it as known, whether or not it is present. Null
// means the key is absent; a JSON null comes back as a valid pointer, which lets refField tell
// "clear this" from "leave it alone".
const json* JsonLoader::get(const char* n) {
    Frame& f = stack_.back();
    if (!f.obj || !f.obj->is_object()) return nullptr;
    f.seen.insert(n);
    auto it = f.obj->find(n);
    return it == f.obj->end() ? nullptr : &*it;
}

// Top-level fields can come from different sources; one without an entry of its own falls back to
// the loader's origin.
const Origin& JsonLoader::originOf(const std::string& topField) const {
    auto it = fieldOrigins_.find(topField);
    return it == fieldOrigins_.end() ? origin_ : it->second;
}

// Joins the open objects and elements with dots: prefixes "a" and "b[2]" with the name "x" give
// "a.b[2].x".
std::string JsonLoader::fieldName(const std::string& n) const {
    std::string p;
    for (auto& s : prefix_) p += s + ".";
    return p + n;
}

// Records the error and lets loading go on, so one pass can collect several.
void JsonLoader::fail(const std::string& n, const std::string& what) {
    std::string top = prefix_.empty() ? n : prefix_.front();
    // Origins are looked up by the plain top-level name, so the index is cut off: "items[2]"
    // becomes "items". Without a bracket, find gives npos and the name stays whole.
    top = top.substr(0, top.find('['));
    errors.push_back(originOf(top).where + ": field '" + fieldName(n) + "': " + what);
}

void JsonLoader::expect(const char* n, const char* what, const json& got) {
    fail(n, std::string("expects ") + what + ", not " + typeOf(got));
}

// Turns a reader's result into an error text and tells the caller whether the value may be used.
// what and got serve only the wrong-type message.
bool JsonLoader::read(const char* n, ReadResult r, const char* what, const json& got) {
    if (r == ReadResult::wrongType) expect(n, what, got);
    if (r == ReadResult::notFinite) fail(n, "expects finite numbers, not " + got.dump());
    return r == ReadResult::ok;
}

// Tests v against the minimum of the current check, if there is one. The special value passes even
// below the minimum: with min 0 and special -1, both 0 and -1 pass while -0.5 fails. With strict
// set, 0 itself would fail too.
bool JsonLoader::checkNumber(const std::string& n, double v) {
    const FieldCheck* c = currentCheck();
    if (!c || !c->hasMin) return true;
    if (c->strict ? v > c->min : v >= c->min) return true;
    if (c->hasSpecial && v == c->special) return true;
    char text[160];
    if (c->hasSpecial)
        std::snprintf(text, sizeof text, "%s%g or %g (%s), not %g", c->strict ? "above " : "at least ", c->min,
                      c->special, c->specialMeaning, v);
    else
        std::snprintf(text, sizeof text, "%s%g, not %g", c->strict ? "above " : "at least ", c->min, v);
    fail(n, std::string("must be ") + text);
    return false;
}

// Guards list lengths: with minCount 2, a list of one entry is reported and the caller keeps its
// old list.
bool JsonLoader::checkCount(const char* n, size_t count) {
    const FieldCheck* c = currentCheck();
    if (!c || count >= c->minCount) return true;
    fail(n, "needs at least " + std::to_string(c->minCount) + " " + c->entries + ", not " + std::to_string(count));
    return false;
}

void JsonLoader::field(const char* n, bool& v) {
    // The cast to void gives both branches of the conditional the same type, as expect returns
    // nothing.
    if (auto* j = get(n)) j->is_boolean() ? void(v = j->get<bool>()) : expect(n, "a boolean", *j);
}

void JsonLoader::field(const char* n, int& v) {
    const json* j = get(n);
    if (!j) return;
    int got = 0;
    // A float is accepted when it is a whole number, so 3.0 is read as 3 while 3.5 is reported as
    // not an integer.
    if (j->is_number_integer()) got = j->get<int>();
    else if (j->is_number_float() && std::isfinite(j->get<double>()) && j->get<double>() == double(int(j->get<double>())))
        got = int(j->get<double>());
    else return expect(n, "an integer", *j);
    // The value goes through a local, so a number that fails its check leaves v unchanged.
    if (checkNumber(n, got)) v = got;
}

void JsonLoader::field(const char* n, float& v) {
    const json* j = get(n);
    float got = 0;
    if (j && read(n, readFloat(*j, got), "a number", *j) && checkNumber(n, got)) v = got;
}

void JsonLoader::field(const char* n, double& v) {
    const json* j = get(n);
    double got = 0;
    if (j && read(n, readDouble(*j, got), "a number", *j) && checkNumber(n, got)) v = got;
}

void JsonLoader::field(const char* n, std::string& v) {
    if (auto* j = get(n)) j->is_string() ? void(v = j->get<std::string>()) : expect(n, "a string", *j);
}

void JsonLoader::field(const char* n, Vec2& v) {
    const json* j = get(n);
    Vec2 got;
    // The minimum applies to each component separately. The chain stops at the first failure, so a
    // bad vector gives one error and v is not half updated.
    if (j && read(n, readVec2(*j, got), "a 2D vector [x, y]", *j) && checkNumber(n, got.x) && checkNumber(n, got.y))
        v = got;
}

void JsonLoader::field(const char* n, Vec3& v) {
    const json* j = get(n);
    Vec3 got;
    if (j && read(n, readVec3(*j, got), "a vector [x, y, z]", *j) && checkNumber(n, got.x) && checkNumber(n, got.y) &&
        checkNumber(n, got.z))
        v = got;
}

void JsonLoader::field(const char* n, Color& v) {
    const json* j = get(n);
    Color got;
    if (j && read(n, readColor(*j, got), "a colour \"#rrggbb\" or [r, g, b, a]", *j)) v = got;
}

// Shared reader for the list overloads. readOne converts one entry into its slot and returns a
// ReadResult; the first bad entry ends the read with an error naming its zero-based index.
template <class T, class F>
void JsonLoader::list(const char* n, std::vector<T>& v, const char* what, F readOne) {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_array()) return expect(n, (std::string("a list of ") + what).c_str(), *j);
    // Entries are collected in a fresh vector, so v is replaced as a whole or not at all.
    std::vector<T> out(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        ReadResult r = readOne((*j)[i], out[i]);
        if (r == ReadResult::wrongType)
            return fail(n, std::string("expects a list of ") + what + "; entry " + std::to_string(i) + " is " +
                               typeOf((*j)[i]));
        if (r == ReadResult::notFinite)
            return fail(n, "expects finite numbers; entry " + std::to_string(i) + " is " + (*j)[i].dump());
    }
    // Only the length is checked against the field's rules; the minimum value is not applied to
    // the entries.
    if (checkCount(n, out.size())) v = std::move(out);
}

namespace {
// The caller passes the type test as ok. It has to come before get, which would otherwise convert
// between number types, turning 3.7 into 3, or throw on a mismatch.
template <class T>
ReadResult readPlain(const json& e, T& o, bool ok) {
    if (!ok) return ReadResult::wrongType;
    o = e.get<T>();
    return ReadResult::ok;
}
}  // namespace

void JsonLoader::field(const char* n, std::vector<bool>& v) {
    // Elements of std::vector<bool> are proxy objects that cannot bind to a bool&, so the
    // parameter is auto&& and the value passes through a local bool.
    list(n, v, "booleans", [](const json& e, auto&& o) {
        bool b = false;
        ReadResult r = readPlain(e, b, e.is_boolean());
        o = b;
        return r;
    });
}
void JsonLoader::field(const char* n, std::vector<int>& v) {
    // Stricter than the single int field: 3.0 is refused inside a list.
    list(n, v, "integers", [](const json& e, int& o) { return readPlain(e, o, e.is_number_integer()); });
}
void JsonLoader::field(const char* n, std::vector<float>& v) { list(n, v, "numbers", readFloat); }
void JsonLoader::field(const char* n, std::vector<std::string>& v) {
    list(n, v, "strings", [](const json& e, std::string& o) { return readPlain(e, o, e.is_string()); });
}
void JsonLoader::field(const char* n, std::vector<Vec2>& v) { list(n, v, "2D vectors", readVec2); }
void JsonLoader::field(const char* n, std::vector<Vec3>& v) { list(n, v, "vectors", readVec3); }
void JsonLoader::field(const char* n, std::vector<Color>& v) { list(n, v, "colours", readColor); }

// Accepts a name or its index; the position in names is the stored value. Matching is exact,
// including case, and v keeps its value on failure.
void JsonLoader::enumField(const char* n, int& v, EnumNames names) {
    const json* j = get(n);
    if (!j) return;
    std::string accepted;
    for (size_t i = 0; i < names.size(); ++i) accepted += (i ? ", " : "") + std::string(names[i]);
    if (j->is_string()) {
        for (size_t i = 0; i < names.size(); ++i)
            if (j->get<std::string>() == names[i]) {
                v = int(i);
                return;
            }
        return fail(n, "unknown name '" + j->get<std::string>() + "'; expects one of " + accepted);
    }
    // The range test uses long long because narrowing first could make a huge number look valid:
    // 4294967296 would become 0 as an int.
    if (j->is_number_integer() && j->get<long long>() >= 0 && j->get<long long>() < (long long)names.size()) {
        v = j->get<int>();
        return;
    }
    // Integers that reach this point are out of range and get their own message; other types fall
    // through to the general one.
    if (j->is_number_integer()) return fail(n, "no value " + j->dump() + "; expects one of " + accepted);
    expect(n, ("a name (" + accepted + ")").c_str(), *j);
}

// Queues a reference to be resolved later. The location text is built now, because prefix_ will
// have changed by the time the reference is resolved. ctx_ must not be null, which the callers
// check.
void JsonLoader::addFixup(const std::string& n, const RefSlot& slot, const json& value) {
    std::string top = prefix_.empty() ? n : prefix_.front();
    const Origin& o = originOf(top.substr(0, top.find('[')));
    ctx_->fixups.push_back({slot, value, o.where + ": field '" + fieldName(n) + "'", o.frame});
}

void JsonLoader::field(const char* n, EventListBase& ev) {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_array()) return expect(n, "a list of listeners", *j);
    // The JSON list replaces the existing listeners instead of adding to them. Entries rejected
    // below are left out, while the valid ones around them are still loaded.
    ev.persistentCalls().clear();
    std::vector<json> targets;
    for (auto& e : *j) {
        // The contains tests must come first: operator[] on a const json object requires the key
        // to exist.
        if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("method") ||
            !(e["target"].is_string() || e["target"].is_object()) || !e["component"].is_string() ||
            !e["method"].is_string()) {
            fail(n, "each listener needs \"target\", \"component\" and \"method\" strings");
            continue;
        }
        EventListBase::PersistentCall call;
        call.targetPath = e["target"].is_string() ? e["target"].get<std::string>() : e["target"].dump();
        // Runs only for accepted entries, next to the call being added, so that targets[i] belongs
        // to calls[i] in the loop at the end even when an earlier entry was skipped.
        targets.push_back(e["target"]);
        call.componentType = e["component"].get<std::string>();
        call.method = e["method"].get<std::string>();
        if (e.contains("argument")) call.argument = argFromJson(e["argument"]);
        // An unknown type is reported, but the listener is still added. "SceneObject" is exempt
        // from the registry lookup.
        if (call.componentType != "SceneObject" && !ComponentRegistry::has(call.componentType))
            fail(n, "listener names unknown component type '" + call.componentType + "'");
        ev.addPersistentCall(std::move(call));
    }
    // Without a build context the calls keep their path text and no target is queued.
    if (!ctx_) return;
    // The targets resolve with the other references.
    auto& calls = ev.persistentCalls();
    // Slots are made only after the last call was added, since a growing list could move the
    // targets they refer to.
    for (size_t i = 0; i < calls.size(); ++i) addFixup(n, Describer::makeSlot(calls[i].target), targets[i]);
}

void JsonLoader::field(const char* n, AssetRefBase& a) {
    const json* j = get(n);
    if (!j) return;
    // An explicit null clears the asset, while a missing key leaves it as it was.
    if (j->is_null()) return a.clear();
    if (!j->is_string()) return expect(n, "a resource path", *j);
    std::string err;
    if (!a.load(j->get<std::string>(), err)) fail(n, err);
}

// Null is assigned at once. A path string or an object, the form refJson writes, is queued as a
// fixup and so needs a build context.
void JsonLoader::refField(const char* n, const RefSlot& slot) {
    const json* j = get(n);
    if (!j) return;
    if (j->is_null()) {
        slot.assign(nullptr);
        return;
    }
    if (!j->is_string() && !j->is_object()) return expect(n, "an object path", *j);
    if (ctx_) addFixup(n, slot, *j);
    else fail(n, "references cannot be set here");
}

void JsonLoader::refListField(const char* n, size_t& count, const std::function<RefSlot(size_t)>& element) {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_array()) return expect(n, "a list of object paths", *j);
    count = j->size();
    for (size_t i = 0; i < j->size(); ++i) {
        // The slot is requested before the null test, so null entries keep their place: in [null,
        // "a"] the second entry still goes to element 1.
        RefSlot slot = element(i);
        const json& e = (*j)[i];
        if (e.is_null()) continue;
        if (ctx_) addFixup(std::string(n) + "[" + std::to_string(i) + "]", slot, e);
    }
}

// On true the caller must finish with endObject. On false nothing was pushed, so endObject must
// not be called.
bool JsonLoader::beginObject(const char* n) {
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

void JsonLoader::endObject() {
    // Must run before the pops: it inspects the top frame, and fail needs the prefix for the full
    // field name.
    reportUnknown({});
    stack_.pop_back();
    prefix_.pop_back();
}

// Unlike beginObject, this pushes an entry even when the key is missing or not an array, so
// endList is due in every case. The current size is then returned, letting the caller walk its
// existing elements with nothing to read.
size_t JsonLoader::beginList(const char* n, size_t currentSize) {
    const json* j = get(n);
    lists_.push_back({nullptr, n});
    if (!j) return currentSize;
    if (!j->is_array()) {
        expect(n, "a list", *j);
        return currentSize;
    }
    lists_.back().arr = j;
    return j->size();
}

void JsonLoader::beginElement(size_t i) {
    const json* arr = lists_.back().arr;
    // Without an array the frame is null, and get returns null for the element's fields, which
    // leaves them unchanged. With one, i must be below the size beginList returned.
    const json* e = arr ? &(*arr)[i] : nullptr;
    std::string name = lists_.back().name + "[" + std::to_string(i) + "]";
    if (e && !e->is_object()) {
        fail(name, "expects an object");
        // After the one error for the entry, the null frame keeps its fields from being read or
        // reported.
        e = nullptr;
    }
    stack_.push_back({e, {}});
    prefix_.push_back(name);
}

void JsonLoader::endElement() {
    reportUnknown({});
    stack_.pop_back();
    prefix_.pop_back();
}

void JsonLoader::endList() { lists_.pop_back(); }

// ---- dumping ------------------------------------------------------------------------------

namespace {

// Walks up the parents; root counts as inside itself.
bool isInside(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* cur = &o; cur; cur = cur->parent())
        if (cur == &root) return true;
    return false;
}

// Child indices that lead from root down to o, empty when o is root. The third child of root's
// first child gives [0, 2]. o must lie inside root, otherwise the walk runs past the topmost
// parent; refJson tests this first.
json indexPath(const SceneObject& o, const SceneObject& root) {
    json path = json::array();
    std::vector<int> rev;
    for (const SceneObject* cur = &o; cur != &root; cur = cur->parent()) {
        const auto& sibs = cur->parent()->children();
        for (size_t i = 0; i < sibs.size(); ++i)
            if (sibs[i].get() == cur) rev.push_back(int(i));
    }
    // The indices were gathered from the bottom up, so they are written in reverse.
    for (auto it = rev.rbegin(); it != rev.rend(); ++it) path.push_back(*it);
    return path;
}

// Writes every described field to JSON.
class JsonDumper final : public Describer {
public:
    // stack_ points into out, and nested objects are written in place through it. A copied or
    // moved dumper would still point at the old one.
    explicit JsonDumper(DumpRefs refs) : refs_(refs) { stack_.push_back(&out); }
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
    void enumField(const char* n, int& v, EnumNames names) override {
        // A value without a name is written as its number, so it stays visible in the dump.
        put(n, v >= 0 && size_t(v) < names.size() ? json(names[size_t(v)]) : json(v));
    }
    void field(const char* n, EventListBase& ev) override {
        json a = json::array();
        for (auto& c : ev.persistentCalls()) {
            json e = {{"target", refJson(c.target.get())}, {"component", c.componentType}, {"method", c.method}};
            // An empty argument is left out, and the loader then leaves the call's argument at its
            // default.
            if (!std::holds_alternative<std::monostate>(c.argument)) e["argument"] = argToJson(c.argument);
            a.push_back(e);
        }
        put(n, a);
    }
    // No path becomes null, which the loader reads as clearing the asset.
    void field(const char* n, AssetRefBase& a) override { put(n, a.path().empty() ? json(nullptr) : json(a.path())); }
    void refField(const char* n, const RefSlot& slot) override { put(n, refJson(slot.ref->object())); }
    void refListField(const char* n, size_t& count, const std::function<RefSlot(size_t)>& element) override {
        json a = json::array();
        for (size_t i = 0; i < count; ++i) a.push_back(refJson(element(i).ref->object()));
        put(n, a);
    }
    bool beginObject(const char* n) override {
        (*stack_.back())[n] = json::object();
        stack_.push_back(&(*stack_.back())[n]);
        return true;
    }
    void endObject() override { stack_.pop_back(); }
    // Returns the caller's own size so that its existing elements get described. The element calls
    // append to the array through lists_.
    size_t beginList(const char* n, size_t currentSize) override {
        (*stack_.back())[n] = json::array();
        lists_.push_back(&(*stack_.back())[n]);
        return currentSize;
    }
    void beginElement(size_t) override {
        lists_.back()->push_back(json::object());
        // The next push_back may reallocate the array and invalidate this pointer, so an element
        // must be closed before the next one begins.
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
    // Picks the form of a reference: index path if the object lies inside root, else scene path if
    // requested, else instance id. Component 1 on the object at [0, 2] becomes {"local": [0, 2],
    // "component": 1}.
    json refJson(Object* o) const {
        if (!o) return nullptr;
        const SceneObject* so = dynamic_cast<SceneObject*>(o);
        auto* c = dynamic_cast<Component*>(o);
        // A component is located through its object; its own position is added at the end. The id
        // form returns early because it already holds the component's own id.
        if (!so && c) so = &c->gameObject();
        json r;
        if (so && refs_.root && isInside(*so, *refs_.root)) r = {{"local", indexPath(*so, *refs_.root)}};
        else if (so && refs_.scenePaths) r = {{"path", so->path()}};
        else return {{"id", o->instanceId()}};
        if (c) {
            // The position tells apart several components of the same type on one object.
            int index = 0;
            for (auto& other : so->components()) {
                if (other.get() == c) break;
                ++index;
            }
            r["component"] = index;
        }
        return r;
    }
    DumpRefs refs_;
    std::vector<json*> stack_;
    std::vector<json*> lists_;
};

}  // namespace

json dumpComponentJson(Component& c, DumpRefs refs) {
    JsonDumper d(refs);
    c.describe(d);
    // out is a member of a local, which return would copy, so the move is explicit.
    return std::move(d.out);
}

// Writes an object and, by recursion, its children. Objects and components waiting for destruction
// are left out, though the object passed in is not tested itself.
json dumpTree(const SceneObject& o, DumpRefs refs) {
    json j = {{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
    const Transform& t = o.transform();
    j["transform"] = {{"position", vec(t.localPosition())}, {"rotation", t.localRotation()}, {"scale", vec(t.localScale())}};
    json comps = json::array();
    for (auto& c : o.components()) {
        if (c->destroyPending()) continue;
        json cj = dumpComponentJson(*c, refs);
        // Set after the described fields and in the same object, so a field named "type" would be
        // overwritten.
        cj["type"] = std::string(c->typeName());
        // Written only when false; a missing key means enabled.
        if (!c->enabled()) cj["enabled"] = false;
        comps.push_back(cj);
    }
    j["components"] = comps;
    json ch = json::array();
    for (auto& c : o.children())
        if (!c->destroyPending()) ch.push_back(dumpTree(*c, refs));
    j["children"] = ch;
    return j;
}

// References within the dumped tree become index paths relative to root, others instance ids. The
// text is indented by one space.
std::string dumpObject(const SceneObject& root) { return dumpTree(root, {&root, false}).dump(1); }

// Index paths start at the component's own object, so a reference to that object is written with
// an empty path. The text is a single line.
std::string dumpComponent(Component& c) { return dumpComponentJson(c, {&c.gameObject(), false}).dump(); }

std::string dumpScene(const Scene& scene) {
    json roots = json::array();
    // With no root and scene paths on, references to objects and components are written as paths,
    // without instance ids.
    for (auto& r : scene.roots())
        if (!r->destroyPending()) roots.push_back(dumpTree(*r, {nullptr, true}));
    return json{{"objects", roots}}.dump(1);
}

}  // namespace slime
