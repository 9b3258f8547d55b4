#pragma once
// Component types by name, so that templates can say {"type": "jump", ...}.
// Register in the component's .cpp:   SLIME_REGISTER_COMPONENT(jump);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"

namespace slime {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void add(std::string name, std::type_index type, Factory factory);
    // nullptr when no component type has that name.
    static std::unique_ptr<Component> create(std::string_view name);
    static bool has(std::string_view name);
    static std::string_view nameOf(const Component& c);
    static std::vector<std::string> names();
};

namespace detail {
template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        ComponentRegistry::add(name, typeid(T), [] { return std::make_unique<T>(); });
    }
};
}  // namespace detail

}  // namespace slime

#define SLIME_REGISTER_COMPONENT(T) \
    static const ::slime::detail::ComponentRegistrar<T> slimeComponentRegistrar_##T(#T)
