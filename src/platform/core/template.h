#pragma once
// Templates: object trees described in JSON (level templates, the slime, coin groups...), and
// scene files. An object:
//   {"name": "slime", "tag": "Player", "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1]},
//    "components": [{"type": "jump", "enabled": true, "jumpVmin": 10}],
//    "children": [ ...objects... ]}
// A scene file is {"objects": [ ...objects... ]}. A template file may start with
// "generatedBy": "<tool> from <source>" when a tool wrote it; the loader ignores it.
//
// Prefabs. Any object may instead place a prefab, the template data/resources/<name>.json, and
// change what it needs; "components" and "children" then hold overrides keyed by what they change:
//   {"prefab": "prefabs/ground_block", "name": "high ground", "transform": {"position": [18.5, -0.5, 0]},
//    "components": {"BoxCollider": {"size": [15, 7]}},
//    "children": {"grass": {"transform": {"position": [0, 3, 0]},
//                           "components": {"SpriteRenderer": {"size": [15, 1]}}},
//                 "earth/stones": {"active": false}}}
// Name, tag, active and each transform field can be set on the root or on any child (by its path
// of names in the prefab; with equal names the first child of that name). A component is named
// by its type, "SpriteRenderer[1]" for the second of that type on the object; a field's value is
// replaced whole. Prefabs may place other prefabs; the outermost placement's overrides win. A
// prefab that includes itself, a child or component that is not there and a field the component
// does not have are errors naming the file that wrote them. Prefabs live with the other resources
// rather than in scene files, so every scene can place the same ones.
// A placement (on the root or on any child, by path) may also add what the prefab lacks, after the
// prefab's own components and children; their paths start at the placing file's root, as any other
// of its references do:
//   {"prefab": "slime_body", "name": "slime", "tag": "Player",
//    "addComponents": [{"type": "jump"}], "addChildren": [{"name": "hat", "components": [...]}]}
//
// References to objects or components are paths, resolved after the whole tree is built. In a
// template (and so in a prefab) they are relative to its root: "." is the root itself, "arm/hand"
// a descendant, so each placed instance points at its own parts. In a scene file relative paths
// start at the scene's roots; "/Canvas/panel" is absolute anywhere. Event-list listeners:
// [{"target": path, "component": type, "method": name, "argument": constant}]. Enum fields take
// the value's name ("drawMode": "tiled") or its number, and dump the name. A template with an
// unknown component, unknown field, wrong type, impossible value (negative mass, zero-size
// collider, a number beyond float range) or dangling reference fails to load with a message
// naming the file, the object path and the field.
#include <memory>
#include <string>
#include <string_view>

namespace slime {

class Scene;
class SceneObject;
class Component;

class Template {
public:
    // nullptr with a message when the text is not a valid template.
    static std::shared_ptr<Template> parse(std::string_view json, std::string source, std::string& error);
    // Resource "slime" = data/resources/slime.json.
    static std::shared_ptr<Template> loadResource(const std::string& path, std::string& error);

    const std::string& source() const { return source_; }
    bool isSceneFile() const;

    struct Data;
    const Data& data() const { return *data_; }

private:
    std::string source_;
    std::shared_ptr<Data> data_;
};

// Builds every object of a scene file (data/scenes/<name>.json) into scene. False with a message.
bool loadSceneFile(Scene& scene, const std::string& name, std::string& error);
bool loadSceneText(Scene& scene, std::string_view json, const std::string& source, std::string& error);

// JSON text of an object tree / one component, as a template would hold it (tests, debugging).
std::string dumpObject(const SceneObject& root);
std::string dumpComponent(Component& c);
// The whole scene, references written as scene paths: two loads of the same scene dump the same.
std::string dumpScene(const Scene& scene);
// Sets the fields of a live component from JSON text ({"field": value, ...}). False with a message.
bool applyFields(Component& c, std::string_view json, std::string& error);

}  // namespace slime
