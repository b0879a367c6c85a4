#pragma once
// A clean engine for every test: no scene, no timers, no actions, an empty
// log (not echoed), a settings store in memory, the clock at frame 0.
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setView(nullptr);
        engine::Director::getInstance()->setRenderer(nullptr);
        engine::View::setDefaultFrameSize(engine::Size(960, 640));
        engine::SettingsStore::getInstance()->reset();
        engine::HostBridge::setCurrent(nullptr);
        engine::HostBridge::clearJournal();
        engine::Log::clear();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setView(nullptr);
        engine::SettingsStore::getInstance()->reset();
    }

    engine::Director& director() { return *engine::Director::getInstance(); }

    // A running scene (entered at once).
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        director().runWithScene(scene);
        return scene;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director().mainLoopStep();
    }

    int frame() const { return static_cast<int>(engine::Director::getInstance()->getTotalFrames()); }
};

} // namespace enginetest
