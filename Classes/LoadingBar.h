#pragma once
// A bar that fills from the left as something loads: a dark wooden track
// and the fill in the straw yellow of the page's own bar. Its content size
// is the whole bar; the fraction is 0 to 1.
#include "engine/base/Types.h"
#include "engine/core/Node.h"

class LoadingBar : public engine::Node {
public:
    static LoadingBar* create(const engine::Size& size);
    void setFraction(float fraction);
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint8_t opacity) override;

protected:
    LoadingBar() = default;

private:
    float fraction = 0.0f;
};
