#pragma once
// A renderer that draws nothing and counts what it was asked to draw: for
// tests and for runs where nobody looks at the frames.
#include "engine/core/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(Size output = Size(960, 640)) : output_(output) {}

    void beginFrame(const Color4B&) override { ++frames_; }
    void endFrame() override {}
    Size getOutputSize() const override { return output_; }
    bool readPixels(Image& out) override;

    void drawQuad(const Quad& quad, const AffineTransform&) override {
        if (quad.texture) ++quads_;
    }
    void fillRect(const Rect&, const AffineTransform&, const Color4B&, BlendMode) override { ++fills_; }
    void pushClip(const Rect&) override {}
    void popClip() override {}

    unsigned frames() const { return frames_; }
    unsigned quads() const { return quads_; }
    unsigned fills() const { return fills_; }

private:
    Size output_;
    unsigned frames_ = 0, quads_ = 0, fills_ = 0;
};

} // namespace engine
