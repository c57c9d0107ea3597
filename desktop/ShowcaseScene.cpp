// The showcase: tinted and turned dice from one sheet, a stretched nine-slice panel, labels with
// letter spacing, shadow, wrapping and letters coloured one by one, flips, a die-shaped clip with a
// bar of light sweeping across it, an inverted clip dimming all but a rounded rectangle, radial and
// bar progress at 30 %, a running particle emitter, a scroll view of forty rows, a render texture,
// a scissor box and a frame animation.
#include "ShowcaseScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "eng/Actions.h"
#include "eng/ClippingNode.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Label.h"
#include "eng/ParticleSystem.h"
#include "eng/ProgressTimer.h"
#include "eng/RenderTexture.h"
#include "eng/Renderer.h"
#include "eng/Scene.h"
#include "eng/ScrollView.h"
#include "eng/Sprite.h"
#include "eng/SpriteFrame.h"

namespace desktop {

namespace {

using namespace eng;

constexpr float kContentScale = 1.35f;
constexpr float kDesignWidth = 800, kDesignHeight = 1280;
constexpr int kScrollRows = 40;
// The labels, progress displays and list sit above the dimming clip so that they show at full strength.
constexpr int kAboveDimming = 12;
constexpr float kRadialScale = 0.8f, kBarScale = 0.6f;
// The full pictures under the progress timers show faintly, so that 30 % reads as a part of something.
constexpr std::uint8_t kProgressTrackOpacity = 60;
constexpr float kBurstInterval = 0.6f;
const Color3B kDieColours[] = {{235, 87, 87}, {242, 153, 74}, {242, 201, 76}, {111, 207, 151}, {86, 204, 242}, {187, 107, 217}};

// Limits its children to a world rectangle, the way a scroll view does.
class ScissorBox : public Node {
public:
    static ScissorBox* create(const Rect& box) {
        auto* node = createAutoreleased<ScissorBox>();
        if (node) node->box = box;
        return node;
    }
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        renderer.pushScissor(box);
        Node::visit(renderer, parentToWorld);
        renderer.popScissor();
    }
    ScissorBox() = default;

private:
    Rect box;
};

Sprite* frameSprite(const char* name, Vec2 at, float scale = 1) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        std::fprintf(stderr, "showcase: frame %s is missing\n", name);
        return Sprite::create();
    }
    sprite->setPosition(at);
    sprite->setScale(scale);
    return sprite;
}

Scene* buildScene() {
    const Size visible = Director::getInstance()->getVisibleSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(38, 50, 56, 255)));
    const float top = visible.height;

    // A board of dice from one sheet: tinted, turned a little more in every column.
    Node* board = Node::create();
    board->setPosition(70, top - 470);
    scene->addChild(board);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            Sprite* die = frameSprite("dice.png", Vec2(column * 122.0f, row * 122.0f), 0.9f);
            die->setColor(kDieColours[(row + column) % 6]);
            die->setRotation(column * 6.0f);
            die->setOpacity(static_cast<std::uint8_t>(255 - row * 40));
            board->addChild(die);
            Sprite* dot = frameSprite("dots.png", Vec2(column * 122.0f, row * 122.0f), 0.9f);
            dot->setColor(Color3B(255, 255, 255));
            board->addChild(dot, 1);
        }
    }

    // The panel frame as it is, and stretched as nine-slice: the corners must stay round.
    Sprite* plain = frameSprite("dialog_bg.png", Vec2(130, top - 640), 0.3f);
    plain->setColor(Color3B(255, 236, 200));
    scene->addChild(plain);
    Sprite* panel = frameSprite("dialog_bg.png", Vec2(500, top - 640));
    panel->setCenterRectNormalized(Rect(0.45f, 0.45f, 0.1f, 0.1f));
    panel->setContentSize(Size(520, 150));
    panel->setColor(Color3B(255, 236, 200));
    scene->addChild(panel);

    // Flips.
    scene->addChild(frameSprite("hand.png", Vec2(90, top - 810), 0.8f));
    Sprite* flipped = frameSprite("hand.png", Vec2(230, top - 810), 0.8f);
    flipped->setFlippedX(true);
    scene->addChild(flipped);
    Sprite* upsideDown = frameSprite("hand.png", Vec2(370, top - 810), 0.8f);
    upsideDown->setFlippedY(true);
    scene->addChild(upsideDown);

    // A die-shaped clip with a bar of light sweeping across it.
    Sprite* dieShape = frameSprite("dice.png", Vec2::ZERO, 1.2f);
    ClippingNode* shine = ClippingNode::create(dieShape);
    shine->setAlphaThreshold(0.5f);
    shine->setPosition(560, top - 820);
    Sprite* face = frameSprite("dice.png", Vec2::ZERO, 1.2f);
    face->setColor(Color3B(90, 90, 200));
    shine->addChild(face);
    Sprite* bar = frameSprite("glow.png", Vec2(-60, 0));
    bar->setStretchEnabled(true);
    bar->setContentSize(Size(50, 160));
    bar->setColor(Color3B(252, 210, 37));
    bar->setRotation(20);
    bar->runAction(RepeatForever::create(Sequence::create(MoveTo::create(0.6f, Vec2(60, 0)), MoveTo::create(0.0f, Vec2(-60, 0)))));
    shine->addChild(bar);
    scene->addChild(shine);

    // A frame animation.
    std::vector<SpriteFrame*> frames;
    char name[32];
    for (int i = 0; i < 47; ++i) {
        std::snprintf(name, sizeof(name), "leaderboard_0%02d.png", i);
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(f);
    }
    Sprite* trophy = frameSprite("leaderboard_000.png", Vec2(710, top - 810), 0.6f);
    if (!frames.empty()) trophy->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 1.0f / 29))));
    scene->addChild(trophy);

    // A render texture of three dice, shown turned and half transparent.
    RenderTexture* picture = RenderTexture::create(Size(300, 120));
    if (picture) {
        for (int i = 0; i < 3; ++i) {
            Sprite* die = frameSprite("dice.png", Vec2(50 + i * 100.0f, 60), 0.7f);
            die->setColor(kDieColours[i * 2]);
            picture->addChild(die);
        }
        picture->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        picture->setPosition(200, top - 1000);
        picture->setRotation(-10);
        picture->setOpacity(200);
        scene->addChild(picture);
    }

    // A scissor box cutting a column of dice, as a scroll view would.
    ScissorBox* box = ScissorBox::create(Rect(420, top - 1080, 330, 160));
    scene->addChild(box);
    box->addChild(LayerColor::create(Color4B(255, 255, 255, 40), 800, 1280));
    for (int i = 0; i < 6; ++i) {
        Sprite* die = frameSprite("dice.png", Vec2(440 + i * 60.0f, top - 1100 + i * 40.0f), 0.8f);
        die->setColor(kDieColours[i]);
        box->addChild(die);
    }


    // Labels: spacing and a shadow, a wrapped paragraph, and a word whose letters change one by one.
    if (Label* title = Label::create("PIP STACKS", "OpenSans-ExtraBold.ttf", 64)) {
        title->setAdditionalKerning(6);
        title->enableShadow(Color4B(0, 0, 0, 140), Size(3, -4));
        title->setPosition(400, top - 60);
        scene->addChild(title, kAboveDimming);
        if (LabelLetter* p = title->getLetter(0)) p->setColor(Color3B(252, 210, 37));
        if (LabelLetter* s = title->getLetter(4)) s->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.25f, Vec2(0, 12)), MoveBy::create(0.25f, Vec2(0, -12)))));
    }
    if (Label* text = Label::create("Three or more equal dice that touch merge into the next value; sevens blow away.",
                                    "OpenSans-SemiBold.ttf", 24)) {
        text->setMaxLineWidth(380);
        text->setAlignment(TextHAlignment::CENTER);
        text->setLineSpacing(-4);
        text->setPosition(590, top - 1330);
        scene->addChild(text, kAboveDimming);
    }

    // Progress at 30 %: radial and a bar growing from its left edge, each over a faint copy of the
    // whole picture. A timer draws its sprite's picture in its own space, so the scale goes on the timer.
    const Vec2 radialAt(440, top - 1180), barAt(630, top - 1180);
    Sprite* dial = frameSprite("dice.png", radialAt, kRadialScale);
    dial->setOpacity(kProgressTrackOpacity);
    scene->addChild(dial, kAboveDimming);
    if (ProgressTimer* radial = ProgressTimer::create(frameSprite("dice.png", Vec2::ZERO))) {
        radial->setType(ProgressTimer::Type::RADIAL);
        radial->setPercentage(30);
        radial->setColor(Color3B(111, 207, 151));
        radial->setScale(kRadialScale);
        radial->setPosition(radialAt);
        scene->addChild(radial, kAboveDimming);
    }
    Sprite* track = frameSprite("but_prg.png", barAt, kBarScale);
    track->setOpacity(kProgressTrackOpacity);
    scene->addChild(track, kAboveDimming);
    if (ProgressTimer* bar = ProgressTimer::create(frameSprite("but_prg.png", Vec2::ZERO))) {
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(Vec2(0, 0.5f));
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setPercentage(30);
        bar->setColor(Color3B(252, 210, 37));
        bar->setScale(kBarScale);
        bar->setPosition(barAt);
        scene->addChild(bar, kAboveDimming);
    }

    // A running emitter.
    if (ParticleSystem* sparks = ParticleSystem::create("Particles/particle_grenade7.plist")) {
        sparks->setPosition(700, top - 640);
        // Its burst is short: fire it again and again so that it is always running.
        auto refire = CallFunc::create([sparks] { sparks->resetSystem(); });
        sparks->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kBurstInterval), refire)));
        scene->addChild(sparks, 6);
    }

    // A scroll view of forty rows with its bar.
    if (ScrollView* list = ScrollView::create(Size(300, 220))) {
        list->setPosition(Vec2(40, top - 1400));
        list->setInnerContainerSize(Size(300, kScrollRows * 44.0f));
        list->setScrollBarEnabled(true);
        list->setScrollBarColor(Color3B(255, 255, 255));
        list->setScrollBarOpacity(180);
        list->setScrollBarAutoHideEnabled(false);  // a resting list would hide it before any screenshot
        for (int i = 0; i < kScrollRows; ++i) {
            auto* row = LayerColor::create(i % 2 ? Color4B(69, 90, 100, 255) : Color4B(84, 110, 122, 255), 300, 42);
            row->setPosition(0, (kScrollRows - 1 - i) * 44.0f);
            list->getInnerContainer()->addChild(row);
            if (Label* name = Label::create("Row " + std::to_string(i + 1), "Roboto-Bold.ttf", 22)) {
                name->setPosition(150, 21);
                row->addChild(name);
            }
        }
        scene->addChild(list, kAboveDimming);
    }

    // An inverted clip that dims everything but a rounded rectangle around the board.
    Sprite* hole = frameSprite("dice.png", Vec2(375, top - 290));
    hole->setCenterRectNormalized(Rect(0.45f, 0.45f, 0.1f, 0.1f));
    hole->setContentSize(Size(760, 500));
    ClippingNode* dim = ClippingNode::create(hole);
    dim->setInverted(true);
    dim->setAlphaThreshold(0.5f);
    dim->addChild(LayerColor::create(Color4B(0, 0, 0, 110)));
    scene->addChild(dim, 10);
    return scene;
}


}  // namespace

bool ShowcaseApplication::applicationDidFinishLaunching() {
    FileUtils& files = FileUtils::getInstance();
    files.setResolutionFolder("w1080");
    Director* director = Director::getInstance();
    director->setContentScaleFactor(kContentScale);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::FIXED_WIDTH);
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game-assets-1.plist") ||
        !SpriteFrameCache::getInstance()->addSpriteFramesWithFile("scale-assets-1.plist")) {
        std::fprintf(stderr, "showcase: the sprite sheets were not found in the resources\n");
        return false;
    }
    director->runWithScene(buildScene());
    return true;
}

}  // namespace desktop
