#pragma once
// For a test that makes an assertion fail on purpose: another handler (most
// often Log::logAssert, so the report lands in the log) for as long as the
// object lives, then the previous one again.
#include "engine/base/Log.h"

class ScopedAssertHandler {
public:
    explicit ScopedAssertHandler(engine::Log::AssertHandler handler) : previous_(engine::Log::assertHandler()) {
        engine::Log::setAssertHandler(handler);
    }
    ~ScopedAssertHandler() { engine::Log::setAssertHandler(previous_); }
    ScopedAssertHandler(const ScopedAssertHandler&) = delete;
    ScopedAssertHandler& operator=(const ScopedAssertHandler&) = delete;

private:
    engine::Log::AssertHandler previous_;
};
