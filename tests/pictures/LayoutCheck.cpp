#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eng/Director.h"
#include "eng/ImageView.h"
#include "eng/Label.h"
#include "eng/ParticleSystem.h"
#include "eng/ProgressTimer.h"
#include "eng/Scene.h"
#include "eng/ScrollView.h"
#include "eng/Sprite.h"
#include "eng/Widget.h"

namespace layout {

namespace {

// A node fainter than this is not looked at: it is fading in or out, or meant to be unseen.
constexpr int kSeenOpacity = 20;
// A node drawn at least this opaque hides what lies behind it.
constexpr int kOpaqueOpacity = 200;
// The share of a label's height above its capitals and below its baseline.
constexpr float kLineRoomShare = 0.15f;
// A dialog's frame, as a share of its height at the top and at the bottom, and the tallest empty
// band its rows may leave, as a share of its height.
constexpr float kPanelFrameShare = 0.08f;
constexpr float kEmptyBandShare = 0.25f;
// Rounding of positions and of the font's measures.
constexpr float kSlack = 1;

/// A node as it is drawn this frame.
struct Drawn {
    eng::Node* node;
    eng::Rect rect;  // on the screen
    std::size_t order;
};

eng::Rect worldRect(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(eng::Rect(0, 0, size.width, size.height));
}

eng::Rect unionOf(const eng::Rect& a, const eng::Rect& b) {
    const float minX = std::min(a.getMinX(), b.getMinX()), minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX()), maxY = std::max(a.getMaxY(), b.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

/// Where a label's letters are: a label whose letters were made nodes (a title whose letters fall
/// in one by one) shows the letters that can be seen, wherever they are now.
bool labelRect(eng::Label* label, eng::Rect& rect) {
    bool hasLetters = false, isSeen = false;
    for (eng::Node* child : label->getChildren()) {
        if (!dynamic_cast<eng::LabelLetter*>(child)) continue;
        hasLetters = true;
        if (!child->isVisible() || child->getDisplayedOpacity() < kSeenOpacity) continue;
        rect = isSeen ? unionOf(rect, worldRect(child)) : worldRect(child);
        isSeen = true;
    }
    if (!hasLetters) rect = worldRect(label);
    return !hasLetters || isSeen;
}

bool isShown(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node->getDisplayedOpacity() >= kSeenOpacity;
}

bool isBelow(const eng::Node* node, const eng::Node* ancestor) {
    for (const eng::Node* n = node->getParent(); n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

bool isBelowNamed(const eng::Node* node, const std::string& name) {
    for (const eng::Node* n = node->getParent(); n; n = n->getParent())
        if (n->getName() == name) return true;
    return false;
}

const eng::ScrollView* enclosingList(const eng::Node* node) {
    for (const eng::Node* n = node->getParent(); n; n = n->getParent())
        if (auto* list = dynamic_cast<const eng::ScrollView*>(n)) return list;
    return nullptr;
}

/// Whether the node puts something on the screen itself (rather than only holding children).
bool drawsItself(const eng::Node* node) {
    if (dynamic_cast<const eng::Label*>(node) || dynamic_cast<const eng::Sprite*>(node) ||
        dynamic_cast<const eng::ProgressTimer*>(node) || dynamic_cast<const eng::ParticleSystem*>(node))
        return true;
    if (auto* layer = dynamic_cast<const eng::LayerColor*>(node)) return layer->getDisplayedOpacity() > 0;
    return false;
}

/// The sprite an image view draws its own picture with (not an icon on it).
bool isPictureOfImageView(const eng::Node* node) {
    auto* view = dynamic_cast<const eng::ImageView*>(node->getParent());
    return view && view->getRenderer() == node;
}

/// A label's box holds the line's room above the capitals and below the baseline; the letters
/// themselves fill the middle of it.
eng::Rect lettersOf(const eng::Rect& box) {
    return {box.getMinX(), box.getMinY() + kLineRoomShare * box.size.height, box.size.width,
            box.size.height * (1 - 2 * kLineRoomShare)};
}

/// A reward the player is paid shows as "+ 250".
bool isReward(const eng::Label* label) {
    const std::string& text = label->getString();
    return text.size() > 2 && text.compare(0, 2, "+ ") == 0 && text[2] >= '0' && text[2] <= '9';
}

bool isRewardOrPlate(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (auto* label = dynamic_cast<const eng::Label*>(n); label && isReward(label)) return true;
    return false;
}

/// The tap targets: buttons, tabs and image buttons that take touches now.
bool isTapTarget(const eng::Node* node) {
    auto* widget = dynamic_cast<const eng::Widget*>(node);
    return widget && widget->isTouchEnabled() && widget->isEnabled();
}

/// The desktop host simulator's nodes (its banner strip and overlays) are named "host...".
bool isHostNode(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (n->getName().rfind("host", 0) == 0) return true;
    return false;
}

std::string describe(const eng::Node* node) {
    std::string path;
    for (const eng::Node* n = node; n; n = n->getParent()) {
        std::string part = n->getName();
        if (part.empty()) {
            if (auto* label = dynamic_cast<const eng::Label*>(n))
                part = "\"" + label->getString() + "\"";
            else
                part = "?";
        }
        path = path.empty() ? part : part + "/" + path;
    }
    if (auto* label = dynamic_cast<const eng::Label*>(node); label && !label->getName().empty())
        path += " \"" + label->getString() + "\"";
    return path;
}

std::string rectText(const eng::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
    return text;
}

/// The colour a label's letters are drawn in.
eng::Color3B textColourOf(const eng::Label* label) {
    const eng::Color4B text = label->getTextColor();
    const eng::Color3B tint = label->getDisplayedColor();
    return {static_cast<std::uint8_t>(text.r * tint.r / 255), static_cast<std::uint8_t>(text.g * tint.g / 255),
            static_cast<std::uint8_t>(text.b * tint.b / 255)};
}

class Checker {
public:
    explicit Checker(eng::Node* scene) : scene(scene) {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        screen = eng::Rect(0, 0, visible.width, visible.height);
        scene->walk([this](eng::Node* node) {
            if (!isShown(node)) return;
            // The host's banner and overlays are not the game's; its controls stand above the banner.
            if (isHostNode(node)) {
                if (node->getName() == kHostBanner) bottom = std::max(bottom, worldRect(node).getMaxY());
                return;
            }
            if (node->getName() == kBanner) bottom = std::max(bottom, worldRect(node).getMaxY());
            if (!drawsItself(node) && !isTapTarget(node)) return;
            eng::Rect rect = worldRect(node);
            if (auto* label = dynamic_cast<eng::Label*>(node); label && (label->getString().empty() || !labelRect(label, rect)))
                return;
            drawn.push_back({node, rect, drawn.size()});
        });
    }

    std::vector<Finding> run() {
        for (const Drawn& d : drawn)
            if (d.node->getParent() && d.node->getParent()->getName() == kOverlay && dynamic_cast<eng::Sprite*>(d.node))
                checkPanelFilled(d);
        for (const Drawn& d : drawn) {
            if (isButton(d)) {
                checkTitles(d);
                checkCovered(d);
            }
            if (isTapTarget(d.node) || dynamic_cast<eng::Label*>(d.node)) checkOnScreen(d);
            // A label the player reads (a tag, a count) is not hidden either.
            if (dynamic_cast<eng::Label*>(d.node) && !isTapTarget(d.node->getParent())) checkCovered(d);
            if (auto* label = dynamic_cast<eng::Label*>(d.node)) {
                if (isReward(label)) checkReward(d, label);
                if (isBelowNamed(label, kOverlay)) checkBackdrop(d);
            }
        }
        return findings;
    }

private:
    static constexpr const char* kHostBanner = "hostBannerStrip";
    static constexpr const char* kBanner = "bannerLayer";
    static constexpr const char* kOverlay = "overlayLayer";

    void add(const char* rule, const eng::Node* node, const std::string& detail) {
        findings.push_back({rule, describe(node), detail});
    }

    // A tap target that holds other tap targets is a panel that takes the touches around its
    // buttons, not a button.
    bool isButton(const Drawn& target) const {
        if (!isTapTarget(target.node)) return false;
        for (const Drawn& d : drawn)
            if (isTapTarget(d.node) && isBelow(d.node, target.node)) return false;
        return true;
    }

    static bool isInside(const eng::Rect& inner, const eng::Rect& outer) {
        return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
               inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
    }

    bool isFullScreen(const eng::Rect& r) const {
        return r.getMinX() <= screen.getMinX() + kSlack && r.getMaxX() >= screen.getMaxX() - kSlack &&
               r.getMinY() <= screen.getMinY() + kSlack && r.getMaxY() >= screen.getMaxY() - kSlack;
    }

    // A button's title keeps a margin inside its button and stays clear of its icons.
    void checkTitles(const Drawn& button) {
        const float margin = kTitleMarginShare * button.rect.size.height;
        std::vector<const Drawn*> labels, icons;
        for (const Drawn& d : drawn) {
            if (!isBelow(d.node, button.node)) continue;
            if (dynamic_cast<eng::Label*>(d.node))
                labels.push_back(&d);
            else if (!isTapTarget(d.node) && !(isPictureOfImageView(d.node) && d.node->getParent() == button.node) &&
                     d.rect.size.width * d.rect.size.height <
                                                   0.5f * button.rect.size.width * button.rect.size.height)
                icons.push_back(&d);
        }
        for (const Drawn* label : labels) {
            if (label->rect.size.width > button.rect.size.width - 2 * margin + kSlack)
                add("title-fit", label->node,
                    "is " + std::to_string(static_cast<int>(label->rect.size.width)) + " wide in a button of " +
                        std::to_string(static_cast<int>(button.rect.size.width)) + " (margin " +
                        std::to_string(static_cast<int>(margin)) + " a side)");
            for (const Drawn* icon : icons) {
                if (isBelow(label->node, icon->node) || isBelow(icon->node, label->node)) continue;
                eng::Rect grown(icon->rect.origin - eng::Vec2(kTitleIconGap, kTitleIconGap),
                                eng::Size(icon->rect.size.width + 2 * kTitleIconGap, icon->rect.size.height + 2 * kTitleIconGap));
                // A label's box holds the line's room above the capitals and below the baseline;
                // the letters themselves fill the middle of it.
                if (overlapArea(grown, lettersOf(label->rect)) > kSlack * kSlack * 4)
                    add("title-icon", label->node,
                        rectText(lettersOf(label->rect)) + " touches " + describe(icon->node) + " " + rectText(icon->rect));
            }
        }
    }

    static float overlapArea(const eng::Rect& a, const eng::Rect& b) {
        const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        return w > 0 && h > 0 ? w * h : 0;
    }

    // Nothing drawn above a tap target hides its centre, unless the whole screen is dimmed over
    // it (a dialog is open: the target is not for now).
    void checkCovered(const Drawn& target) {
        const eng::Vec2 centre(target.rect.getMidX(), target.rect.getMidY());
        const eng::ScrollView* list = enclosingList(target.node);
        if (list && !worldRect(list).containsPoint(centre)) return;
        const Drawn* cover = nullptr;
        for (const Drawn& d : drawn) {
            if (d.order <= target.order || isBelow(d.node, target.node) || !d.rect.containsPoint(centre) ||
                d.rect.size.width <= 0 || d.rect.size.height <= 0)
                continue;
            // A reward rising over the screen passes in a moment; its own rule keeps it off icons.
            if (isRewardOrPlate(d.node)) continue;
            // A list's rows scroll under the banner as under the screen's edge.
            if (list && d.node->getName() == kBanner) continue;
            // Behind a dimmed screen or an open dialog the scene's buttons are not for now.
            if (isFullScreen(d.rect) || (isBelowNamed(d.node, kOverlay) && !isBelowNamed(target.node, kOverlay))) return;
            // A picture drawn on the button within its edges (the ring round the play button, the
            // icon on a slot) is part of its look; a touch there reaches the button.
            if (!isTapTarget(d.node) && isInside(d.rect, target.rect)) continue;
            if (!cover) cover = &d;
        }
        if (cover) add("covered", target.node, "its centre lies under " + describe(cover->node) + " " + rectText(cover->rect));
    }

    // Labels and controls stand whole on the screen, above the banner; a list's rows scroll in
    // and out of its view, which clips them.
    void checkOnScreen(const Drawn& d) {
        if (enclosingList(d.node)) return;
        const eng::Rect room(screen.getMinX(), bottom, screen.size.width, screen.size.height - bottom);
        const eng::Rect r = dynamic_cast<eng::Label*>(d.node) ? lettersOf(d.rect) : d.rect;
        // Wholly off the screen or under the banner is not seen at all (a prompt waiting below
        // for its turn).
        if (!r.intersectsRect(room)) return;
        if (r.getMinX() < room.getMinX() - kSlack || r.getMaxX() > room.getMaxX() + kSlack ||
            r.getMinY() < room.getMinY() - kSlack || r.getMaxY() > room.getMaxY() + kSlack)
            add("off-screen", d.node, rectText(r) + " on a screen of " + rectText(room));
    }

    // A reward stands out from what lies behind it and keeps off the icons.
    void checkReward(const Drawn& reward, eng::Label* label) {
        const eng::Vec2 centre(reward.rect.getMidX(), reward.rect.getMidY());
        const Drawn* behind = nullptr;
        for (const Drawn& d : drawn) {
            if (d.order >= reward.order) break;
            // What fades out with the reward (its own plate) counts as opaque as the reward is.
            const int opaque = std::min<int>(kOpaqueOpacity, label->getDisplayedOpacity());
            if (dynamic_cast<eng::Label*>(d.node) || d.node->getDisplayedOpacity() < opaque || !d.rect.containsPoint(centre))
                continue;
            behind = &d;
            // An icon is a picture smaller than the reward that it overlaps.
            if (!isBelow(reward.node, d.node) && !isBelow(d.node, label) && overlapArea(d.rect, reward.rect) > 0 &&
                d.rect.size.width * d.rect.size.height < reward.rect.size.width * reward.rect.size.height)
                add("reward-icon", reward.node, "lies on " + describe(d.node) + " " + rectText(d.rect));
        }
        if (!behind) return;
        // The game's art is drawn white or grey and tinted, so the tint is the colour shown.
        const eng::Color3B text = textColourOf(label), back = behind->node->getDisplayedColor();
        const float ratio = contrastRatio(text.r, text.g, text.b, back.r, back.g, back.b);
        if (ratio < kRewardContrast) {
            char detail[160];
            std::snprintf(detail, sizeof detail, "contrast %.2f : 1 against %s", ratio, describe(behind->node).c_str());
            add("reward-contrast", reward.node, detail);
        }
    }

    // A dialog's panel is as high as what it holds: no empty band across it taller than a share
    // of its height between its rows (or between its rows and its edges).
    void checkPanelFilled(const Drawn& panel) {
        std::vector<std::pair<float, float>> spans;
        for (const Drawn& d : drawn)
            if (isBelow(d.node, panel.node)) spans.emplace_back(d.rect.getMinY(), d.rect.getMaxY());
        if (spans.empty()) return;
        std::sort(spans.begin(), spans.end());
        // The panel's frame is part of the picture; its rows start inside it.
        const float frame = kPanelFrameShare * panel.rect.size.height;
        float reached = panel.rect.getMinY() + frame, widest = 0;
        for (const auto& [from, to] : spans) {
            widest = std::max(widest, from - reached);
            reached = std::max(reached, to);
        }
        widest = std::max(widest, panel.rect.getMaxY() - frame - reached);
        if (widest > kEmptyBandShare * panel.rect.size.height)
            add("empty-panel", panel.node,
                "has an empty band " + std::to_string(static_cast<int>(widest)) + " high in a panel of " +
                    std::to_string(static_cast<int>(panel.rect.size.height)));
    }

    // A panel's text on the overlay lies on the panel or on a dimming that hides the board.
    void checkBackdrop(const Drawn& text) {
        const eng::Node* overlay = nullptr;
        for (const eng::Node* n = text.node->getParent(); n; n = n->getParent())
            if (n->getName() == kOverlay) overlay = n;
        if (!overlay) return;
        std::size_t overlayOrder = 0;
        for (const Drawn& d : drawn) {
            if (d.node == overlay) overlayOrder = d.order;
            // A panel (an opaque picture in the overlay) behind the whole text makes it calm.
            if (d.order < text.order && isBelow(d.node, overlay) && !dynamic_cast<eng::Label*>(d.node) &&
                d.node->getDisplayedOpacity() >= kOpaqueOpacity && d.rect.containsPoint(text.rect.origin) &&
                d.rect.containsPoint(text.rect.origin + eng::Vec2(text.rect.size.width, text.rect.size.height)))
                return;
        }
        if (overlay->getDisplayedOpacity() >= kCalmBackdropOpacity) return;
        for (const Drawn& d : drawn) {
            if (d.order >= overlayOrder) break;
            if (isFullScreen(d.rect) || overlapArea(d.rect, text.rect) <= kSlack) continue;
            add("busy-backdrop", text.node,
                "shows " + describe(d.node) + " through a dimming of " + std::to_string(overlay->getDisplayedOpacity()));
            return;
        }
    }

    eng::Node* scene;
    eng::Rect screen;
    float bottom = 0;
    std::vector<Drawn> drawn;
    std::vector<Finding> findings;
};

}  // namespace

std::vector<Finding> checkScene(eng::Node* scene) { return Checker(scene).run(); }

float contrastRatio(unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                    unsigned char b2) {
    return eng::contrastRatio({r1, g1, b1}, {r2, g2, b2});
}

}  // namespace layout
