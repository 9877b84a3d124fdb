/*
 * Builds snakes from one template and tracks the bots in a list whose index serves as the snake
 * id. Both bot paths clone, place and then store the root, so a replacement takes over its
 * predecessor's slot and the other ids stay valid. The player's snake shares the clone step but is
 * handed to the managers instead of the list. Delayed steps run as routines that hold object
 * references and look the object up again after the wait.
 */
#include "bots/population.h"

#include "core/catalogue.h"

#include "flow/game_manager.h"
#include "presentation/camera_manager.h"
#include "presentation/score_board.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"

void Population::Awake() {
    Claim(core::Keep::Latest);
    ArenaBounds::owner = this;
}

void Population::OnDestroy() {
    // A later instance may already have registered itself as owner, and clearing without this test
    // would drop its registration.
    if (ArenaBounds::owner == this) ArenaBounds::owner = nullptr;
}

void Population::SpawnPopulation() {
    core::Random& random = engine().random();
    for (int i = 0; i < small; ++i) StartRoutine(waitForSpawnSnakes(random.Range(250, 1000)));
    for (int i = 0; i < medium; ++i) StartRoutine(waitForSpawnSnakes(random.Range(1100, 2000)));
    for (int i = 0; i < big; ++i) StartRoutine(waitForSpawnSnakes(random.Range(2100, 5000)));
}

core::Routine Population::waitForSpawnSnakes(int range) {
    co_await core::WaitSeconds{engine().random().Range(0.5f, 2.0f)};
    // The id is taken from the list size only now, so ids follow the order in which the delays
    // end, not the order of the spawn loops.
    SpawnSnake(range);
}

core::GameObject& Population::CloneSnake(int points, int snakeId, bool player) {
    core::GameObject& root = snakeObjectTemplate(engine());
    Snake* snake = root.GetComponent<Snake>();
    ::SnakeHead* head = root.GetComponentInChildren<::SnakeHead>();
    // The player keeps the id set in the template; the one passed in is ignored.
    if (!player) snake->snakeId = snakeId;
    if (player) {
        snake->snakeName = N_("You");
    } else if (!boatSnakeName.empty()) {
        snake->snakeName =
            boatSnakeName[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(boatSnakeName.size())))];
    }
    // These fields are set before the caller places the root, so the creation calls that run on
    // placement already see them.
    snake->points = points;
    snake->isPlayer = player;
    if (head) head->IsPlayer = player;
    return root;
}

void Population::ShowSpawnEffect(const core::Vec3& at, int points) {
    if (!spawnEffect) return;
    core::GameObject& effect = spawnEffect(engine());
    effect.SetPosition(at);
    engine().Place(effect);
    StartRoutine(DestroyEffect(points / 15, &effect));
}

void Population::PlaceBot(core::GameObject& root, int points) {
    // Sphere points seen from above crowd toward the rim, so new bots mostly arrive near the edge.
    const core::Vec3 p = root.position();
    const core::Vec3 s = engine().random().OnUnitSphere();
    // The sphere point's x and y become offsets on the ground and its z is dropped, so the offset
    // never exceeds the radius: (0.6, 0.8) at radius 400 gives (240, 320), exactly on the rim.
    root.SetPosition(core::Vec3(p.x + s.x * spawnCircleLenght, p.y + p.y, p.z + s.y * spawnCircleLenght));
    engine().Place(root);
    ShowSpawnEffect(root.position(), points);
}

void Population::SpawnSnake(int points) {
    core::GameObject& root = CloneSnake(points, static_cast<int>(snakes.size()), false);
    PlaceBot(root, points);
    snakes.emplace_back(&root);
}

void Population::SpawnSnakeAfterDie(int points, int snakeId) {
    // Only the player's snake can carry an id past the list (it never gets one of its own); its
    // replacement joins the list at the end rather than writing outside it.
    const bool inList = snakeId >= 0 && snakeId < static_cast<int>(snakes.size());
    // With 35 entries, ids 0 to 34 reuse their slot, while 35 or -1 becomes 35 and is appended.
    const int id = inList ? snakeId : static_cast<int>(snakes.size());
    core::GameObject& root = CloneSnake(points, id, false);
    PlaceBot(root, points);
    if (inList) snakes[static_cast<std::size_t>(id)] = &root;
    else snakes.emplace_back(&root);
}

void Population::SpawnPlayerSnack(int points) {
    core::GameObject& root = CloneSnake(points, 0, true);
    const core::Vec3 p = root.position();
    const core::Vec2 c = engine().random().InsideUnitCircle();
    root.SetPosition(core::Vec3(p.x + c.x * spawnCircleLenght, p.y + p.y, p.z + c.y * spawnCircleLenght));
    // Placed so its creation calls run as for any clone, then off until its second has passed.
    engine().Place(root);
    root.SetActive(false);
    if (GameManager::instance) GameManager::instance->playerSnake = &root;
    if (ScoreBoard::instance) ScoreBoard::instance->playerSnake = &root;
    if (CameraManager::instance) CameraManager::instance->playerSnake = root.GetComponent<Snake>();
    ShowSpawnEffect(root.position(), points);
    if (Snake* snake = root.GetComponent<Snake>()) snake->GetARandomTemplate();
    StartRoutine(waitForSnackTrue(&root));
}

core::Routine Population::waitForSnackTrue(core::ObjectRef newsnake) {
    co_await core::WaitSeconds{1.0f};
    if (core::GameObject* snake = newsnake.get()) snake->SetActive(true);
}

core::Routine Population::DestroyEffect(int parts, core::ObjectRef effect) {
    co_await core::WaitSeconds{1.0f};
    // The division by 15 was done in integers, so 1000 points give 66 parts and a removal delay of
    // 1.066 s, on top of the second already waited.
    if (core::GameObject* e = effect.get()) engine().Remove(*e, 1.0f + static_cast<float>(parts) * 0.001f);
}
