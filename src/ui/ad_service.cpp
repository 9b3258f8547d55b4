/*
 * Finds an advertising service by name, asking the registered factories before the built-in one. A
 * factory registered as "house" therefore replaces the house service until it is removed.
 */
#include "ui/ad_service.h"

#include <map>

#include "ui/house_ad_service.h"

namespace slime {

namespace {
// Built on first use, so a registration made during static initialisation finds the map ready.
std::map<std::string, AdServiceFactory>& registered() {
    static std::map<std::string, AdServiceFactory> services;
    return services;
}
}  // namespace

std::unique_ptr<AdService> makeAdService(const std::string& name, Scene& scene) {
    if (auto it = registered().find(name); it != registered().end()) return it->second(scene);
    if (name == "house") return std::make_unique<HouseAdService>(scene);
    return nullptr;
}

void registerAdService(const std::string& name, AdServiceFactory factory) {
    if (factory)
        registered()[name] = std::move(factory);
    else
        registered().erase(name);
}

}  // namespace slime
