#include "SharedAnimation.h"

#include "engine/resources/SpriteFrameCache.h"

#include <utility>

SharedAnimation::SharedAnimation(std::vector<std::string> frameNames, float delayPerUnit, unsigned loops)
    : names_(std::move(frameNames)), delay_(delayPerUnit), loops_(loops) {
    builtFrom_.reserve(names_.size());
}

bool SharedAnimation::upToDate() const {
    if (!animation_) return false;
    const auto* cache = engine::SpriteFrameCache::getInstance();
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const engine::SpriteFrame* frame = builtFrom_[i];
        if (!frame || cache->findSpriteFrame(names_[i]) != frame) return false;
    }
    return true;
}

engine::Animation* SharedAnimation::get() {
    if (upToDate()) return animation_.get();
    animation_ = engine::Animation::createWithFrameNames(names_, delay_, loops_);
    const auto* cache = engine::SpriteFrameCache::getInstance();
    builtFrom_.clear();
    for (const std::string& name : names_) builtFrom_.push_back(cache->findSpriteFrame(name));
    return animation_.get();
}

bool SharedAnimation::keep(engine::RefPtr<engine::Animate>& kept) {
    engine::Animation* now = get();
    if (kept && kept->getAnimation() == now) return false;
    kept = engine::Animate::create(now);
    return true;
}

bool SharedAnimation::keep(engine::RefPtr<engine::RepeatForever>& kept) {
    engine::Animation* now = get();
    const auto* shown = kept ? static_cast<const engine::Animate*>(kept->getInnerAction()) : nullptr;
    if (shown && shown->getAnimation() == now) return false;
    kept = engine::RepeatForever::create(engine::Animate::create(now));
    return true;
}
