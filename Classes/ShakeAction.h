#pragma once
// Jolts the node it runs on by small random steps and a tiny tilt, then puts
// it back exactly where and how it was.
#include "engine/core/Action.h"

class ShakeAction : public engine::ActionInterval {
public:
    static ShakeAction* create(float duration, float strengthX, float strengthY, int shakeInterval,
                               float rotationStrength);
    bool initWithDuration(float duration, float strengthX, float strengthY, int shakeInterval, float rotationStrength);

    ShakeAction* clone() const override;
    ShakeAction* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float progress) override;

protected:
    ShakeAction() = default;

private:
    float initialX = 0.0f;
    float initialY = 0.0f;
    float initialRotation = 0.0f;
    float strengthX = 0.0f;
    float strengthY = 0.0f;
    float rotationStrength = 0.0f;
    int shakeInterval = 0;
    int shakeCountdown = 0;
};

// A value from min to max drawn from the C library's lrand48.
float randFloat(float min, float max);
