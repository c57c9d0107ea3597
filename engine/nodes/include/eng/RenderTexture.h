#pragma once
// A node that draws its children into an offscreen picture and shows that picture as a sprite:
// a finished look that can be faded or tinted as one, or kept while its parts change.
//
// The children are placed in the render texture's own space; the picture covers its content size
// from (0, 0), at the content scale factor's resolution.
#include <functional>
#include <string>

#include "eng/Node.h"
#include "eng/Sprite.h"
#include "eng/Texture2D.h"

namespace eng {

/// Draws a subtree offscreen and shows the result.
class RenderTexture : public Node {
public:
    /// A render texture of `size` design units; null when the size is empty or too large.
    static RenderTexture* create(const Size& size);
    bool init(const Size& size);

    /// Redraws the children every frame (on by default); when off, the picture stays as it was
    /// last drawn until requestRedraw.
    void setAutoDraw(bool value) { autoDraw = value; }
    bool isAutoDraw() const { return autoDraw; }
    /// Redraws the children into the picture in the next frame.
    void requestRedraw() { redrawRequested = true; }
    /// What the picture is cleared to before each redraw (transparent by default).
    void setClearColor(const Color4F& value) { clearColor = value; }
    const Color4F& getClearColor() const { return clearColor; }

    /// The offscreen picture.
    Texture2D* getTexture() const { return target.get(); }
    /// The sprite that shows the picture; it takes the render texture's colour and opacity.
    Sprite* getSprite() const { return sprite.get(); }

    /// Resizes the picture (its old contents are dropped and redrawn).
    void setContentSize(const Size& size) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    RenderTexture() = default;

protected:
    void updateColor() override;

private:
    bool makeTarget(const Size& size);

    RefPtr<Texture2D> target;
    RefPtr<Sprite> sprite;
    Color4F clearColor{0, 0, 0, 0};
    bool autoDraw = true;
    bool redrawRequested = true;
};

/// Pictures of the whole screen for the screenshot key.
class ScreenCapture {
public:
    ScreenCapture() = delete;
    /// Receives whether the file was written and its full path.
    using Callback = std::function<void(bool written, const std::string& path)>;
    /// Saves the next finished frame as a PNG named `fileName` ("%lld.png" of the time in
    /// milliseconds when empty) in the writable folder, or at `fileName` itself when it is an
    /// absolute path; `done` runs on the main thread once the file is written or has failed.
    static void captureScreen(Callback done, const std::string& fileName = "");
};

}  // namespace eng
