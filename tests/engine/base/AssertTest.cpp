// A failed assertion stops a test program with its message and place, and a
// player's build keeps the report in the log and goes on.
#include "ScopedAssertHandler.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

using engine::Log;

TEST(AssertDeathTest, AFailedAssertAbortsWithTheMessageAndWhereItStands) {
    // A broken rule inside the engine, not just the macro: a node made its own child.
    EXPECT_DEATH(
        {
            engine::Node* node = engine::Node::create();
            node->addChild(node);
        },
        "Assert failed: Node::addChild: a node cannot be its own child\n    at .*Node\\.cpp:[0-9]+");
    EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "arithmetic"),
                 "Assert failed: arithmetic\n    at .*AssertTest\\.cpp:[0-9]+");
}

TEST(AssertTest, TheLoggingHandlerKeepsOneLineAndTheCallerRecovers) {
    ScopedAssertHandler logged(&Log::logAssert);
    Log::setEcho(false);
    Log::clear();
    engine::Node* node = engine::Node::create();
    node->addChild(node);
    ENGINE_ASSERT(true, "never reported");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0], "Assert failed: Node::addChild: a node cannot be its own child");
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(node->getChildren().empty());
    Log::clear();
    Log::setEcho(true);
}

TEST(AssertTest, TheHandlerBeforeComesBackWhenTheScopeEnds) {
    const Log::AssertHandler before = Log::assertHandler();
    {
        ScopedAssertHandler logged(&Log::logAssert);
        EXPECT_EQ(Log::assertHandler(), &Log::logAssert);
    }
    EXPECT_EQ(Log::assertHandler(), before);
    EXPECT_EQ(before, &Log::abortOnAssert) << "every test program stops on a failed assertion";
}

// The game binary a test starts learns the choice from its environment.
TEST(AssertTest, TheEnvironmentChoosesTheDefaultHandler) {
    ScopedAssertHandler restored(Log::assertHandler());
    const std::string saved = std::getenv("PLOVARIN_ASSERTS") ? std::getenv("PLOVARIN_ASSERTS") : "";
    for (const auto& [chosen, handler] : {std::pair{"log", &Log::logAssert}, std::pair{"fatal", &Log::abortOnAssert}}) {
        setenv("PLOVARIN_ASSERTS", chosen, 1);
        Log::setAssertHandler(nullptr);
        EXPECT_EQ(Log::assertHandler(), handler) << chosen;
    }
    if (saved.empty()) unsetenv("PLOVARIN_ASSERTS");
    else
        setenv("PLOVARIN_ASSERTS", saved.c_str(), 1);
}

} // namespace
