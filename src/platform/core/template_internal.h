#pragma once
// Shared by the template code only: the JSON value codec (template_codec.cpp), the field loader and
// dumper (template_fields.cpp) and the object builder (template_build.cpp).
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/describe.h"
#include "platform/core/template.h"

namespace slime {

using json = nlohmann::json;

struct Template::Data {
    json root;
};

// ---- values -------------------------------------------------------------------------------

enum class ReadResult { ok, wrongType, notFinite };

std::string typeOf(const json& j);
// Numbers must fit a float: data never holds NaN or infinity.
ReadResult readFloat(const json& j, float& out);
ReadResult readDouble(const json& j, double& out);
ReadResult readVec2(const json& j, Vec2& out);
ReadResult readVec3(const json& j, Vec3& out);
ReadResult readColor(const json& j, Color& out);
json vec(Vec2 v);
json vec(Vec3 v);
json col(Color c);
json argToJson(const CallArg& a);
CallArg argFromJson(const json& j);

// ---- building -----------------------------------------------------------------------------

// One file's part of a build: where its relative paths start. A scene file's paths start at the
// scene's roots; a template's at its root object, so each placed prefab resolves "." to itself.
struct Frame {
    std::string source;
    SceneObject* root = nullptr;
    bool sceneRoots = false;
};

// Who wrote a value: "file: object 'a/b': component 'T'" and the frame its paths are relative to.
struct Origin {
    std::string where;
    const Frame* frame = nullptr;
};

// Where a reference points, as written in the data; resolved once the whole tree is built.
struct RefFixup {
    RefSlot slot;
    json value;
    std::string where;  // "file: object 'a/b': component 'T': field 'x'"
    const Frame* frame;
};

// Objects of a file (with the prefabs it places) nest at most this deep.
constexpr int kMaxObjectDepth = 64;

struct BuildContext {
    Scene& scene;
    std::string path;  // of the object being built, inside the file that writes it
    int depth = 0;     // objects above the one being built
    int maxDepth = kMaxObjectDepth;
    std::vector<std::string> errors;
    std::vector<RefFixup> fixups;
    std::vector<std::unique_ptr<Frame>> frames;
    std::vector<std::string> prefabStack;  // prefabs being built, outermost first

    explicit BuildContext(Scene& s) : scene(s) {}
    Frame* newFrame(std::string source, SceneObject* root, bool sceneRoots) {
        frames.push_back(std::make_unique<Frame>(Frame{std::move(source), root, sceneRoots}));
        return frames.back().get();
    }
};

// Builds one object tree from its JSON; nullptr when the object itself could not be made.
SceneObject* buildTemplateRoot(const json& j, SceneObject* parent, BuildContext& ctx, Frame& frame);
// Resolves every reference; false with the errors (first 20) in error.
bool finishBuild(BuildContext& ctx, std::string& error);

// ---- fields -------------------------------------------------------------------------------

// Loads fields from a JSON object into whatever describes itself.
class JsonLoader final : public Describer {
public:
    // ctx null: references cannot be set.
    JsonLoader(const json* obj, BuildContext* ctx, Origin origin);
    // Top-level fields written elsewhere (a placed prefab's overrides) report against their writer.
    void setFieldOrigin(const std::string& name, Origin origin) { fieldOrigins_[name] = std::move(origin); }
    std::vector<std::string> errors;

    // Fields present in the data that nothing described (typos, removed fields).
    void reportUnknown(const std::set<std::string>& allowed);

    void field(const char* n, bool& v) override;
    void field(const char* n, int& v) override;
    void field(const char* n, float& v) override;
    void field(const char* n, double& v) override;
    void field(const char* n, std::string& v) override;
    void field(const char* n, Vec2& v) override;
    void field(const char* n, Vec3& v) override;
    void field(const char* n, Color& v) override;
    void field(const char* n, std::vector<bool>& v) override;
    void field(const char* n, std::vector<int>& v) override;
    void field(const char* n, std::vector<float>& v) override;
    void field(const char* n, std::vector<std::string>& v) override;
    void field(const char* n, std::vector<Vec2>& v) override;
    void field(const char* n, std::vector<Vec3>& v) override;
    void field(const char* n, std::vector<Color>& v) override;
    void field(const char* n, EventListBase& ev) override;
    void field(const char* n, AssetRefBase& a) override;
    void enumField(const char* n, int& v, EnumNames names) override;
    void refField(const char* n, const RefSlot& slot) override;
    void refListField(const char* n, size_t& count, const std::function<RefSlot(size_t)>& element) override;
    bool beginObject(const char* n) override;
    void endObject() override;
    size_t beginList(const char* n, size_t currentSize) override;
    void beginElement(size_t i) override;
    void endElement() override;
    void endList() override;
    using Describer::field;

private:
    struct Frame {
        const json* obj;
        std::set<std::string> seen;
    };
    struct ListFrame {
        const json* arr;
        std::string name;
    };
    const json* get(const char* n);
    const Origin& originOf(const std::string& topField) const;
    std::string fieldName(const std::string& n) const;
    void fail(const std::string& n, const std::string& what);
    void expect(const char* n, const char* what, const json& got);
    bool read(const char* n, ReadResult r, const char* what, const json& got);
    void addFixup(const std::string& n, const RefSlot& slot, const json& value);
    // The field's check, if any, against a loaded number / list size; false with an error.
    bool checkNumber(const std::string& n, double v);
    bool checkCount(const char* n, size_t count);
    template <class T, class F>
    void list(const char* n, std::vector<T>& v, const char* what, F read);

    BuildContext* ctx_;
    Origin origin_;
    std::map<std::string, Origin> fieldOrigins_;
    std::vector<Frame> stack_;
    std::vector<ListFrame> lists_;
    std::vector<std::string> prefix_;
};

// How a dump writes references: inside `root` as child-index paths (a copy points into itself), in
// a whole-scene dump as scene paths, else by instance id.
struct DumpRefs {
    const SceneObject* root = nullptr;
    bool scenePaths = false;
};
json dumpComponentJson(Component& c, DumpRefs refs);
json dumpTree(const SceneObject& o, DumpRefs refs);

}  // namespace slime
