#pragma once
// Particle effects read from property-list files (the grenade's burst): a gravity emitter that
// sends out textured, tinted, shrinking and turning quads.
//
// Emission: particles are born at maxParticles / particleLifespan per second, never more than
// maxParticles alive at once, for "duration" seconds (-1: until stopSystem). Each particle starts
// at the emitter (plus the position variance), flies at "angle" degrees (counter-clockwise from
// the x axis) with "speed", is pulled by gravity and by its radial and tangential accelerations,
// and moves from its start size, colour and rotation to its finish ones over its life. Every
// "…Variance" value spreads the value it goes with evenly by up to that much either way.
// Particles live in the emitter's own space, so they move and scale with it. Only the gravity
// emitter ("emitterType" 0) exists; a file asking for another kind is run as a gravity emitter.
#include <string>
#include <vector>

#include "eng/Color.h"
#include "eng/Node.h"
#include "eng/Renderer.h"
#include "eng/Texture2D.h"
#include "eng/Value.h"

namespace eng {

/// A gravity particle emitter.
class ParticleSystem : public Node {
public:
    /// "duration" of a system that emits until it is stopped.
    static constexpr float DURATION_INFINITY = -1;
    /// "finishParticleSize" that keeps every particle at its start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    /// Most particles a file may ask for, so a damaged file cannot exhaust memory.
    static constexpr int kMaxParticlesLimit = 10000;

    /// A running system from the property list `plistFile` (looked up in the search paths); its
    /// "textureFileName" is looked for next to the file. Null when the file is missing or is not a
    /// property-list dictionary.
    static ParticleSystem* create(const std::string& plistFile);
    /// A running system from an already read dictionary; textures are looked up from `folder`.
    static ParticleSystem* createWithDictionary(const ValueMap& dictionary, const std::string& folder);
    bool init(const std::string& plistFile);
    bool initWithDictionary(const ValueMap& dictionary, const std::string& folder);

    /// Starts emitting again from the beginning, dropping the particles alive now.
    void resetSystem();
    /// Stops emitting; the particles alive finish their lives.
    void stopSystem();
    /// Whether the system is still emitting.
    bool isActive() const { return active; }
    /// Number of particles alive.
    std::size_t getParticleCount() const { return particles.size(); }
    /// Removes the system from its parent once it has stopped and its last particle is gone.
    void setAutoRemoveOnFinish(bool value) { autoRemoveOnFinish = value; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish; }

    /// Most particles alive at once (at most kMaxParticlesLimit).
    int getTotalParticles() const { return maxParticles; }
    void setTotalParticles(int value);
    /// Seconds of emission, or DURATION_INFINITY.
    float getDuration() const { return duration; }
    void setDuration(float value) { duration = value; }
    /// Particles born per second.
    float getEmissionRate() const { return emissionRate; }
    void setEmissionRate(float value) { emissionRate = value > 0 ? value : 0; }

    /// Colours at birth and at death, each with its spread (channels 0 to 1).
    const Color4F& getStartColor() const { return startColor; }
    void setStartColor(const Color4F& value) { startColor = value; }
    const Color4F& getStartColorVar() const { return startColorVar; }
    void setStartColorVar(const Color4F& value) { startColorVar = value; }
    const Color4F& getEndColor() const { return endColor; }
    void setEndColor(const Color4F& value) { endColor = value; }
    const Color4F& getEndColorVar() const { return endColorVar; }
    void setEndColorVar(const Color4F& value) { endColorVar = value; }
    /// The pull on every particle, in units per second squared.
    const Vec2& getGravity() const { return gravity; }
    void setGravity(const Vec2& value) { gravity = value; }
    /// Seconds a particle lives, before its spread.
    float getLife() const { return life; }
    void setLife(float value) { life = value; }
    /// Speed at birth in units per second, and heading in degrees, before their spreads.
    float getSpeed() const { return speed; }
    void setSpeed(float value) { speed = value; }
    float getAngle() const { return angle; }
    void setAngle(float value) { angle = value; }
    /// Sides of a particle at birth and at death (an end size of START_SIZE_EQUAL_TO_END_SIZE keeps the start size).
    float getStartSize() const { return startSize; }
    void setStartSize(float value) { startSize = value; }
    float getEndSize() const { return endSize; }
    void setEndSize(float value) { endSize = value; }
    /// How far from the emitter particles are born, either way on each axis.
    const Vec2& getPosVar() const { return positionVar; }
    void setPosVar(const Vec2& value) { positionVar = value; }

    /// The picture of every particle.
    Texture2D* getTexture() const { return texture.get(); }
    /// Draws every particle with `value` (null draws plain squares of colour).
    void setTexture(Texture2D* value) { texture = value; }
    const BlendFunc& getBlendFunc() const { return blend; }
    /// How particles mix with what is under them; factors for premultiplied colours.
    void setBlendFunc(const BlendFunc& value) { blend = value; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void onEnter() override;
    void onExit() override;

    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position, direction;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        float radialAccel, tangentialAccel;
    };
    void addParticle();

    std::vector<Particle> particles;
    bool active = true;
    bool autoRemoveOnFinish = false;
    float elapsed = 0;
    float emitCounter = 0;

    int maxParticles = 0;
    float duration = DURATION_INFINITY;
    float emissionRate = 0;
    float angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float life = 0, lifeVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Vec2 positionVar;
    Color4F startColor, startColorVar, endColor, endColorVar;
    RefPtr<Texture2D> texture;
    BlendFunc blend = BlendFunc::PREMULTIPLIED;
    std::vector<Quad> quads;
};

}  // namespace eng
