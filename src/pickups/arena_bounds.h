#pragma once
// The arena's extent as the pickup fields see it: a field copies the radius when it is created. The
// population owns the radius and registers here, so the fields need nothing from the bots.

class ArenaBounds {
public:
    // The live population's answer, or none.
    static inline const ArenaBounds* owner = nullptr;

    virtual float ArenaRadius() const = 0;

protected:
    ~ArenaBounds() = default;
};
