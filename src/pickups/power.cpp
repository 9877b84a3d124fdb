/*
 * Turns a power-up kind into its name by using the enum value as index into a table, whose order
 * must therefore match powerType.
 */
#include "pickups/power.h"

#include <array>

#include "flow/power_table.h"

const std::string& Power::NameOf(powerType kind) {
    namespace pt = power_table;
    static const std::array<std::string, 5> names{std::string(pt::kCoin), std::string(pt::kVisibility),
                                                  std::string(pt::kMagnet), std::string(pt::kFiveX),
                                                  std::string(pt::kAccelarator)};
    return names[static_cast<std::size_t>(kind)];
}
