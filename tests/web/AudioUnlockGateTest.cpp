// Sound before the page's first gesture: effects are dropped, the music asked
// for waits and starts, as asked, at the unlock; what was stopped meanwhile
// does not. The output opens once, when asked or first needed.
#include "AudioUnlockGate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The output behind the gate, keeping what reached it.
class RecordingOutput : public engine::AudioBackend {
public:
    // The list is borrowed, so it must outlive this output; it also lets a test read the calls
    // while the gate owns the output.
    explicit RecordingOutput(std::vector<std::string>* calls) : calls_(calls) {}
    bool loadEffect(const std::string& path, std::string&) override { return note("loadEffect " + path); }
    bool loadMusic(const std::string& path, std::string&) override { return note("loadMusic " + path); }
    // The overrides with empty bodies leave no note, so the expected lists in the tests cannot
    // show them.
    void unloadEffect(const std::string&) override {}
    void unloadMusic() override {}
    bool playMusic(const std::string& path, bool loop) override {
        playing = true;
        return note("playMusic " + path + (loop ? " loop" : " once"));
    }
    void stopMusic() override {
        playing = false;
        note("stopMusic");
    }
    bool isMusicPlaying() const override { return playing; }
    unsigned playEffect(const std::string& path, bool, float, float, float) override {
        note("playEffect " + path);
        // A fixed handle other than 0, so a test can tell an effect that reached the output from
        // one the gate answered with 0.
        return 7;
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pause() override { note("pause"); }
    void resume() override { note("resume"); }

private:
    // Returns true so that the loading and playing overrides can record the call and report
    // success in one expression.
    bool note(const std::string& what) {
        calls_->push_back(what);
        return true;
    }
    std::vector<std::string>* calls_;
    bool playing = false;
};

// calls and opened are declared before gate, so they exist when the gate is built and outlive it.
// The factory captures this, so a Gate has to stay where it was made.
struct Gate {
    std::vector<std::string> calls;
    int opened = 0;
    AudioUnlockGate gate{[this] {
        ++opened;
        return std::make_unique<RecordingOutput>(&calls);
    }};
};

TEST(AudioUnlockGate, EffectsBeforeTheUnlockAreDroppedAndMusicWaitsForIt) {
    Gate g;
    std::string error;
    EXPECT_TRUE(g.gate.loadEffect("Shoot0.mp3", error)); // decoding is not held back
    EXPECT_EQ(g.gate.playEffect("Shoot0.mp3", false, 1, 0, 1), 0u);
    EXPECT_TRUE(g.gate.playMusic("background_huhn.mp3", true));
    // Waiting music already counts as playing for the caller, although the list below shows that
    // the output has not heard of it.
    EXPECT_TRUE(g.gate.isMusicPlaying());
    EXPECT_EQ(g.calls, std::vector<std::string>{"loadEffect Shoot0.mp3"});
    EXPECT_EQ(g.gate.skippedEffects(), 1u);

    g.gate.unlock();
    g.gate.unlock(); // a second gesture changes nothing
    EXPECT_EQ(g.gate.playEffect("Shoot1.mp3", false, 1, 0, 1), 7u);
    // The whole list is compared, so this also proves that the second unlock did not start the
    // music again and that the dropped Shoot0 effect was not played late.
    EXPECT_EQ(g.calls, (std::vector<std::string>{"loadEffect Shoot0.mp3", "playMusic background_huhn.mp3 loop",
                                                 "playEffect Shoot1.mp3"}));
    EXPECT_EQ(g.gate.playedEffects(), 1u);
}

TEST(AudioUnlockGate, MusicStoppedOrReleasedBeforeTheUnlockStaysSilent) {
    // Stopping and unloading are two ways to withdraw the request; each gets a new gate, so
    // neither run can affect the other.
    for (bool release : {false, true}) {
        Gate g;
        g.gate.playMusic("background_huhn.mp3", false);
        if (release) g.gate.unloadMusic();
        else
            g.gate.stopMusic();
        EXPECT_FALSE(g.gate.isMusicPlaying());
        g.gate.unlock();
        // rfind with position 0 matches only at the start of the text. The check forbids a
        // playMusic call but allows others, such as stopMusic.
        for (const auto& call : g.calls) EXPECT_EQ(call.rfind("playMusic", 0), std::string::npos) << call;
    }
}

TEST(AudioUnlockGate, TheLastMusicAskedForIsTheOneThatStarts) {
    Gate g;
    g.gate.playMusic("first.mp3", true);
    g.gate.playMusic("second.mp3", false);
    g.gate.unlock();
    // The later request replaces the earlier one together with its loop flag: "once" comes from
    // the false given with second.mp3.
    EXPECT_EQ(g.calls, std::vector<std::string>{"playMusic second.mp3 once"});
}

TEST(AudioUnlockGate, OpensItsOutputOnceWhenAskedOrFirstNeeded) {
    Gate asked;
    asked.gate.stopAllEffects(); // nothing to stop: opens nothing
    asked.gate.pause();          // the page hidden before the first frame
    // Neither call may open the output, yet the pause has to be remembered, as the list below
    // expects it once the output exists.
    EXPECT_EQ(asked.opened, 0);
    asked.gate.openOutput();
    asked.gate.openOutput();
    EXPECT_EQ(asked.opened, 1);
    EXPECT_EQ(asked.calls, std::vector<std::string>{"pause"}); // the pause holds for the new output

    Gate needed;
    std::string error;
    EXPECT_TRUE(needed.gate.loadEffect("Shoot0.mp3", error));
    // Loading is the first need here: the output opens without openOutput() and without an unlock.
    EXPECT_EQ(needed.opened, 1);
    EXPECT_TRUE(needed.gate.isOutputOpen());
}

TEST(AudioUnlockGate, WithoutAnOutputSoundsAreDropped) {
    // The factory returns null, as when no sound device can be had.
    AudioUnlockGate gate{[] { return std::unique_ptr<engine::AudioBackend>(); }};
    std::string error;
    // Loading still reports success, so a caller that checks it does not fail for want of sound.
    // Playing after the unlock is what reports the lack, with 0 and false.
    EXPECT_TRUE(gate.loadEffect("Shoot0.mp3", error));
    gate.unlock();
    EXPECT_EQ(gate.playEffect("Shoot0.mp3", false, 1, 0, 1), 0u);
    EXPECT_FALSE(gate.playMusic("background_huhn.mp3", true));
    // Unlike music waiting for the unlock, a request refused after it must not count as playing.
    EXPECT_FALSE(gate.isMusicPlaying());
    EXPECT_EQ(gate.playedEffects(), 0u);
}

} // namespace
