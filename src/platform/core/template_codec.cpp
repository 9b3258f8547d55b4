// JSON value codec of templates: numbers, vectors, colours and event-list arguments.
#include <cfloat>
#include <cmath>

#include "platform/core/template_internal.h"

namespace slime {

// Wording for error texts such as "expects a number, not a string". The default branch takes in
// the signed, unsigned and floating number kinds alike.
std::string typeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

// Booleans and numeric strings are refused, not converted. out is written only on success, so a
// caller's default survives a failure.
ReadResult readDouble(const json& j, double& out) {
    if (!j.is_number()) return ReadResult::wrongType;
    double d = j.get<double>();
    if (!std::isfinite(d)) return ReadResult::notFinite;
    out = d;
    return ReadResult::ok;
}

ReadResult readFloat(const json& j, float& out) {
    double d = 0;
    if (ReadResult r = readDouble(j, d); r != ReadResult::ok) return r;
    if (std::fabs(d) > FLT_MAX) return ReadResult::notFinite;  // 1e39 would become infinity
    out = float(d);
    return ReadResult::ok;
}

namespace {
// The first n..max entries of an array as floats.
ReadResult readFloats(const json& j, size_t minSize, size_t maxSize, float* out) {
    // The upper bound protects out, which the callers size to maxSize.
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) return ReadResult::wrongType;
    // Types are checked over the whole array first, so a wrong type wins over an infinite value:
    // [1e39, "a"] gives wrongType.
    for (auto& e : j)
        if (!e.is_number()) return ReadResult::wrongType;
    // A failure here can leave out partly filled, so callers copy from it only on ok.
    for (size_t i = 0; i < j.size(); ++i)
        if (ReadResult r = readFloat(j[i], out[i]); r != ReadResult::ok) return r;
    return ReadResult::ok;
}
}  // namespace

// A third entry is accepted and must be a valid number, but is dropped: [1, 2, 3] gives (1, 2).
ReadResult readVec2(const json& j, Vec2& out) {
    float f[3];
    ReadResult r = readFloats(j, 2, 3, f);
    if (r == ReadResult::ok) out = {f[0], f[1]};
    return r;
}

ReadResult readVec3(const json& j, Vec3& out) {
    // The zeros supply z when the array has two entries: [1, 2] gives (1, 2, 0).
    float f[3] = {0, 0, 0};
    ReadResult r = readFloats(j, 2, 3, f);
    if (r == ReadResult::ok) out = {f[0], f[1], f[2]};
    return r;
}

ReadResult readColor(const json& j, Color& out) {
    if (j.is_string()) return Color::fromHex(j.get<std::string>().c_str(), out) ? ReadResult::ok : ReadResult::wrongType;
    // Three entries leave alpha at the preset 1.
    float f[4] = {0, 0, 0, 1};
    ReadResult r = readFloats(j, 3, 4, f);
    if (r == ReadResult::ok) out = {f[0], f[1], f[2], f[3]};
    return r;
}

json vec(Vec2 v) { return json::array({v.x, v.y}); }
json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }
// Alpha is written even when it is 1, because argFromJson takes a three-entry array for a Vec3 and
// only a four-entry one for a Color.
json col(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

json argToJson(const CallArg& a) {
    return std::visit(
        [](auto&& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) return vec(v);
            else if constexpr (std::is_same_v<T, Color>) return col(v);
            else return json(v);
        },
        a);
}

// The JSON shape alone picks the type, so 3 becomes an int and 3.0 a float. The integer test must
// come first, since is_number also accepts integers.
CallArg argFromJson(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) {
        Color c;
        std::string s = j.get<std::string>();
        // A string that starts with '#' but does not parse as a colour stays a plain string.
        if (!s.empty() && s[0] == '#' && Color::fromHex(s.c_str(), c)) return c;
        return s;
    }
    if (j.is_array()) {
        if (j.size() == 2) {
            Vec2 v;
            if (readVec2(j, v) == ReadResult::ok) return v;
        }
        Vec3 v;
        if (j.size() == 3 && readVec3(j, v) == ReadResult::ok) return v;
        Color c;
        if (j.size() == 4 && readColor(j, c) == ReadResult::ok) return c;
    }
    // Null, objects and arrays that fit no case above end as a default CallArg.
    return {};
}

}  // namespace slime
