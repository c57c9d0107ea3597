/*
 * Checks particle systems built from property list files: emission rate, limits, lifetime,
 * colours, bad input and the use of random numbers. The tests take the values of burst(), change
 * some of them where needed, write them to a scratch folder and load them back through
 * ParticleSystem::create, so the file reader is exercised as well. Time moves only when a test
 * advances or steps the stage, which makes the expected counts plain arithmetic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "NodesFixture.h"
#include "eng/ParticleSystem.h"
#include "eng/Plist.h"
#include "eng/Random.h"

namespace {

using eng::ParticleSystem;
using eng::Value;
using eng::ValueMap;

// A burst like the grenade's: 100 particles living 2 s each, so 50 are born per second.
ValueMap burst() {
    // A duration of -1 keeps the emitter going until it is stopped; the test that needs an end of
    // its own puts 0.5 here.
    return {{"maxParticles", Value(100)},        {"duration", Value(-1.0)},
            {"emitterType", Value(0)},           {"angle", Value(90.0)},
            {"angleVariance", Value(180.0)},     {"speed", Value(120.0)},
            {"speedVariance", Value(30.0)},      {"gravityx", Value(0.0)},
            {"gravityy", Value(-200.0)},         {"particleLifespan", Value(2.0)},
            {"startParticleSize", Value(20.0)},  {"finishParticleSize", Value(4.0)},
            {"startColorRed", Value(1.0)},       {"startColorGreen", Value(0.5)},
            {"startColorBlue", Value(0.25)},     {"startColorAlpha", Value(1.0)},
            {"finishColorAlpha", Value(0.0)},    {"blendFuncSource", Value(770)},
            {"blendFuncDestination", Value(1)}};
}

class ParticleSystemTest : public nodes_test::NodesFixture {
protected:
    void SetUp() override {
        NodesFixture::SetUp();
        // A fixed seed gives the same particles on each run, so counts and colours do not vary
        // from run to run.
        eng::random::seed(7);
        // The test's name is part of the folder name, so tests of this suite running side by side
        // do not remove each other's files in TearDown.
        folder = std::filesystem::temp_directory_path() /
                 ("pip-particles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the path is handed on.
        std::ofstream(path) << text;
        return path;
    }
    std::string writePlist(const std::string& name, const ValueMap& map) { return writeFile(name, *eng::plist::write(Value(map))); }

    // Each call overwrites the same effect.plist, which is fine because the file is written just
    // before create reads it. The result is null if loading failed, and only a loaded system joins
    // the scene.
    ParticleSystem* start(const ValueMap& map) {
        ParticleSystem* system = ParticleSystem::create(writePlist("effect.plist", map));
        EXPECT_NE(system, nullptr);
        if (system) scene->addChild(system);
        return system;
    }

    std::filesystem::path folder;
};

TEST_F(ParticleSystemTest, EmitsAtMaxParticlesOverLifespanPerSecond) {
    ParticleSystem* system = start(burst());
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 50);
    stage.advance(0.5);
    // 50 per second for 0.5 s gives 25, and after 1.5 s there are 75. No particle has reached its
    // 2 s yet, so births alone decide the count; the tolerance of 1 covers births that fall
    // between frames.
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 25, 1);
    stage.advance(1.0);
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 75, 1);
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanMaxParticles) {
    ValueMap map = burst();
    map["maxParticles"] = Value(20);
    map["particleLifespan"] = Value(0.5);  // 40 per second, each living half a second
    map["particleLifespanVariance"] = Value(0.0);
    ParticleSystem* system = start(map);
    std::size_t most = 0;
    for (int frame = 0; frame < 180; ++frame) {
        stage.step();
        most = std::max(most, system->getParticleCount());
    }
    // Equality checks two things: the limit is reached, and no frame goes over it.
    EXPECT_EQ(most, 20u);
}

TEST_F(ParticleSystemTest, AFiniteSystemStopsAndRemovesItselfWhenAskedTo) {
    ValueMap map = burst();
    map["duration"] = Value(0.5);
    map["particleLifespan"] = Value(1.0);
    ParticleSystem* system = start(map);
    // The system takes itself out of the scene during the second advance; this reference keeps it
    // alive for the checks that follow.
    eng::RefPtr<ParticleSystem> keep(system);
    system->setAutoRemoveOnFinish(true);
    // Emission ends at 0.5 s and particles live for 1 s, so at 0.6 s none has died. The last ones,
    // born at about 0.5 s, are gone by 1.5 s, before the check at 1.6 s.
    stage.advance(0.6);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u) << "particles alive finish their lives";
    EXPECT_EQ(system->getParent(), scene);
    stage.advance(1.0);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, StopAndResetControlEmission) {
    ParticleSystem* system = start(burst());
    stage.advance(0.5);
    system->stopSystem();
    const std::size_t alive = system->getParticleCount();
    // At 1.0 s the oldest particle is 1 s old, half its life. The youngest was born at about 0.5 s
    // and dies at about 2.5 s, so the check at 3.0 s finds none.
    stage.advance(0.5);
    EXPECT_EQ(system->getParticleCount(), alive) << "nothing is born after a stop, nothing has died yet";
    stage.advance(2.0);
    EXPECT_EQ(system->getParticleCount(), 0u);
    system->resetSystem();
    stage.advance(0.5);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ColoursSetInCodeAreDrawnPremultipliedWithTheFileBlend) {
    ParticleSystem* system = start(burst());
    system->setStartColor(eng::Color4F(1, 0, 0, 1));
    system->setStartColorVar(eng::Color4F(0, 0, 0, 0));
    system->setEndColor(eng::Color4F(1, 0, 0, 0));
    stage.advance(0.1);
    const auto records = drawFrame();
    ASSERT_FALSE(records.empty());
    const eng::Color4B& c = records.front().quad.bottomLeft.color;
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    // After 0.1 s of a 2 s life, alpha has dropped by about 5 percent, to around 242 of 255.
    EXPECT_GT(c.a, 200) << "young particles are nearly opaque";
    // Red stays at 1 from start to end, so once multiplied by alpha it equals alpha. The file's
    // source alpha factor is then already in the colour, and the blend becomes one, one.
    EXPECT_EQ(c.r, c.a);
    EXPECT_EQ(system->getBlendFunc(), eng::BlendFunc::ADDITIVE) << "source alpha, one becomes one, one";
}

TEST_F(ParticleSystemTest, MissingOrMalformedFilesGiveNoSystem) {
    EXPECT_EQ(ParticleSystem::create((folder / "absent.plist").string()), nullptr);
    EXPECT_EQ(ParticleSystem::create(writeFile("cut.plist", "<plist><dict><key>maxParticles</key><integer>5")), nullptr);
    // Well-formed, but with a list at the top where a dictionary is needed.
    EXPECT_EQ(ParticleSystem::create(writeFile("list.plist", *eng::plist::write(Value(eng::ValueVector{Value(1)})))), nullptr);
    EXPECT_EQ(ParticleSystem::create(writePlist("other.plist", {{"score", Value(3)}})), nullptr) << "not a particle file";
}

TEST_F(ParticleSystemTest, StrangeValuesFallBackToSafeOnes) {
    ValueMap map = burst();
    map["maxParticles"] = Value(1000000000);
    map["speed"] = Value("fast");
    map["blendFuncSource"] = Value(-5);
    map["textureFileName"] = Value("no-such-texture.png");
    ParticleSystem* system = start(map);
    // The count is cut down to the limit and the text given for the speed reads as 0. The system
    // is still created and still emits.
    EXPECT_EQ(system->getTotalParticles(), ParticleSystem::kMaxParticlesLimit);
    EXPECT_FLOAT_EQ(system->getSpeed(), 0);
    EXPECT_EQ(system->getTexture(), nullptr);
    stage.advance(0.2);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameEffect) {
    // The system is removed before returning, so the second run's first record cannot belong to
    // the first run's particles. The corner compared depends on a particle's size as well as its
    // place.
    auto firstPosition = [&] {
        eng::random::seed(42);
        ParticleSystem* system = start(burst());
        stage.advance(0.2);
        const auto records = drawFrame();
        system->removeFromParent();
        return records.at(0).quad.topRight.position;
    };
    EXPECT_EQ(firstPosition(), firstPosition());
}

TEST_F(ParticleSystemTest, ARunningEffectLeavesTheGamesDrawsAlone) {
    // A blast lasts as many frames as the screen gives it; the dice drawn after it must not care.
    auto drawsAfter = [&](bool withEffect) {
        eng::random::seed(5);
        ParticleSystem* system = withEffect ? start(burst()) : nullptr;
        // Time advances in both runs, so the effect is the only difference between them. Equal
        // dice mean that the particles do not use up numbers from the sequence uniformInt reads,
        // even though the same seed settles both.
        stage.advance(0.5);
        std::vector<int> draws;
        for (int i = 0; i < 10; ++i) draws.push_back(eng::random::uniformInt(1, 100));
        if (system) system->removeFromParent();
        return draws;
    };
    EXPECT_EQ(drawsAfter(true), drawsAfter(false));
}

}  // namespace
