/*
 * Keeps two tables, name to factory and runtime type to name, which the registration macro's
 * static objects fill during static initialisation. A lookup that misses gives null or an empty
 * view.
 */
#include "platform/core/component_registry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace slime {
namespace {
struct Tables {
    // std::less<> allows a search by string_view without building a string; the map's order also
    // makes names() sorted.
    std::map<std::string, ComponentRegistry::Factory, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> names;
};
Tables& tables() {
    // Built on first use, because registrars in other source files may run before a global here
    // would be constructed.
    static Tables t;
    return t;
}
}  // namespace

void ComponentRegistry::add(std::string name, std::type_index type, Factory factory) {
    // The name is copied here before the next line moves from it, so the order matters. Adding a
    // name again replaces its factory.
    tables().names[type] = name;
    tables().byName[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    auto it = tables().byName.find(name);
    return it == tables().byName.end() ? nullptr : it->second();
}

bool ComponentRegistry::has(std::string_view name) { return tables().byName.find(name) != tables().byName.end(); }

std::string_view ComponentRegistry::nameOf(const Component& c) {
    // Component is polymorphic, so typeid yields the derived type.
    auto it = tables().names.find(typeid(c));
    return it == tables().names.end() ? std::string_view{} : std::string_view(it->second);
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [n, f] : tables().byName) out.push_back(n);
    return out;
}

}  // namespace slime
