#pragma once
// The automation script's changes to the house networks' settings (house_ad_settings.cpp), for
// HouseAds::Configure; checked by the same rules as the settings file.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/house_ads.h"

namespace platform {

// What a change asks of the networks at once, beyond the new settings.
enum class AdsLineFollowUp : std::uint8_t { none, dropAll, offerIRewarded, withdrawIRewarded };

// Applies the words after `ads` to `settings`; empty when applied, else what is wrong (and
// `settings` is as it was).
std::string EditHouseAdSettings(HouseAdSettings& settings, const std::vector<std::string>& words, AdsLineFollowUp& then);

}  // namespace platform
