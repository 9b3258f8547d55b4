#pragma once
// Templates: object trees described in JSON (level templates, the slime, coin groups...), and
// scene files. An object:
//   {"name": "slime", "tag": "Player", "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1]},
//    "components": [{"type": "jump", "enabled": true, "jumpVmin": 10}],
//    "children": [ ...objects..., {"prefab": "coin", "name": "coin 2", "transform": {...}} ]}
// A scene file is {"objects": [ ...objects... ]}.
//
// References to objects or components are paths: relative to the template's root ("." is the root
// itself, "arm/hand" a descendant), or absolute in the scene ("/Canvas/panel"), resolved after the
// whole tree is built. Event-list listeners: [{"target": path, "component": type, "method": name,
// "argument": constant}]. A template with an unknown component, unknown field, wrong type or
// dangling reference fails to load with a message naming the file, the object path and the field.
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
// Sets the fields of a live component from JSON text ({"field": value, ...}). False with a message.
bool applyFields(Component& c, std::string_view json, std::string& error);

}  // namespace slime
