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
