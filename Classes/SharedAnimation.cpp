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
    // A frame still missing is no reason to build again: it would only be missed again.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (cache->findSpriteFrame(names_[i]) != builtFrom_[i]) return false;
    return true;
}

engine::Animation* SharedAnimation::get() {
    if (upToDate()) return animation_.get();
    // Through the cache's own look-up, which names a missing frame in the log
    // once for the whole run, however many animations and spawns ask for it.
    auto* cache = engine::SpriteFrameCache::getInstance();
    builtFrom_.clear();
    for (const std::string& name : names_) builtFrom_.push_back(cache->getSpriteFrameByName(name));
    animation_ = engine::Animation::createWithSpriteFrames(builtFrom_, delay_, loops_);
    return animation_.get();
}
