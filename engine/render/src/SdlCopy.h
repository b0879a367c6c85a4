#pragma once
// A quad as one SDL_RenderCopyExF: the rectangle, angle and flip SDL's
// renderer takes. Shared by the SDL renderer and the benchmark that measures
// the bare SDL loop, so both issue the very same calls.
#include "engine/core/Renderer.h"

#include <SDL.h>

namespace engine {

SDL_BlendMode toSdlBlendMode(BlendMode blend);

// Turns the three corners of a picture (its top left corner in window
// pixels and the directions of its rows and columns) into one copy. False
// when the map shears, which only triangles can draw.
bool placeAsSdlCopy(Vec2 origin, Vec2 rowAxis, Vec2 columnAxis, SDL_FRect& dst, double& angle, SDL_RendererFlip& flip);

// A quad sheared so little that squaring it moves no corner by more than a
// pixel (a turned particle in a system stretched along x: the rain) is drawn
// as a copy: on the software renderer geometry costs ten times as much.
bool placeNearlyRectangular(Vec2 origin, Vec2 rowAxis, Vec2 columnAxis, SDL_FRect& dst, double& angle,
                            SDL_RendererFlip& flip);

} // namespace engine
