#pragma once
// What pickups call on the snake that took them.

#include <string>

class IFoodCounter {
public:
    virtual ~IFoodCounter() = default;
    virtual void FoodCount(float foodVal) = 0;
};

class IPowerCounter {
public:
    virtual ~IPowerCounter() = default;
    virtual void PowerCount(const std::string& powerName) = 0;
};
