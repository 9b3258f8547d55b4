// Building object trees from templates and scene files: objects, components, placed prefabs with
// their overrides, and the references between them.
#include <algorithm>
#include <limits>

#include "platform/core/component_registry.h"
#include "platform/core/data_json.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template_internal.h"

namespace slime {

// Templates set the active flag before anything is awoken, so no notifications are due.
class TemplateBuilder {
public:
    static void setActiveFlag(SceneObject& o, bool v) { o.activeSelf_ = v; }
};

class SceneBuildAccess {
public:
    // Takes back the objects of a build that finishBuild rejected, so that they do not stay in the
    // scene.
    static void discardUnawoken(Scene& scene, SceneObject& root) {
        root.destroyPending_ = true;
        scene.destroyNow(root);  // never awoken: nothing ran
    }
};

namespace {

// ---- overrides of a placed prefab ---------------------------------------------------------

// A value written over the prefab's own, and the file that wrote it.
struct OverrideValue {
    json value;
    // Kept for each value, because after mergeInto the fields of one object can come from
    // different files. Error messages and relative paths go by the file that wrote the value.
    const Frame* frame;
};

struct ComponentOverride {
    std::string key;  // as written: "SpriteRenderer" or "SpriteRenderer[1]"
    const Frame* frame = nullptr;
    std::map<std::string, OverrideValue> fields;
};

// What a placement changes on one object of the prefab, and on its descendants by name.
struct Override {
    const Frame* frame = nullptr;
    // Transform fields have separate dotted keys, so an outer placement can replace the position
    // and leave an inner placement's scale in force.
    std::map<std::string, OverrideValue> props;  // "name", "tag", "active", "transform.position"...
    std::map<std::pair<std::string, int>, ComponentOverride> components;  // (type, index among that type)
    // One level per name: "earth/stones" is stored as children["earth"].children["stones"].
    std::map<std::string, Override> children;
    // Components and children the placement adds after the prefab's own, built in the placing file.
    std::vector<std::pair<const json*, Frame*>> addedComponents;
    // These pointers reach into the placing file's parsed JSON, which must outlive the build of
    // the object. buildPrefab holds its template until it returns for that reason.
    std::vector<std::pair<const json*, Frame*>> addedChildren;
};

std::string objectWhere(const Frame& f, const std::string& path) { return f.source + ": object '" + path + "'"; }
std::string joinPath(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

// "SpriteRenderer" is the first of its type on the object, "SpriteRenderer[1]" the second.
bool parseComponentKey(const std::string& key, std::pair<std::string, int>& out) {
    size_t open = key.find('[');
    if (open == std::string::npos) {
        out = {key, 0};
        return !key.empty();
    }
    // For "A[1]", open is 1 and the size 4, so one digit is cut out from position 2. "A[]" fails
    // because open + 2 equals its size 3.
    if (open == 0 || key.back() != ']' || open + 2 >= key.size()) return false;
    std::string digits = key.substr(open + 1, key.size() - open - 2);
    // At most four digits are let through, which keeps std::stoi within int range.
    if (!std::all_of(digits.begin(), digits.end(), ::isdigit) || digits.size() > 4) return false;
    out = {key.substr(0, open), std::stoi(digits)};
    return true;
}

// depth: how far below the placed object `out` lies (0 for the placement itself).
void parseOverride(const json& j, Frame& frame, const std::string& where, Override& out, BuildContext& ctx,
                   bool placement, int depth = 0) {
    // Checks only the form of the overrides and sorts them into a tree. Whether the named
    // components and children exist shows later, in buildComponents and buildChildren. Errors are
    // collected and parsing goes on, so one load can report several.
    out.frame = &frame;
    auto fail = [&](const std::string& what) { ctx.errors.push_back(where + ": " + what); };
    for (auto& [k, v] : j.items()) {
        // Only the placement itself may carry "prefab"; inside a child's overrides the key falls
        // through to the error at the end.
        if (k == "prefab" && placement) continue;
        if (k == "name" || k == "tag") {
            // The cast to void gives both branches of the conditional the same type.
            v.is_string() ? void(out.props[k] = {v, &frame}) : fail("field '" + k + "' expects a string");
        } else if (k == "active") {
            v.is_boolean() ? void(out.props[k] = {v, &frame}) : fail("field 'active' expects a boolean");
        } else if (k == "transform") {
            // The values are not checked here; applyTransformField does that when the object is
            // built, naming the file that wrote them.
            if (!v.is_object()) fail("field 'transform' expects an object");
            else
                for (auto& [tk, tv] : v.items()) out.props["transform." + tk] = {tv, &frame};
        } else if (k == "components") {
            if (!v.is_object()) {
                fail("field 'components' of a placed prefab expects {\"Type\": {fields}, \"Type[1]\": {...}}");
                continue;
            }
            for (auto& [ck, cv] : v.items()) {
                std::pair<std::string, int> id;
                if (!parseComponentKey(ck, id)) fail("component key '" + ck + "' expects \"Type\" or \"Type[index]\"");
                else if (!cv.is_object()) fail("component '" + ck + "' expects an object of fields");
                else {
                    // "A" and "A[0]" parse to the same id, so the fields of both gather in one
                    // entry.
                    ComponentOverride& co = out.components[id];
                    co.key = ck;
                    co.frame = &frame;
                    for (auto& [fk, fv] : cv.items()) {
                        if (fk == "type") fail("component '" + ck + "': field 'type' is given by the key");
                        else co.fields[fk] = {fv, &frame};
                    }
                }
            }
        } else if (k == "children") {
            if (!v.is_object()) {
                fail("field 'children' of a placed prefab expects {\"child/path\": {overrides}}");
                continue;
            }
            for (auto& [path, cv] : v.items()) {
                if (!cv.is_object()) {
                    fail("child '" + path + "' expects an object of overrides");
                    continue;
                }
                // Counts levels below the placement: at depth 0, "earth/stones" has one slash and
                // gives 0 + 1 + 1 = 2. Overrides nested inside it count on from 2. The limit also
                // bounds the recursion here and in mergeInto.
                const int below = depth + 1 + int(std::count(path.begin(), path.end(), '/'));
                if (below > kMaxObjectDepth) {
                    fail("child '" + path.substr(0, 200) + (path.size() > 200 ? "..." : "") + "' is nested deeper than " +
                         std::to_string(kMaxObjectDepth) + " levels");
                    continue;
                }
                Override* node = &out;
                size_t start = 0;
                // For "earth/stones", of size 12, the pieces start at 0 and 6, and start then
                // becomes 13 and ends the loop. Because of the <=, a trailing slash yields one
                // more piece with an empty name, which is looked up like any other name.
                while (start <= path.size()) {
                    size_t slash = std::min(path.find('/', start), path.size());
                    node = &node->children[path.substr(start, slash - start)];
                    // Set on the nodes along the way too, since buildChildren uses it to name the
                    // file when such a child is missing.
                    node->frame = &frame;
                    start = slash + 1;
                }
                // The parsed overrides land in a shared node: "a/b" and a "b" nested in the
                // children of "a" end up in the same place.
                parseOverride(cv, frame, where + ": child '" + path + "'", *node, ctx, false, below);
            }
        } else if (k == "addComponents" || k == "addChildren") {
            if (!v.is_array()) {
                fail("field '" + k + "' expects a list");
                continue;
            }
            auto& into = k == "addComponents" ? out.addedComponents : out.addedChildren;
            // The entries are checked when they are built, not here.
            for (const json& e : v) into.push_back({&e, &frame});
        } else {
            fail("field '" + k +
                 "' cannot be set on a placed prefab (name, tag, active, transform, components, children, "
                 "addComponents, addChildren)");
        }
    }
}

// Outer placements win over the ones written inside the prefab.
void mergeInto(Override& base, const Override& top) {
    // base holds the inner placement's overrides and top the outer one's. If the inner sets name
    // "a" and tag "x" and the outer sets name "b", the result is name "b" with tag "x".
    base.frame = top.frame;
    for (auto& [k, v] : top.props) base.props[k] = v;
    for (auto& [id, co] : top.components) {
        ComponentOverride& into = base.components[id];
        into.key = co.key;
        into.frame = co.frame;
        // Merged field by field, so inner overrides of other fields on the same component survive.
        // Each value brings its own frame along.
        for (auto& [k, v] : co.fields) into.fields[k] = v;
    }
    for (auto& [name, child] : top.children) mergeInto(base.children[name], child);
    // Inner additions come before outer ones. buildComponents numbers added components in this
    // order, so it decides which one "Type[1]" means.
    base.addedComponents.insert(base.addedComponents.end(), top.addedComponents.begin(), top.addedComponents.end());
    base.addedChildren.insert(base.addedChildren.end(), top.addedChildren.begin(), top.addedChildren.end());
}

// ---- objects ------------------------------------------------------------------------------

void applyTransformField(const std::string& k, const json& v, SceneObject& o, BuildContext& ctx, const std::string& where) {
    auto bad = [&](const char* what) { ctx.errors.push_back(where + ": field 'transform." + k + "' expects " + what); };
    if (k == "position") {
        Vec3 p;
        readVec3(v, p) == ReadResult::ok ? o.transform().setLocalPosition(p) : bad("[x, y, z]");
    } else if (k == "rotation") {
        float r;
        readFloat(v, r) == ReadResult::ok ? o.transform().setLocalRotation(r) : bad("degrees");
    } else if (k == "scale") {
        Vec3 s{1, 1, 1};
        if (readVec3(v, s) != ReadResult::ok) return bad("[x, y, z]");
        // A scale of two numbers leaves depth alone: [2, 3] becomes (2, 3, 1).
        if (v.size() == 2) s.z = 1;
        o.transform().setLocalScale(s);
    } else {
        ctx.errors.push_back(where + ": field 'transform." + k + "': unknown field");
    }
}

// Builds below ctx.path, the path of `parent` in the file being built.
SceneObject* buildObject(const json& j, SceneObject* parent, BuildContext& ctx, Frame& frame, const Override* ov,
                         bool fileRoot);

// The name a child will have before overrides: a placed prefab's own or its root's.
std::string declaredName(const json& j, int depth = 0) {
    // The fallback "object" must match the one in buildObject, because overrides are looked up by
    // this name before the child exists.
    if (!j.is_object()) return "object";
    if (j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    // This can run before buildPrefab has checked for a prefab that includes itself, so the depth
    // limit is what ends the search in that case.
    if (j.contains("prefab") && j["prefab"].is_string() && depth < 8) {
        // The load error is dropped here because buildPrefab loads the same resource and reports
        // it.
        std::string ignored;
        if (auto t = Template::loadResource(j["prefab"].get<std::string>(), ignored))
            return declaredName(t->data().root, depth + 1);
    }
    return "object";
}

SceneObject* buildPrefab(const json& j, SceneObject* parent, BuildContext& ctx, Frame& frame, const Override* outer) {
    std::string where = objectWhere(frame, joinPath(ctx.path, declaredName(j)));
    if (!j["prefab"].is_string()) {
        ctx.errors.push_back(where + ": field 'prefab' expects a resource path");
        return nullptr;
    }
    std::string name = j["prefab"].get<std::string>();
    // The stack holds the prefabs being built right now, so placing one twice side by side is
    // fine. The template a build starts from is not on it: if file a places b and b places a, the
    // loop is caught at the second b, as "b > a > b".
    if (std::find(ctx.prefabStack.begin(), ctx.prefabStack.end(), name) != ctx.prefabStack.end()) {
        std::string chain;
        for (auto& p : ctx.prefabStack) chain += p + " > ";
        ctx.errors.push_back(where + ": prefab '" + name + "' includes itself (" + chain + name + ")");
        return nullptr;
    }
    std::string err;
    auto t = Template::loadResource(name, err);
    if (!t) {
        // Without its prefab an unnamed placement has no name of its own: say where it stands.
        if (!(j.contains("name") && j["name"].is_string()))
            where = frame.source + ": unnamed placement " +
                    (ctx.path.empty() ? std::string("at the top level") : "under object '" + ctx.path + "'");
        ctx.errors.push_back(where + ": " + err);
        return nullptr;
    }
    if (t->isSceneFile()) {
        ctx.errors.push_back(where + ": prefab '" + name + "' is a scene file, not an object");
        return nullptr;
    }
    Override own;
    // This placement's overrides are read first and the outer ones laid over them, so the
    // outermost value wins at every level of nesting.
    parseOverride(j, frame, where, own, ctx, true);
    if (outer) mergeInto(own, *outer);
    // The prefab's own paths start at this instance's root.
    Frame* inner = ctx.newFrame(t->source(), nullptr, false);
    ctx.prefabStack.push_back(name);
    // If the prefab's root is itself a placement, this call comes back to buildPrefab with own as
    // the outer overrides.
    SceneObject* o = buildObject(t->data().root, parent, ctx, *inner, &own, true);
    ctx.prefabStack.pop_back();
    // Known only once the tree is built. References recorded meanwhile hold the frame and read its
    // root later, in resolveRef, so it has to be set before finishBuild runs.
    inner->root = o;
    return o;
}

void applyObjectFields(const json& j, SceneObject& o, BuildContext& ctx, const std::string& where, bool fileRoot) {
    for (auto& [k, v] : j.items()) {
        // Only the type is checked, since buildObject has already used the name to create the
        // object.
        if (k == "name") {
            if (!v.is_string()) ctx.errors.push_back(where + ": field 'name' expects a string");
        } else if (k == "tag") {
            v.is_string() ? o.setTag(v.get<std::string>()) : ctx.errors.push_back(where + ": field 'tag' expects a string");
        } else if (k == "active") {
            // Not yet awoken: setting the flag directly is enough.
            v.is_boolean() ? TemplateBuilder::setActiveFlag(o, v.get<bool>())
                           : ctx.errors.push_back(where + ": field 'active' expects a boolean");
        } else if (k == "transform") {
            if (!v.is_object()) ctx.errors.push_back(where + ": field 'transform' expects an object");
            else
                for (auto& [tk, tv] : v.items()) applyTransformField(tk, tv, o, ctx, where);
        } else if (k == "generatedBy" && fileRoot) {
            // Which tool made the file; nothing to build.
            if (!v.is_string()) ctx.errors.push_back(where + ": field 'generatedBy' expects a string");
        } else if (k != "components" && k != "children") {
            // An unknown key fails the load, so a misspelt field does not pass unnoticed.
            // "addComponents" and "addChildren" on an object that places no prefab end up here
            // too.
            ctx.errors.push_back(where + ": field '" + k + "': unknown field");
        }
    }
}

void applyOverrideProps(const Override& ov, SceneObject& o, BuildContext& ctx, const std::string& path) {
    // Has to run after applyObjectFields, so that these values replace the prefab's own. A "name"
    // is passed over because buildObject applied it at creation. parseOverride has checked the
    // types of "tag" and "active", so the conversions here cannot fail.
    for (auto& [k, v] : ov.props) {
        std::string where = objectWhere(*v.frame, path);
        if (k == "tag") o.setTag(v.value.get<std::string>());
        else if (k == "active") TemplateBuilder::setActiveFlag(o, v.value.get<bool>());
        else if (k.rfind("transform.", 0) == 0) applyTransformField(k.substr(10), v.value, o, ctx, where);
    }
}

void buildComponent(const json& cj, const ComponentOverride* co, SceneObject& o, BuildContext& ctx, Frame& frame,
                    const std::string& path) {
    // buildComponents has made sure that "type" is there and is a string.
    std::string type = cj["type"].get<std::string>();
    std::string where = objectWhere(frame, path);
    auto comp = ComponentRegistry::create(type);
    if (!comp) {
        ctx.errors.push_back(where + ": unknown component type '" + type + "'");
        return;
    }
    Component& c = o.addComponent(std::move(comp));
    // A copy, because cj belongs to a template that can be placed again without these overrides.
    // An override replaces the whole value of a field, or adds the field if the prefab does not
    // set it.
    json merged = cj;
    if (co)
        for (auto& [k, v] : co->fields) merged[k] = v.value;
    JsonLoader loader(&merged, &ctx, {where + ": component '" + type + "'", &frame});
    // Overridden fields report errors and resolve paths by the file that wrote them. A "." written
    // in a placement therefore means the placing file's root, while one in the prefab means the
    // instance's root.
    if (co)
        for (auto& [k, v] : co->fields)
            loader.setFieldOrigin(k, {objectWhere(*v.frame, path) + ": component '" + co->key + "'", v.frame});
    c.describe(loader);
    // "type" and "enabled" are handled by this function rather than by describe(), so they are
    // listed as known.
    loader.reportUnknown({"type", "enabled"});
    // Read from the merged fields, so a placement can switch a component on or off.
    if (merged.contains("enabled")) {
        if (merged["enabled"].is_boolean()) c.setEnabled(merged["enabled"].get<bool>());
        else loader.errors.push_back(where + ": component '" + type + "': field 'enabled' expects a boolean");
    }
    ctx.errors.insert(ctx.errors.end(), loader.errors.begin(), loader.errors.end());
}

void buildComponents(const json& j, const Override* ov, SceneObject& o, BuildContext& ctx, Frame& frame,
                     const std::string& path) {
    // Notes the overrides that found their component; the rest are reported at the end.
    std::set<std::pair<std::string, int>> used;
    std::map<std::string, int> seenOfType;
    if (j.contains("components")) {
        const json& comps = j["components"];
        if (!comps.is_array()) ctx.errors.push_back(objectWhere(frame, path) + ": field 'components' expects a list");
        // The is_array test in the condition skips the loop when "components" has the wrong form,
        // after the error above.
        for (size_t i = 0; comps.is_array() && i < comps.size(); ++i) {
            const json& cj = comps[i];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                ctx.errors.push_back(objectWhere(frame, path) + ": component " + std::to_string(i) + " needs a \"type\"");
                // An entry without a type takes no index, so it does not shift the numbering of
                // the others.
                continue;
            }
            std::pair<std::string, int> id{cj["type"].get<std::string>(), 0};
            // The old count is the index: the first SpriteRenderer gets 0 and the second 1,
            // matching what parseComponentKey returns.
            id.second = seenOfType[id.first]++;
            const ComponentOverride* co = nullptr;
            if (ov)
                if (auto it = ov->components.find(id); it != ov->components.end()) {
                    co = &it->second;
                    used.insert(id);
                }
            buildComponent(cj, co, o, ctx, frame, path);
        }
    }
    if (ov)
        for (auto& [cj, addedBy] : ov->addedComponents) {
            if (!cj->is_object() || !cj->contains("type") || !(*cj)["type"].is_string()) {
                ctx.errors.push_back(objectWhere(*addedBy, path) + ": an added component needs a \"type\"");
                continue;
            }
            // An added component counts after the prefab's own of its type, so an outer placement
            // overrides it as it would one of the prefab's own ("Type" or "Type[1]").
            std::pair<std::string, int> id{(*cj)["type"].get<std::string>(), 0};
            id.second = seenOfType[id.first]++;
            const ComponentOverride* co = nullptr;
            if (auto it = ov->components.find(id); it != ov->components.end()) {
                co = &it->second;
                used.insert(id);
            }
            // Built with the frame of the file that added it, so its paths start at that file's
            // root.
            buildComponent(*cj, co, o, ctx, *addedBy, path);
        }
    // Checked only after both loops, because an override may aim at an added component.
    if (ov)
        for (auto& [id, co] : ov->components)
            if (!used.count(id))
                ctx.errors.push_back(objectWhere(*co.frame, path) + ": no component '" + co.key + "' to override");
}

void buildChildren(const json& j, const Override* ov, SceneObject& o, BuildContext& ctx, Frame& frame,
                   const std::string& path) {
    std::set<std::string> used;
    // Equal names: the first child of that name takes the override.
    auto overrideFor = [&](const json& child) -> const Override* {
        if (!ov) return nullptr;
        // Overrides go by the name declared in the prefab, even when they change it: {"grass":
        // {"name": "weeds"}} is found under "grass".
        std::string name = declaredName(child);
        auto it = ov->children.find(name);
        // The insert succeeds once per name. With children "a", "a", "b" and an override for "a",
        // the first "a" gets it and the second gets null. Since a lookup uses the override up,
        // call this once for each child.
        return it != ov->children.end() && used.insert(name).second ? &it->second : nullptr;
    };
    if (j.contains("children")) {
        const json& ch = j["children"];
        if (!ch.is_array()) ctx.errors.push_back(objectWhere(frame, path) + ": field 'children' expects a list");
        for (size_t i = 0; ch.is_array() && i < ch.size(); ++i)
            buildObject(ch[i], &o, ctx, frame, overrideFor(ch[i]), false);
    }
    // Added children follow the prefab's own and can take an override by name if none of those has
    // taken it. Their paths belong to the file that added them.
    if (ov)
        for (auto& [cj, addedBy] : ov->addedChildren) buildObject(*cj, &o, ctx, *addedBy, overrideFor(*cj), false);
    if (ov)
        for (auto& [name, child] : ov->children)
            if (!used.count(name))
                ctx.errors.push_back(objectWhere(*child.frame, path) + ": no child '" + name + "' to override");
}

// Returns null only when no object was made, and in each such case an error has been recorded.
// Errors in fields, components or children do not stop the build, so the rest of the tree is still
// checked and one failed load can list many problems.
SceneObject* buildObject(const json& j, SceneObject* parent, BuildContext& ctx, Frame& frame, const Override* ov,
                         bool fileRoot) {
    if (!j.is_object()) {
        ctx.errors.push_back(objectWhere(frame, ctx.path) + ": a child must be a JSON object");
        return nullptr;
    }
    // A placement does not count as a level of its own, as ctx.depth grows only for objects
    // actually created. Endless placement is stopped by the prefab stack.
    if (j.contains("prefab")) return buildPrefab(j, parent, ctx, frame, ov);
    // With a maxDepth of 2, an object and its child are built and a grandchild is refused.
    if (ctx.depth >= ctx.maxDepth) {
        ctx.errors.push_back(objectWhere(frame, ctx.path) + ": children nested deeper than " +
                             std::to_string(ctx.maxDepth) + " levels");
        return nullptr;
    }
    // A name that is not a string falls back to "object" here; applyObjectFields reports it.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "object";
    if (ov && ov->props.count("name")) name = ov->props.at("name").value.get<std::string>();
    // One path string for the whole build, grown and cut back level by level.
    const size_t parentLength = ctx.path.size();
    // Under "arm", a child "hand" makes the path "arm/hand", and the resize at the end cuts it
    // back to 3 characters.
    if (parentLength) ctx.path += '/';
    ctx.path += name;
    ++ctx.depth;
    // A reference to the shared string, not a copy. buildChildren still uses it after building the
    // children, so each of them must restore the length. The early returns above come before the
    // path grows.
    const std::string& path = ctx.path;
    SceneObject& o = ctx.scene.createObject(name, parent);
    applyObjectFields(j, o, ctx, objectWhere(frame, path), fileRoot);
    if (ov) applyOverrideProps(*ov, o, ctx, path);
    buildComponents(j, ov, o, ctx, frame, path);
    buildChildren(j, ov, o, ctx, frame, path);
    --ctx.depth;
    ctx.path.resize(parentLength);
    return &o;
}

// ---- references ---------------------------------------------------------------------------

SceneObject* followIndexPath(SceneObject* target, const json& path) {
    // Each number picks a child by position: [1, 0] is the first child of the second child, and an
    // empty list is the target itself. Positions tell apart children of equal name.
    if (!path.is_array()) return nullptr;
    for (auto& idx : path) {
        if (!target || !idx.is_number_integer() || idx.get<int>() < 0 || size_t(idx.get<int>()) >= target->children().size())
            return nullptr;
        target = target->children()[size_t(idx.get<int>())].get();
    }
    return target;
}

// Finds what one recorded reference points to. Null with why left empty means the reference is
// meant to be null; null with why filled in is an error. finishBuild depends on that difference,
// so a new failure case must set why.
Object* resolveRef(const RefFixup& f, Scene& scene, std::string& why) {
    const json& v = f.value;
    SceneObject* root = f.frame ? f.frame->root : nullptr;
    bool sceneRoots = f.frame && f.frame->sceneRoots;
    SceneObject* target = nullptr;
    if (v.is_object() && v.contains("id")) {
        // Returned without asking the slot to pick a fitting component; a wrong type comes to
        // light in finishBuild, when assign() refuses it.
        Object* o = v["id"].is_number_unsigned() ? Object::findById(v["id"].get<uint32_t>()) : nullptr;
        if (!o) why = "refers to an object that no longer exists";
        return o;
    }
    // A path as data writes it, or as a dump writes it ({"path": p}, with "component" when it names
    // one of several components of the object).
    const json* path = v.is_string() ? &v : v.is_object() && v.contains("path") ? &v["path"] : nullptr;
    if (v.is_object() && v.contains("local")) {
        target = followIndexPath(root, v["local"]);
    } else if (path && path->is_string()) {
        std::string p = path->get<std::string>();
        // An empty path is a null reference, not an error, so why stays empty.
        if (p.empty()) return nullptr;
        // In a scene file "." names nothing, as there is no single root, and it ends as a dangling
        // reference. Other relative paths there get a leading slash: "Canvas/panel" is looked up
        // as "/Canvas/panel".
        if (p[0] == '/') target = scene.findIncludingInactive(p);
        else if (p == ".") target = sceneRoots ? nullptr : root;
        else if (sceneRoots) target = scene.findIncludingInactive("/" + p);  // a scene file: paths start at a root
        else if (root) target = root->findChild(p);
    }
    if (target && v.is_object() && v.contains("component")) {
        // A value that is not an integer becomes -1 and so takes the missing component error
        // below.
        int ci = v["component"].is_number_integer() ? v["component"].get<int>() : -1;
        if (ci < 0 || size_t(ci) >= target->components().size()) {
            why = "refers to a missing component";
            return nullptr;
        }
        return target->components()[size_t(ci)].get();
    }
    if (!target) {
        why = "dangling reference '" + (v.is_string() ? v.get<std::string>() : v.dump()) + "'";
        return nullptr;
    }
    // The path names only an object, so the slot chooses what fits its own type from it.
    Object* picked = f.slot.pick(*target);
    if (!picked) why = "object '" + target->path() + "' has no component of the referenced type";
    return picked;
}

struct Pose {
    Vec3 position;
    float rotation;
};

// Serves both Scene::instantiate overloads that take a template. If the build fails, the messages
// go to the log and to error when given, and the tree is discarded. A null pose leaves the
// transform as the template wrote it.
SceneObject* instantiateTemplate(Scene& scene, const Template& tmpl, SceneObject* parent, std::string* error,
                                 const Pose* pose) {
    if (tmpl.isSceneFile()) {
        if (error) *error = tmpl.source() + ": a scene file cannot be instantiated as an object";
        return nullptr;
    }
    Scene::BuildScope scope(scene);
    BuildContext ctx(scene);
    SceneObject* root = buildTemplateRoot(tmpl.data().root, parent, ctx, *ctx.newFrame(tmpl.source(), nullptr, false));
    std::string err;
    if (!finishBuild(ctx, err)) {
        log::error(err);
        if (error) *error = err;
        if (root) SceneBuildAccess::discardUnawoken(scene, *root);
        return nullptr;
    }
    // root cannot be null here: buildObject records an error whenever it returns null, and
    // finishBuild would then have failed.
    if (pose) {
        root->transform().setPosition(pose->position);
        root->transform().setRotation(pose->rotation);
    }
    return root;
}

}  // namespace

SceneObject* buildTemplateRoot(const json& j, SceneObject* parent, BuildContext& ctx, Frame& frame) {
    SceneObject* root = buildObject(j, parent, ctx, frame, nullptr, true);
    // Must be set before finishBuild, which resolves "." and relative paths from it.
    frame.root = root;
    return root;
}

bool finishBuild(BuildContext& ctx, std::string& error) {
    // Runs once the whole tree exists, so a reference may point to an object that comes later in
    // the file.
    for (auto& f : ctx.fixups) {
        std::string why;
        Object* o = resolveRef(f, ctx.scene, why);
        if (!o && !why.empty()) {
            ctx.errors.push_back(f.where + ": " + why);
            continue;
        }
        // A null that is meant goes through assign() as well, which clears or refuses it by its
        // result.
        if (!f.slot.assign(o)) ctx.errors.push_back(f.where + ": expects a " + f.slot.expected);
    }
    if (ctx.errors.empty()) return true;
    error.clear();
    // Lists at most 20 messages, one per line: with 23 errors the text ends in "(3 more)". On
    // success error is left untouched.
    for (size_t i = 0; i < ctx.errors.size() && i < 20; ++i) error += (i ? "\n" : "") + ctx.errors[i];
    if (ctx.errors.size() > 20) error += "\n(" + std::to_string(ctx.errors.size() - 20) + " more)";
    return false;
}

SceneObject* Scene::instantiate(const Template& tmpl, SceneObject* parent, std::string* error) {
    return instantiateTemplate(*this, tmpl, parent, error, nullptr);
}

SceneObject* Scene::instantiate(const Template& tmpl, Vec3 position, float rotation, SceneObject* parent,
                                std::string* error) {
    Pose pose{position, rotation};
    return instantiateTemplate(*this, tmpl, parent, error, &pose);
}

SceneObject& Scene::instantiate(const SceneObject& original, SceneObject* parent) {
    return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

SceneObject& Scene::instantiate(const SceneObject& original, Vec3 position, float rotation, SceneObject* parent) {
    // The copy is made by writing the original as JSON and building that, so it holds what
    // dumpTree writes and nothing else.
    json tree = dumpTree(original, {&original, false});
    BuildScope scope(*this);
    BuildContext ctx(*this);
    ctx.maxDepth = std::numeric_limits<int>::max();  // a copy of what exists already, however deep
    SceneObject* root = buildTemplateRoot(tree, parent, ctx, *ctx.newFrame("copy of '" + original.name() + "'", nullptr, false));
    std::string err;
    // Errors are only logged and the copy is kept, unlike a template build, since a reference
    // result has no null to return.
    if (!finishBuild(ctx, err)) log::error(err);
    // Set after the build, because building applies the transform found in the dumped tree.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    root->setName(original.name() + "(Clone)");
    return *root;
}

bool loadSceneText(Scene& scene, std::string_view text, const std::string& source, std::string& error) {
    auto t = Template::parse(text, source, error);
    if (!t) return false;
    // Refers into t, which has to stay alive until the build is done, as added components and
    // children are kept as pointers into this JSON.
    const json& j = t->data().root;
    if (!j.contains("objects") || !j["objects"].is_array()) {
        error = source + ": a scene file holds {\"objects\": [...]}";
        return false;
    }
    Scene::BuildScope scope(scene);
    BuildContext ctx(scene);
    // With no root and the scene flag set, relative paths are looked up from the scene's roots.
    Frame& frame = *ctx.newFrame(source, nullptr, true);
    // Remembered so that a failed load removes just the objects it made and leaves others in the
    // scene alone.
    std::vector<SceneObject*> roots;
    for (auto& o : j["objects"])
        if (SceneObject* r = buildObject(o, nullptr, ctx, frame, nullptr, false)) roots.push_back(r);
    // Called once after all roots are built, so objects under one root can refer to those under
    // another.
    if (!finishBuild(ctx, error)) {
        for (SceneObject* r : roots) SceneBuildAccess::discardUnawoken(scene, *r);
        return false;
    }
    return true;
}

bool loadSceneFile(Scene& scene, const std::string& name, std::string& error) {
    // Checked before the name becomes part of a file path.
    if (!Resources::isSafeRelativePath(name)) {
        error = "scene name '" + name + "' must be a plain name";
        return false;
    }
    std::string file = Resources::dataRoot() + "/scenes/" + name + ".json";
    std::string text, why;
    if (!Resources::readTextFile(file, text, &why)) {
        error = !why.empty() ? why : "scene '" + name + "' not found (looked for " + file + ")";
        return false;
    }
    return loadSceneText(scene, text, "scenes/" + name, error);
}

bool applyFields(Component& c, std::string_view text, std::string& error) {
    json j;
    std::string why;
    if (!parseDataJson(text, j, why) || !j.is_object()) {
        // Text that parses but is not an object leaves why empty, and the message then has no part
        // in parentheses.
        error = "fields must be a JSON object" + (why.empty() ? "" : " (" + why + ")");
        return false;
    }
    BuildContext ctx(c.scene());
    // Paths are relative to the component's own object.
    Frame& frame = *ctx.newFrame("fields", &c.gameObject(), false);
    JsonLoader loader(&j, &ctx, {"component '" + std::string(c.typeName()) + "'", &frame});
    c.describe(loader);
    // No key is exempt here, as this function reads neither "type" nor "enabled" itself.
    loader.reportUnknown({});
    ctx.errors.insert(ctx.errors.end(), loader.errors.begin(), loader.errors.end());
    // A false result undoes nothing: references that did resolve have been assigned by then.
    return finishBuild(ctx, error);
}

}  // namespace slime
