// Frame animations: each frame for its delay, over every loop, and forever.
#include <vector>

#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

class AnimateTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        for (int i = 0; i < 3; ++i) frames.emplace_back(createAutoreleased<FakeFrame>());
    }
    /// The indexes of the frames the node has shown, in order.
    std::vector<int> shownIndexes() const {
        std::vector<int> indexes;
        for (Ref* shown : node->shownFrames)
            for (std::size_t i = 0; i < frames.size(); ++i)
                if (frames[i].get() == shown) indexes.push_back(static_cast<int>(i));
        return indexes;
    }
    std::vector<RefPtr<Ref>> frames;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayOverEveryLoop) {
    Animation* animation = Animation::create(frames, 0.1f, 2);
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    node->runAction(Animate::create(animation));
    advance(1);
    EXPECT_EQ(shownIndexes(), (std::vector<int>{0}));
    advance(5);
    EXPECT_EQ(shownIndexes(), (std::vector<int>{0, 1})) << "the second frame shows once its delay is up";
    advance(30);
    EXPECT_EQ(shownIndexes(), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The trophy and leaderboard icons: 1/29 s per frame, forever.
TEST_F(AnimateTest, RepeatedForeverStartsOverWithoutLosingFrames) {
    node->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 1.0f / 29))));
    advance(1, 9.0f / 29 + 1e-4f);  // three rounds, into the first frame of the fourth
    std::vector<int> shown = shownIndexes();
    EXPECT_EQ(shown.back(), 0);
    advance(1, 1.0f / 29);
    EXPECT_EQ(shownIndexes().back(), 1);
}

TEST_F(AnimateTest, ReverseShowsTheFramesBackwards) {
    node->runAction(Animate::create(Animation::create(frames, 0.1f))->reverse());
    advance(18);
    EXPECT_EQ(shownIndexes(), (std::vector<int>{2, 1, 0}));
}

TEST_F(AnimateTest, RefusesAMissingOrEmptyAnimation) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Animation* empty = Animation::create(std::vector<RefPtr<Ref>>{nullptr, nullptr}, 0.1f);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getFrames().empty());
    EXPECT_EQ(Animate::create(empty), nullptr);
}

}  // namespace
}  // namespace actions_test
