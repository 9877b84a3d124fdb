#pragma once
// The advert adapters. Network G's manager starts the network once per launch, so it belongs to the
// splash scene, which loads once; the other adapters belong to the game scene, so they are created
// after the splash has reset the availability flags and load whatever those say is missing. Their
// identifiers come from assets/ads.json, checked when read.

#include "core/engine.h"

namespace scenes {

// The "AdNetGManager" object of the splash scene.
void BuildAdNetGManager(core::Engine& engine);
// The game scene's adapters: "AdsInitializer", "AdNetGInterstitial", "AdNetGRewarded",
// "AdNetIScript", "AdNetUInterstitial" and "AdNetURewarded", each on an object of its own.
void BuildAdsPart(core::Engine& engine);

}  // namespace scenes
