#pragma once
// The shop: the skin list and the player's selections of skin, ground and food theme.

#include <vector>

#include "core/engine.h"

class ShopManager : public core::Component {
public:
    static inline ShopManager* instance = nullptr;

    std::vector<core::GameObject*> _snakeTemplates;  // skin template objects; an index is a skin number
};
