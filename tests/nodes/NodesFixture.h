#pragma once
// A running scene on the headless stage, with the null renderer's record of what was drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eng/HeadlessStage.h"
#include "eng/NullRenderer.h"
#include "eng/Scene.h"

namespace nodes_test {

/// A TrueType font every test machine has (fonts-open-sans).
inline const std::string kTestFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";

class NodesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        stage.run(scene);
    }

    /// Draws one frame and returns every quad it drew, in order.
    std::vector<eng::NullRenderer::Record> drawFrame() {
        stage.getRenderer().setRecording(true);
        stage.step();
        stage.getRenderer().setRecording(false);
        return stage.getRenderer().getLastFrameRecords();
    }

    static bool hasTestFont() { return std::filesystem::exists(kTestFont); }

    eng::HeadlessStage stage;
    eng::Scene* scene = nullptr;
};

}  // namespace nodes_test
