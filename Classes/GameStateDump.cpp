/*
 * Supplies three sections of the engine's state dump as JSON. Registration hands the engine one
 * writer per section name, and each writer emits one complete value: an object, or null for the
 * game section when no level is running. The writers keep nothing of their own; they read the
 * level layer, the target registry, the score and the background singletons at the moment they are
 * called.
 */
#include "GameStateDump.h"

#include "BackgroundManager.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "GameScene.h"
#include "ScoreManager.h"
#include "engine/base/JsonWriter.h"
#include "engine/core/Director.h"
#include "engine/base/StateDump.h"

namespace {

// The box of a node in window pixels, origin top left, as the scene tree shows it.
void writeScreenBox(engine::JsonWriter& json, const engine::Node& node) {
    // The rectangle starts at the node's own origin, so position and scale come in through the
    // transform alone. The node-to-world step applies first and the design-to-window step second;
    // swapping the two would misplace the box.
    const engine::Size& size = node.getContentSize();
    engine::AffineTransform toWindow =
        engine::Director::getInstance()->getDesignToWindowTransform().concat(node.getNodeToWorldTransform());
    engine::Rect box = toWindow.applyToRect(engine::Rect(0, 0, size.width, size.height));
    json.beginArray();
    json.value(box.origin.x).value(box.origin.y).value(box.size.width).value(box.size.height);
    json.endArray();
}

} // namespace

void GameStateDump::registerSections() {
    engine::StateDump::registerSection("game", &GameStateDump::writeGame);
    engine::StateDump::registerSection("records", &GameStateDump::writeRecords);
    engine::StateDump::registerSection("session", &GameStateDump::writeSession);
}

void GameStateDump::writeGame(engine::JsonWriter& json) {
    GameScene* layer = GameScene::getInstance();
    // The latest level layer can exist without being on stage, so existence alone is not enough.
    // Null still fills the section's value, which keeps the JSON well formed.
    if (!layer || !layer->isRunning()) {
        json.valueNull();
        return;
    }
    auto* registry = ChickenManager::getInstance();
    json.beginObject();
    json.field("level", layer->level);
    json.field("timeLeft", layer->timeLeft);
    json.field("score", ScoreManager::getInstance()->getScore());
    json.field("isPlaying", layer->isPlaying);
    json.field("isViewTarget", layer->isViewTarget);
    json.field("numOfBullets", layer->numOfBullets);
    json.field("numOfShots", layer->numOfShots);
    json.field("bonusSecond", layer->bonusSecond);
    // Enumerations go out as their integer values, here and for the targets below, so reordering
    // their enumerators changes the dump.
    json.field("season", static_cast<int>(BackgroundManager::getInstance()->getBgType()));
    json.key("registry").beginObject();
    json.field("countStand", static_cast<int>(registry->countStand));
    json.field("countNear", static_cast<int>(registry->countNear));
    json.field("countMiddle", static_cast<int>(registry->countMiddle));
    json.field("countFar", static_cast<int>(registry->countFar));
    json.field("countChicken", static_cast<int>(registry->countChicken));
    json.key("live").beginArray();
    for (Chicken* target : registry->getVectorChicken()) {
        json.beginObject();
        json.field("class", target->getClassName());
        json.field("type", static_cast<int>(target->getType()));
        json.field("level", static_cast<int>(target->getLevel()));
        json.key("screen");
        writeScreenBox(json, *target);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.endObject();
}

void GameStateDump::writeRecords(engine::JsonWriter& json) {
    auto* scores = ScoreManager::getInstance();
    json.beginObject();
    json.field("maxScore", scores->getMaxScore());
    json.field("maxChicken", scores->getMaxChicken());
    // The running score is also in the game section, but here it can be read when no level is
    // running.
    json.field("score", scores->getScore());
    json.endObject();
}

void GameStateDump::writeSession(engine::JsonWriter& json) {
    json.beginObject();
    json.field("hitsSaved", ScoreManager::getInstance()->getSavedChicken());
    json.endObject();
}
