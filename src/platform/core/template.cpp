// Templates as resources: parsing the text and finding template files. The value codec, the field
// loader and dumper and the builder live in template_codec.cpp, template_fields.cpp and
// template_build.cpp.
#include "platform/core/template.h"

#include "platform/core/data_json.h"
#include "platform/core/resources.h"
#include "platform/core/template_internal.h"

namespace slime {

// Only the presence of an "objects" key decides this; loadSceneText checks separately that the
// value is a list.
bool Template::isSceneFile() const { return data_->root.contains("objects"); }

std::shared_ptr<Template> Template::parse(std::string_view text, std::string source, std::string& error) {
    json j;
    std::string why;
    if (!parseDataJson(text, j, why)) {
        error = source + ": " + why;
        return nullptr;
    }
    if (!j.is_object()) {
        error = source + ": a template must be a JSON object";
        return nullptr;
    }
    auto t = std::make_shared<Template>();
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
    Resources::setLoader<Template>([](const std::string& path, std::string& error) -> std::shared_ptr<Template> {
        std::string file = Resources::dataRoot() + "/resources/" + path + ".json";
        std::string text, why;
        if (!Resources::readTextFile(file, text, &why)) {
            error = !why.empty() ? why : "resource '" + path + "' not found (looked for " + file + ")";
            return nullptr;
        }
        return Template::parse(text, path, error);
    });
    return true;
}();
}  // namespace

}  // namespace slime
