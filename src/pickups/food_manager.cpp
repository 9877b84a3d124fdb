#include "pickups/food_manager.h"

#include <algorithm>

#include "pickups/arena_bounds.h"
#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/pellet_looks.h"

// Copied when the field is created rather than at its first frame: match start may lay out the
// field in the same frame, before this component's first frame.
void FoodManager::Awake() {
    Claim(core::Keep::Latest);
    if (ArenaBounds::owner) spawnRange = ArenaBounds::owner->ArenaRadius();
}

void FoodManager::OnDestroy() {
    // The field's tweens and routines go with its object; the scan must forget its pellets.
    for (Food& pellet : pellets_) {
        if (!pellet.live_) continue;
        if (ArenaScan::instance) ArenaScan::instance->Unregister(pellet);
        pellet.live_ = false;
    }
    live_ = 0;
}

void FoodManager::SpawnAllFood() {
    // A theme that is gone or empty must not leave the arena without food; the stored choice is
    // left for the shop to sort out.
    int n = engine().prefs().GetIndexWithin("CurrentFood", totalFoodObject.size());
    if (n != 0 && totalFoodObject[static_cast<std::size_t>(n)].foodSpriteRandomList.empty()) {
        engine().log().Line("FoodManager: food theme " + std::to_string(n) + " has no pellets, using theme 0");
        n = 0;
    }
    if (!totalFoodObject.empty()) {
        currentFood = totalFoodObject[static_cast<std::size_t>(n)].foodSpriteRandomList;
        currentDeathFood = totalFoodObject[static_cast<std::size_t>(n)].deathSprite;
    }
    if (pelletLooks) pelletLooks->glow.sprite = currentDeathFood;
    for (int i = 0; i < foodQuantity; ++i) {
        ++tempCount;
        SpawnFood(engine().random().Range(staticFoodMinSize, staticFoodMaxSize), core::Vec3(0.0f), true);
        if (i == foodQuantity - 1) tempCount = 0;
    }
}

Food& FoodManager::NewPellet() {
    // The creation numbers of what a pellet once was (its object, a look and a death look with
    // their sprites, and its Food component; its part takes the other two), so every object made
    // afterwards keeps its number.
    const std::uint64_t sequence = engine().NextSequence(4);
    std::uint32_t index;
    if (free_.empty()) {
        index = static_cast<std::uint32_t>(pellets_.size());
        pellets_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Food& pellet = pellets_[index];
    const std::uint32_t lifetime = pellet.lifetime_ + 1;
    pellet = Food{};
    pellet.field_ = this;
    pellet.index_ = index;
    pellet.lifetime_ = lifetime;
    pellet.sequence_ = sequence;
    pellet.scale_ = foodTemplate.startScale;
    pellet.live_ = true;
    ++live_;
    if (ArenaScan::instance) ArenaScan::instance->Register(pellet);
    if (pelletLooks) {
        pelletLooks->Join(pellet);
        pelletLooks->Show(pellet, true);
    }
    return pellet;
}

Food& FoodManager::Clone(float power, core::Vec3 spawningPosition, bool randomPosition) {
    Food& food = NewPellet();
    SetSize(food, power);
    if (!currentFood.empty() && food.spriteRenderer) {
        food.spriteRenderer.SetSprite(currentFood[static_cast<std::size_t>(
            engine().random().Range(0, static_cast<int>(currentFood.size())))]);
    }
    if (randomPosition) MoveTransformOnCircle(food);
    else food.position_ = spawningPosition;
    return food;
}

void FoodManager::SpawnFood(float power, core::Vec3 spawningPosition, bool randomPosition) {
    Clone(power, spawningPosition, randomPosition);
}

void FoodManager::SpawnFoodWhenDie(float power, core::Vec3 spawningPosition, bool randomPosition) {
    Food& food = Clone(power, spawningPosition, randomPosition);
    ShowDeathLook(food);
    food.deathFood = true;
}

void FoodManager::MoveTransformOnCircle(Food& food) {
    core::Random& random = engine().random();
    const bool rim = tempCount > foodQuantity - 80 || random.Range(0, 10) < 3;
    const core::Vec3 u = rim ? random.OnUnitSphere() : random.InsideUnitSphere();
    const float r = rim ? spawnRange - 30.0f : spawnRange;
    food.position_ = core::Vec3(u.x * r, 0.0f, u.z * r);
}

void FoodManager::SetSize(Food& pellet, float value) {
    pellet.foodValue = value;
    pellet.timerToBeActive = 1.0f;
    Food* p = &pellet;
    pellet.tween_ = engine().tweens().Value(
        object(), pellet.scale_, value + 1.0f, 0.5f, [p](float s) { p->scale_ = s; },
        [p] {
            p->timerToBeActive = 0.0f;
            p->grown_ = true;
            p->tween_ = {};
        });
}

void FoodManager::ShowDeathLook(Food& pellet) {
    pellet.deathLook_ = true;
    if (pellet.spriteRenderer) pelletLooks->Show(pellet, true);
}

void FoodManager::Scan(Food& pellet, ArenaScan& scan) {
    // A growing, caught or departing pellet ends its scan at the first head in reach without
    // effect, so it need not look at all.
    if (pellet.timerToBeActive > 0.0f || pellet.beingEat || pellet.isCatch) return;
    core::GameObject* head = scan.FirstHeadWithin(pellet.position_, PickupReach());
    if (!head) return;
    pellet.isCatch = true;
    if (auto* eater = head->root().GetComponent<IFoodCounter>()) eater->FoodCount(pellet.foodValue);
    moveAndDisappear(pellet, head);
    if (pellet.spriteRenderer) pelletLooks->Follow(pellet);
}

void FoodManager::moveAndDisappear(Food& pellet, core::ObjectRef head) {
    pellet.beingEat = true;
    if (ArenaScan::instance) ArenaScan::instance->Follow(pellet);
    pellet.lerper = 0.0f;
    pellet.lerperTime = 0.3f;
    Food* p = &pellet;
    pellet.tween_ = engine().tweens().Value(object(), pellet.scale_, 0.0f, 0.5f, [p](float s) { p->scale_ = s; });
    const std::uint32_t lifetime = pellet.lifetime_;
    StartRoutine(PullIn(
        engine().clock(), head, pellet.position_, pellet.lerper, pellet.lerperTime,
        [p](const core::Vec3& at) { p->position_ = at; },
        // A pellet taken out of the field meanwhile ends its flight; its entry may hold another.
        [p, lifetime] { return p->live_ && p->lifetime_ == lifetime; },
        [this, p] {
            PulledIn(*p);
            p->beingEat = false;
            Remove(*p);
        }));
}

void FoodManager::PulledIn(Food& pellet) {
    if (!pellet.deathFood) SpawnFood(1.0f, core::Vec3(0.0f), true);
}

void FoodManager::Remove(Food& pellet) {
    if (!pellet.live_ || pellet.field_ != this) return;
    pellet.live_ = false;
    --live_;
    if (pellet.tween_.value != 0) engine().tweens().Cancel(pellet.tween_);
    pellet.tween_ = {};
    if (ArenaScan::instance) ArenaScan::instance->Unregister(pellet);
    if (pellet.spriteRenderer) pelletLooks->Leave(pellet);
    free_.push_back(pellet.index_);
}

namespace {
template <class Pellet, class Pellets>
std::vector<Pellet*> LiveInCreationOrder(Pellets& pellets, std::size_t live) {
    std::vector<Pellet*> out;
    out.reserve(live);
    for (auto& pellet : pellets) {
        if (pellet.live()) out.push_back(&pellet);
    }
    std::sort(out.begin(), out.end(), [](const Food* a, const Food* b) { return a->sequence() < b->sequence(); });
    return out;
}
}  // namespace

std::vector<Food*> FoodManager::Pellets() { return LiveInCreationOrder<Food>(pellets_, live_); }

std::vector<const Food*> FoodManager::Pellets() const { return LiveInCreationOrder<const Food>(pellets_, live_); }
