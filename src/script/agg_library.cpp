/*
 * Lets Lua scripts call the drawing methods of AggDrawTarget with little glue code. Forward makes
 * a Lua function out of a method; CallWithArguments deduces the method's parameter types, and
 * Argument fetches and converts the matching Lua argument. The target is read from g_luaDrawTarget
 * at each call, so it must be set whenever a script draws.
 */
#include "script/agg_library.h"

#include "drawing/agg2d.h"
#include "drawing/screen_target.h"
#include "script/library.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// Every number is taken as a whole number, angles and line widths too.
template <class T>
T Argument(lua_State* L, int index) {
    // The clamp keeps a conversion to int in range: where lua_Integer has 64 bits, 5000000000
    // becomes INT_MAX.
    if constexpr (std::is_arithmetic_v<T>)
        return static_cast<T>(
            std::clamp<lua_Integer>(luaL_checkinteger(L, index), INT_MIN, INT_MAX));
    else
        return luaL_checkstring(L, index);
}

template <class... Parameters>
void CallWithArguments(lua_State* L, void (AggDrawTarget::*operation)(Parameters...)) {
    // Index 0 reads Lua argument 1, and so on. The tuple is complete before std::apply runs, so a
    // bad argument raises its error with nothing drawn.
    [=]<int... index>(std::integer_sequence<int, index...>) {
        // Braces evaluate from left to right, so an error names the first bad argument.
        std::apply(operation, std::tuple{g_luaDrawTarget,
                                         Argument<std::decay_t<Parameters>>(L, index + 1)...});
    }
    (std::make_integer_sequence<int, sizeof...(Parameters)>());
}

// Only the method's signature is known here, so scripts must pass even parameters that have
// defaults in C++, and an overloaded method can't be named.
template <auto operation>
int Forward(lua_State* L) {
    CallWithArguments(L, operation);
    return 0;
}

int Pixel(lua_State* L) {
    const int x = Argument<int>(L, 1);
    const int y = Argument<int>(L, 2);
    // Writes to the drawing context directly, in the line colour; the fill colour plays no part.
    g_luaDrawTarget->drawingContext()->storePixel(x, y, g_luaDrawTarget->getLineColor());
    return 0;
}

constexpr ScriptFunction kAggFunctions[] = {
    {"pixel", Pixel},
    {"line", Forward<&AggDrawTarget::line>},
    {"triangle", Forward<&AggDrawTarget::triangle>},
    {"rectangle", Forward<&AggDrawTarget::rectangle>},
    {"roundedRect", Forward<&AggDrawTarget::roundedRect>},
    {"ellipse", Forward<&AggDrawTarget::ellipse>},
    {"arc", Forward<&AggDrawTarget::arc>},
    {"star", Forward<&AggDrawTarget::star>},
    {"curve", Forward<&AggDrawTarget::quadBezier>},
    {"fillColor", Forward<&AggDrawTarget::fillColorRgba>},
    {"noFill", Forward<&AggDrawTarget::noFill>},
    {"lineColor", Forward<&AggDrawTarget::lineColorRgba>},
    {"noLine", Forward<&AggDrawTarget::noLine>},
    {"lineWidth", Forward<&AggDrawTarget::lineWidth>},
    {"setFont", Forward<&AggDrawTarget::setFont>},
    {"text", Forward<&AggDrawTarget::textOutlined>},
};

} // namespace

void OpenAggLibrary(lua_State* L) {
    RegisterScriptFunctions(L, "agg", kAggFunctions);
}
