#include "BackgroundManager.h"

#include "CanhQuat.h"
#include "Chicken.h"
#include "ScreenDim.h"
#include "SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace {

// One picture of the landscape; a missing frame leaves a gap, not a crash.
engine::Sprite* addPicture(engine::ScrollView* scrollView, const char* frameName, const engine::Vec2& anchor, int z) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!picture) return nullptr;
    picture->setAnchorPoint(anchor);
    scrollView->addChild(picture, z);
    return picture;
}

const engine::Vec2 RIGHT_MIDDLE(1.0f, 0.5f);
const engine::Vec2 LEFT_MIDDLE(0.0f, 0.5f);
const engine::Vec2 CENTRE(0.5f, 0.5f);

// The two halves of a layer meet at the middle, overlapping by one unit,
// with their bottom edges on the bottom of the landscape.
void addHalves(engine::ScrollView* scrollView, const char* left, const char* right, int z, float cx) {
    if (engine::Sprite* half = addPicture(scrollView, left, RIGHT_MIDDLE, z))
        half->setPosition(cx, half->getContentSize().height / 2);
    if (engine::Sprite* half = addPicture(scrollView, right, LEFT_MIDDLE, z))
        half->setPosition(cx - 1, half->getContentSize().height / 2);
}

// The summer and autumn skies are narrow strips stretched over the whole width.
void addSkyStrip(engine::ScrollView* scrollView, const char* frameName, const engine::Vec2& centre) {
    if (engine::Sprite* sky = addPicture(scrollView, frameName, CENTRE, 0)) {
        sky->setScaleX(2884.0f);
        sky->setPosition(centre);
    }
}

} // namespace

BackgroundManager* BackgroundManager::getInstance() {
    static BackgroundManager* instance = new BackgroundManager();
    return instance;
}

void BackgroundManager::setupBackground(engine::ScrollView* scrollView) {
    if (!scrollView) return;
    const engine::Size& size = scrollView->getInnerContainerSize();
    centerPos = engine::Vec2(size.width / 2, size.height / 2);
    // The season is recorded only once its layers and fixed targets exist.
    switch (engine::Random::intInRange(0, 2)) {
    case 1:
        createBackgroundSummer(scrollView);
        setBgType(SUMMER);
        break;
    case 2:
        createBackgroundAutumn(scrollView);
        setBgType(AUTUMN);
        break;
    default:
        createBackgroundSpring(scrollView);
        setBgType(SPRING);
        break;
    }
    createRain(scrollView);
}

void BackgroundManager::createBackgroundSpring(engine::ScrollView* scrollView) {
    const float cx = centerPos.x;
    const float cy = centerPos.y;
    if (engine::Sprite* sky = addPicture(scrollView, "sp_bg_1.png", RIGHT_MIDDLE, 0)) sky->setPosition(cx, cy);
    if (engine::Sprite* sky = addPicture(scrollView, "sp_bg_2.png", LEFT_MIDDLE, 0)) sky->setPosition(cx - 1, cy);
    // The far hill sits in the bottom right corner of the landscape.
    if (engine::Sprite* hill = addPicture(scrollView, "sp1.png", CENTRE, 2)) {
        const engine::Size& s = hill->getContentSize();
        hill->setPosition(2 * cx - s.width / 2, s.height / 2);
    }
    addHalves(scrollView, "sp2_1.png", "sp2_2.png", 4, cx);
    addHalves(scrollView, "sp3_1.png", "sp3_2.png", 7, cx);
    createClouds(scrollView);
}

void BackgroundManager::createBackgroundSummer(engine::ScrollView* scrollView) {
    const float cx = centerPos.x;
    addSkyStrip(scrollView, "sm_bg.png", centerPos);
    addHalves(scrollView, "sm1_1.png", "sm1_2.png", 2, cx);
    addHalves(scrollView, "sm2_1.png", "sm2_2.png", 4, cx);
    addHalves(scrollView, "sm3_1.png", "sm3_2.png", 7, cx);
    if (Chicken* boat = Chicken::createChicken(Chicken::THUYEN, Chicken::LANDSCAPE)) {
        // Its lower edge on the water line at y 300.
        boat->setPosition(730, boat->getBoundingBox().size.height / 2 + 300);
        scrollView->addChild(boat, 2);
    }
    createClouds(scrollView);
}

void BackgroundManager::createBackgroundAutumn(engine::ScrollView* scrollView) {
    const float cx = centerPos.x;
    addSkyStrip(scrollView, "lua_bg.png", centerPos);
    addHalves(scrollView, "lua1_1.png", "lua1_2.png", 2, cx);
    addHalves(scrollView, "lua2_1.png", "lua2_2.png", 4, cx);
    addHalves(scrollView, "lua3_1.png", "lua3_2.png", 7, cx);
    if (CanhQuat* sail = CanhQuat::create()) {
        sail->setPosition(810, 340);
        scrollView->addChild(sail, 4);
    }
    if (Chicken* scarecrow = Chicken::createChicken(Chicken::BU_NHIN, Chicken::LANDSCAPE)) {
        scarecrow->setPosition(2100, 265);
        scrollView->addChild(scarecrow, 4);
    }
}

void BackgroundManager::createClouds(engine::ScrollView* scrollView) {
    createCloud(scrollView, "sp_may1.png", engine::Vec2(400, 550));
    createCloud(scrollView, "sp_may2.png", engine::Vec2(900, 520));
    createCloud(scrollView, "sp_may3.png", engine::Vec2(1500, 600));
    createCloud(scrollView, "sp_may4.png", engine::Vec2(2300, 580));
}

void BackgroundManager::createCloud(engine::ScrollView* scrollView, const std::string& frameName,
                                    const engine::Vec2& position) {
    engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!cloud) return;
    cloud->setPosition(position);
    // z 0, added after the sky, so it drifts in front of it.
    scrollView->addChild(cloud);
    cloudMove(cloud);
}

void BackgroundManager::cloudMove(engine::Sprite* cloud) {
    const engine::Vec2 start = cloud->getPosition();
    const float w = cloud->getContentSize().width;
    const engine::Vec2 end(-w / 2 - 10, start.y);
    int distance = int(start.x - end.x);
    // One more crossing from just past the right end; after that the cloud
    // stays off the left end.
    engine::CallFunc* again = engine::CallFunc::create([this, cloud, end, w] {
        float restartX = w / 2 + LANDSCAPE_WIDTH;
        cloud->setPosition(restartX, cloud->getPositionY());
        cloud->runAction(actionMove(end, int(restartX - end.x)));
    });
    cloud->runAction(engine::Sequence::create({actionMove(end, distance), again}));
}

engine::FiniteTimeAction* BackgroundManager::actionMove(const engine::Vec2& end, int distance) {
    int speed = engine::Random::intInRange(6, 8);
    // Whole seconds: the remainder of the division is dropped.
    return engine::MoveTo::create(float(distance / speed), end);
}

void BackgroundManager::createRain(engine::ScrollView* scrollView) {
    if (engine::Random::intInRange(0, 2) != 0) return;
    engine::Node* levelLayer = scrollView->getParent();
    engine::ParticleSystem* rain = engine::ParticleSystem::create("particle_rain.plist");
    if (rain && levelLayer) {
        rain->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
        // Just above the top of the screen, fixed to it rather than to the
        // landscape, and over the panels.
        rain->setPosition(engine::Director::getInstance()->getVisibleSize().width * 0.63f, 680);
        rain->setScaleX(1.2f);
        levelLayer->addChild(rain, RAIN_Z_ORDER);
        // An overcast sky: a grey veil over the sky and its clouds (the last
        // of the sky's order, so the fields and the targets stay bright).
        if (auto* veil = ScreenDim::create(engine::Color4B(60, 70, 88, 96))) scrollView->addChild(veil, 0);
    }
    playRainSound(scrollView);
}

void BackgroundManager::playRainSound(engine::ScrollView* scrollView) {
    engine::Node* levelLayer = scrollView->getParent();
    int period = engine::Random::intInRange(15, 20);
    if (!levelLayer) return;
    // On the level layer, so pausing the level holds the rain sound too.
    levelLayer->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::CallFunc::create([] { SoundManager::playRain(); }),
        engine::DelayTime::create(float(period)),
    })));
}

void BackgroundManager::createBonous(engine::ScrollView* scrollView) {
    if (!scrollView) return;
    Chicken* bonus = nullptr;
    engine::Vec2 position;
    switch (getBgType()) {
    case SPRING:
        bonus = Chicken::createChicken(Chicken::ECH, Chicken::LANDSCAPE);
        position = engine::Vec2(650, 125);
        break;
    case SUMMER:
        bonus = Chicken::createChicken(Chicken::KHO_BAU, Chicken::LANDSCAPE);
        position = engine::Vec2(2255, 270);
        break;
    default: break;
    }
    if (!bonus) return;
    bonus->setPosition(position);
    scrollView->addChild(bonus, 4);
}
