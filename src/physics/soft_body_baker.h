#pragma once
// Bakes a soft-body template: a template whose spring bodies list only their outline (the polygon
// collider's points) and internal vertices gets its rest shape and its edge and internal spring sets
// built once, and is written back out whole. The game then loads the stored springs as they are.
#include <string>
#include <string_view>

namespace slime {

// `sourceJson` is the template text, `sourceName` names it in messages. On success `bakedJson`
// holds the baked template; false with a message otherwise (nothing is thrown).
bool bakeSoftBodyTemplate(std::string_view sourceJson, const std::string& sourceName, std::string& bakedJson,
                          std::string& error);

}  // namespace slime
