/*
 * Simulates a particle emitter set up from a property list and draws it as one batch of textured
 * quads. Both ways of creating a system end in initWithDictionary, which fills in the settings and
 * derives the emission rate. Each update emits new particles, then ages and moves the living ones
 * in the node's own space; draw carries them to world space. Most settings are sampled once, when
 * addParticle creates a particle, so changing them affects later particles, while gravity is read
 * afresh at each step.
 */
#include "eng/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "eng/FileUtils.h"
#include "eng/Plist.h"
#include "eng/Random.h"
#include "eng/TextureCache.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr unsigned kGlZero = 0;
constexpr unsigned kGlOne = 1;
constexpr unsigned kGlSrcAlpha = 0x0302;

float toRadians(float degrees) { return degrees * kPi / 180.0f; }

// A number of the dictionary, or `fallback` when it is absent or not a finite number.
float number(const ValueMap& dictionary, const char* key, float fallback = 0) {
    const Value& value = valueAt(dictionary, key);
    if (value.isNull()) return fallback;
    const float result = value.asFloat();
    return std::isfinite(result) ? result : fallback;
}

// A GL blend factor of the dictionary, or `fallback` when it is absent or out of range.
unsigned blendFactor(const ValueMap& dictionary, const char* key, unsigned fallback) {
    constexpr float kLargestFactor = 0xFFFF;
    // The default of -1 lies outside the accepted range, so an absent key and a negative number
    // take the same path to the fallback.
    const float value = number(dictionary, key, -1);
    return value >= 0 && value <= kLargestFactor ? static_cast<unsigned>(value) : fallback;
}

// Reads four keys made from the prefix, such as "startColorRed". A missing component reads as 0,
// so a colour without an alpha entry is fully transparent.
Color4F readColor(const ValueMap& dictionary, const std::string& prefix) {
    return {number(dictionary, (prefix + "Red").c_str()), number(dictionary, (prefix + "Green").c_str()),
            number(dictionary, (prefix + "Blue").c_str()), number(dictionary, (prefix + "Alpha").c_str())};
}

// A uniform spread from -1 to 1, drawn from the game's one random engine.
float spread() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random::effectsEngine()); }

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Each channel draws its own random number, so the hue can shift as well as the brightness. With a
// base of 0.9, a variance of 0.3 and a draw of 0.5, the sum 1.05 is cut to 1.
Color4F varied(const Color4F& base, const Color4F& variance) {
    return {clamp01(base.r + variance.r * spread()), clamp01(base.g + variance.g * spread()),
            clamp01(base.b + variance.b * spread()), clamp01(base.a + variance.a * spread())};
}

// Keeps the trailing slash so that a texture name can be appended directly: "fx/fire.plist" gives
// "fx/". A path without a slash gives an empty string, which makes initWithDictionary skip the
// look beside the file.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) { return createAutoreleased<ParticleSystem>(plistFile); }

// Returns null when the dictionary is refused. The object joins the autorelease pool only after it
// is set up, so a failed one can be deleted here directly.
ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary, const std::string& folder) {
    auto* system = new ParticleSystem();
    if (!system->initWithDictionary(dictionary, folder)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::init(const std::string& plistFile) {
    FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(plistFile);
    if (path.empty()) return false;
    const std::optional<ValueMap> dictionary = plist::parseDictionary(files.getStringFromFile(path));
    return dictionary && initWithDictionary(*dictionary, folderOf(path));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& folder) {
    if (!Node::init()) return false;
    // A dictionary without a particle budget is some other kind of file.
    if (valueAt(d, "maxParticles").isNull()) return false;
    // The clamp works on the float because converting a float beyond the range of int is
    // undefined. setTotalParticles clamps again for callers that pass an int.
    setTotalParticles(static_cast<int>(std::clamp(number(d, "maxParticles"), 0.0f, static_cast<float>(kMaxParticlesLimit))));
    duration = number(d, "duration", DURATION_INFINITY);
    angle = number(d, "angle");
    angleVar = number(d, "angleVariance");
    speed = number(d, "speed");
    speedVar = number(d, "speedVariance");
    gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    radialAccel = number(d, "radialAcceleration");
    radialAccelVar = number(d, "radialAccelVariance");
    tangentialAccel = number(d, "tangentialAcceleration");
    tangentialAccelVar = number(d, "tangentialAccelVariance");
    life = std::max(0.0f, number(d, "particleLifespan"));
    lifeVar = number(d, "particleLifespanVariance");
    startSize = number(d, "startParticleSize");
    startSizeVar = number(d, "startParticleSizeVariance");
    endSize = number(d, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    endSizeVar = number(d, "finishParticleSizeVariance");
    startSpin = number(d, "rotationStart");
    startSpinVar = number(d, "rotationStartVariance");
    endSpin = number(d, "rotationEnd");
    endSpinVar = number(d, "rotationEndVariance");
    positionVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    startColor = readColor(d, "startColor");
    startColorVar = readColor(d, "startColorVariance");
    endColor = readColor(d, "finishColor");
    endColorVar = readColor(d, "finishColorVariance");
    // The rate that keeps the budget filled: 100 particles living 2 seconds give 50 per second. A
    // life of zero gives a rate of zero instead of a division by zero, and update then emits
    // nothing. The rate is computed here once; setTotalParticles does not change it.
    emissionRate = life > 0 ? static_cast<float>(maxParticles) / life : 0.0f;

    // Our colours and textures are premultiplied, so a source factor of source alpha is already
    // applied: the file's "alpha, one minus alpha" becomes "one, one minus alpha", and so on.
    const unsigned source = blendFactor(d, "blendFuncSource", kGlOne);
    const unsigned destination = blendFactor(d, "blendFuncDestination", BlendFunc::PREMULTIPLIED.destination);
    blend = {source == kGlSrcAlpha ? kGlOne : source, destination};
    // With both factors zero, neither the particle nor the background would contribute, and each
    // quad would leave a blank patch.
    if (blend.source == kGlZero && blend.destination == kGlZero) blend = BlendFunc::PREMULTIPLIED;

    const std::string textureName = valueAt(d, "textureFileName").asString();
    if (!textureName.empty()) {
        TextureCache* textures = TextureCache::getInstance();
        const std::string beside = folder + textureName;
        // The file beside the property list wins over one found by the bare name. A texture that
        // cannot be found does not fail the set-up; the system is then left without one.
        if (!folder.empty() && FileUtils::getInstance().isFileExist(beside)) texture = textures->addImage(beside);
        if (!texture && FileUtils::getInstance().isFileExist(textureName)) texture = textures->addImage(textureName);
    }
    return true;
}

// Lowering the budget drops the particles at the tail at once. Reserving the whole budget here
// means addParticle does not reallocate while update fills the system.
void ParticleSystem::setTotalParticles(int value) {
    maxParticles = std::clamp(value, 0, kMaxParticlesLimit);
    if (particles.size() > static_cast<std::size_t>(maxParticles)) particles.resize(static_cast<std::size_t>(maxParticles));
    particles.reserve(static_cast<std::size_t>(maxParticles));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

// Starts the emitter over and makes the living particles vanish at once, unlike stopSystem, which
// lets them live out their time.
void ParticleSystem::resetSystem() {
    active = true;
    elapsed = 0;
    emitCounter = 0;
    particles.clear();
}

// Ends emission only. update goes on moving the particles that remain and, once the last is gone,
// may remove the node.
void ParticleSystem::stopSystem() {
    active = false;
    elapsed = duration;
    emitCounter = 0;
}

// Rolls the random values of one particle and turns each start and end pair into a change per
// second, so that the end value is reached as the life runs out. A size going from 10 to 30 over 2
// seconds grows by 10 per second. The budget is not checked here; update does that before calling.
void ParticleSystem::addParticle() {
    Particle p{};
    p.timeToLive = std::max(0.0f, life + lifeVar * spread());
    p.position = Vec2(positionVar.x * spread(), positionVar.y * spread());
    // A particle with no life would make the divisions below divide by zero. It gets harmless
    // rates instead and is dropped at the next ageing step.
    const float toLive = p.timeToLive > 0 ? p.timeToLive : 1.0f;

    const Color4F start = varied(startColor, startColorVar);
    const Color4F end = varied(endColor, endColorVar);
    p.color = start;
    p.deltaColor = {(end.r - start.r) / toLive, (end.g - start.g) / toLive, (end.b - start.b) / toLive, (end.a - start.a) / toLive};

    p.size = std::max(0.0f, startSize + startSizeVar * spread());
    // The special end size means the particle keeps its size, so no rate is computed for it.
    if (endSize != START_SIZE_EQUAL_TO_END_SIZE) p.deltaSize = (std::max(0.0f, endSize + endSizeVar * spread()) - p.size) / toLive;

    p.rotation = startSpin + startSpinVar * spread();
    p.deltaRotation = (endSpin + endSpinVar * spread() - p.rotation) / toLive;

    const float heading = toRadians(angle + angleVar * spread());
    // A variance larger than the speed can make the pace negative, which sends the particle the
    // opposite way.
    const float pace = speed + speedVar * spread();
    p.direction = Vec2(std::cos(heading), std::sin(heading)) * pace;
    p.radialAccel = radialAccel + radialAccelVar * spread();
    p.tangentialAccel = tangentialAccel + tangentialAccelVar * spread();
    particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active && emissionRate > 0) {
        const float interval = 1.0f / emissionRate;
        // Time is saved up only while there is room, so a full system does not build up a debt
        // that would burst out later. With an interval of 0.02 and a step of 0.05, two particles
        // are emitted and 0.01 is carried over to the next frame.
        if (particles.size() < static_cast<std::size_t>(maxParticles)) emitCounter += dt;
        while (particles.size() < static_cast<std::size_t>(maxParticles) && emitCounter > interval) {
            addParticle();
            emitCounter -= interval;
        }
        elapsed += dt;
        // Checked after emission, so the particles due in the last frame still appear. The endless
        // duration is a special value and must not be compared with the elapsed time.
        if (duration != DURATION_INFINITY && elapsed > duration) stopSystem();
    }

    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which makes removal cheap but changes the order.
            // The index stays put because the particle moved in has not had its step yet.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        Vec2 radial;
        const float distance = p.position.length();
        // At the emitter's origin there is no outward direction, and dividing by a zero length
        // would spoil the position with NaN.
        if (distance > 0) radial = p.position / distance;
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
        // The direction holds the velocity, not a unit vector. It is updated before the position,
        // so the new velocity already counts in this step.
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // An endless system stays active until stopSystem is called, so it is not removed before then.
    if (!active && particles.empty() && autoRemoveOnFinish && parent) {
        // The pool keeps the system alive until the frame ends, since its parent lets go of it here.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (particles.empty()) return;
    quads.clear();
    const float tintR = displayedColor.r / 255.0f, tintG = displayedColor.g / 255.0f, tintB = displayedColor.b / 255.0f;
    const float fade = displayedOpacity / 255.0f;
    for (const Particle& p : particles) {
        // Colour channels are multiplied by alpha because the blend function expects premultiplied
        // colours. Adding 0.5 rounds to nearest, as the cast cuts off the fraction: full red at
        // half alpha gives 127.5 and is stored as 128.
        const float alpha = clamp01(p.color.a) * fade;
        const Color4B c(static_cast<std::uint8_t>(clamp01(p.color.r) * tintR * alpha * 255 + 0.5f),
                        static_cast<std::uint8_t>(clamp01(p.color.g) * tintG * alpha * 255 + 0.5f),
                        static_cast<std::uint8_t>(clamp01(p.color.b) * tintB * alpha * 255 + 0.5f),
                        static_cast<std::uint8_t>(alpha * 255 + 0.5f));
        const float half = p.size / 2;
        // Clockwise in degrees, as node rotations are.
        const float radians = toRadians(p.rotation);
        const float cosR = std::cos(radians), sinR = std::sin(radians);
        auto corner = [&](float x, float y) {
            // Rotation happens around the particle's centre before the world transform, so the
            // node's own scale and rotation act on the turned quad. At 90 degrees the offset (1,
            // 0) becomes (0, -1), a clockwise turn with y pointing up.
            return toWorld.apply(Vec2(p.position.x + x * cosR + y * sinR, p.position.y - x * sinR + y * cosR));
        };
        // The corners go bottom left, bottom right, top left, top right, with the texture's v
        // coordinate being 1 at the bottom.
        quads.push_back({{corner(-half, -half), {0, 1}, c},
                         {corner(half, -half), {1, 1}, c},
                         {corner(-half, half), {0, 0}, c},
                         {corner(half, half), {1, 0}, c}});
    }
    renderer.drawQuads(texture.get(), quads.data(), quads.size(), blend);
}

}  // namespace eng
