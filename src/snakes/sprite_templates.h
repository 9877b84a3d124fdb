#pragma once
// A skin: the head's sprite and the cycle of sprites the segments wear in turn.

#include <vector>

#include "core/engine.h"

class SpriteTemplates : public core::Component {
public:
    core::SpriteId snackHead;
    std::vector<core::SpriteId> snackPart;  // at least one
};

// The skin's palette as the art lists it; shown by nothing, kept with the skin.
class ColorTemplate : public core::Component {
public:
    std::vector<core::Rgba> colors;
};
