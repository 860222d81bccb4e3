#pragma once
// Particle systems: an emitter shape that places new particles, the curves
// that move and fade them over their life, the image frames they show, and
// the update and drawing that run them each tick and frame. A system is
// authored as a Lua table (its text form); Serialize writes that form and the
// Lua bridge reads it back into the same settings.
//
// Units: positions in pixels of the system's space, angles in radians, times
// in seconds; velocities, spin, weight and angular velocities per 1/60 s.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/Matrix.h"
#include "render/particles/ParticleCurve.h"

class TPictureIO;
class TTexture;

// One particle: 22 words, the layout the drawing and the tests rely on.
struct TParticle {
    float x = 0, y = 0;
    float sizeFactor = 0;  // sizeOverLife now: the vertex scale
    float rotation = 0;
    float alpha = 0;
    uint32_t colour = 0;  // red, green, blue, unused byte
    float age = 0;        // -1: a free record
    float life = 0;
    float imageTime = 0;  // age at the last image change
    float spin = 0;
    float weight = 0;
    float velocity = 0;
    float direction = 0;
    float angularVelocity = 0;
    float motionRandomness = 0;
    float size = 0;  // the drawn height in pixels
    float visibility = 0;
    uint32_t unused17 = 0;
    uint64_t imageIndex = 0;
    float randomTimer = 0;
    uint32_t unused21 = 0;

    bool IsFree() const { return age == -1.0f; }
    bool IsDead() const { return age >= life; }
};
static_assert(sizeof(TParticle) == 88, "particle records are 22 words");

// The process-wide particle generator (xorshift64*): a unit value in [0, 1)
// and RandomFloat(max) in [0, max). The sound graph has its own.
double ParticleRandomUnit();
float RandomFloat(float max);
// The generator state; the start state is Wang's hash of a fixed seed. Tests
// set a state to get a known sequence.
uint64_t GetParticleRandomState();
void SetParticleRandomState(uint64_t state);
uint64_t ParticleRandomSeedState();

// Bounds no settings pass: the live particles of one system and the warm-up
// steps a new system runs (a maximum or warm-up from game data could
// otherwise take all memory or hang the scene entry).
struct TParticleLimits {
    int32_t particles = 1 << 20;
    int32_t warmupSteps = 10000;
    // The particle moves (particles times steps, over the system and its
    // children) the warm-up of one new system may make: a few tenths of a
    // second, however many steps and particles it asks for.
    int64_t warmupWork = 20000000;
};
TParticleLimits& ParticleLimits();

enum class EEmitterShape { Basic, Point, Line, Circle, Square, Box, Image };

class Emitter {
public:
    Emitter() = default;
    virtual ~Emitter() = default;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // Moves a live particle by dt seconds (frames = dt / (1/60 s)).
    void UpdateParticle(TParticle& p, float dt, float frames);
    // Starts a particle at the emitter's phase; returns its velocity.
    virtual float Spawn(TParticle& p);
    // Advances the clock by dt; returns the duration.
    virtual float AdvanceClock(float dt);
    // Appends the emitter's table constructor.
    virtual void Serialize(std::string& text) const;
    virtual EEmitterShape Shape() const { return EEmitterShape::Basic; }

    float centerX = 0, centerY = 0;
    int32_t loopCount = 0;
    int32_t loops = 0;  // 0: for ever
    float length = 0, angle = 0, radius = 0, innerRadius = 0, sizeX = 0, sizeY = 0;
    bool directionToRotation = false;
    float directionToRotationOffset = 0;
    float clock = 0;
    float duration = 1.0f;
    float phase = 0;
    float accumulator = 0;  // the fraction of a particle carried between updates

    ParticleRangeCurve emissionDirection, life, velocity, size, weight, spin, angularVelocity, motionRandomness,
        visibility, rotation;
    ParticleCurve velocityOverLife, sizeOverLife, weightOverLife, spinOverLife, angularVelocityOverLife,
        motionRandomnessOverLife, visibilityOverLife, numberOfEmitted;
    ParticleCurve colorOverLife;

    // The text form's keys, shared by the reader and the writer: null for a
    // name that is not such a key.
    float* FloatKey(const std::string& name);
    ParticleRangeCurve* RangeCurveKey(const std::string& name);
    ParticleCurve* CurveKey(const std::string& name);

protected:
    void SpawnCommon(TParticle& p);
    float SpawnDirection(TParticle& p);
    void SerializeCommon(std::string& text) const;
};

class PointEmitter : public Emitter {
public:
    float Spawn(TParticle& p) override;
    void Serialize(std::string& text) const override;
    EEmitterShape Shape() const override { return EEmitterShape::Point; }
};

class LineEmitter : public Emitter {
public:
    float Spawn(TParticle& p) override;
    float AdvanceClock(float dt) override;
    void Serialize(std::string& text) const override;
    EEmitterShape Shape() const override { return EEmitterShape::Line; }
    float directionX = 1, directionY = 0;
};

class CircleEmitter : public Emitter {
public:
    float Spawn(TParticle& p) override;
    void Serialize(std::string& text) const override;
    EEmitterShape Shape() const override { return EEmitterShape::Circle; }
};

class SquareEmitter : public Emitter {
public:
    float Spawn(TParticle& p) override;
    void Serialize(std::string& text) const override;
    EEmitterShape Shape() const override { return EEmitterShape::Square; }
};

class BoxEmitter : public Emitter {
public:
    float Spawn(TParticle& p) override;
    void Serialize(std::string& text) const override;
    EEmitterShape Shape() const override { return EEmitterShape::Box; }
};

struct TEmissionPoint {
    float x = 0, y = 0;
};

class ImageEmitter : public Emitter {
public:
    float Spawn(TParticle& p) override;
    void Serialize(std::string& text) const override;
    EEmitterShape Shape() const override { return EEmitterShape::Image; }
    // Reads the picture (UTF-8 path, no scheme) and makes a point of every
    // pixel with alpha 128 or more; type 1 also keeps each point's colour.
    // An unreadable picture makes no point.
    void SetImage(const std::string& path, int32_t type);

    std::vector<TEmissionPoint> points;
    std::vector<uint32_t> pointColours;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t imageType = 0;  // 0 alpha, 1 colour
    std::string imagePath;
};

// The emitter of a text-form shape name ("basic", "point", "line", "circle",
// "square", "box", "image"); null for any other name.
std::unique_ptr<Emitter> MakeEmitter(const std::string& shape);

// Where one image lies in the texture and which of its points sits on the
// particle's position.
struct TParticleFrame {
    float u = 0, v = 0, uExtent = 1, vExtent = 1;
    float unusedX = 0.5f, unusedY = 0.5f;
    float anchorX = 0.5f, anchorY = 0.5f;
    float aspect = 1;  // height / width
};

class TParticleSystem {
public:
    static constexpr int32_t kBatchParticles = 1000;
    static constexpr int32_t kVertexBuffers = 50;
    static constexpr int32_t kVertexBytes = 36;
    static constexpr float kFrameSeconds = 0.01666666f;
    static constexpr float kLongestStep = 0.05f;

    TParticleSystem();
    virtual ~TParticleSystem();
    TParticleSystem(const TParticleSystem&) = delete;
    TParticleSystem& operator=(const TParticleSystem&) = delete;

    // One step from the last update to now (SDL's tick counter).
    void Update();
    // The same with the time given, in milliseconds of that counter.
    void UpdateAt(int32_t nowTicks);
    // Runs up to steps frames of 16 ms ending now, within the limits'
    // warm-up steps and work; answers the steps run.
    int32_t WarmUp(int32_t steps);
    void Draw(const TMatrix3& transform, float alpha);
    // Frees the children, the picture, the emitter, the atlas and the lists.
    void Clear();
    // Appends the text form.
    void Serialize(std::string& text) const;

    // The particle images (UTF-8 paths, a leading "qulpath:" dropped): one
    // keeps its own picture, several are packed into an atlas texture. A
    // picture that cannot be read keeps its path and gets no frame.
    void SetImages(const std::vector<std::string>& paths);
    // The side of the square atlas that several images of these sizes need.
    static int32_t AtlasSide(const std::vector<std::pair<int32_t, int32_t>>& sizes);

    // The live (drawable) particles in list order.
    int32_t GetLiveCount() const { return liveCount; }

    int32_t creationRate = 0;
    int32_t maximum = 0;
    int32_t liveCount = 0;
    int32_t warmup = 0;
    std::unique_ptr<Emitter> emitter;
    std::vector<TParticle> particles;
    std::vector<TParticleFrame> frames;
    std::vector<float> vertexData;
    std::vector<std::string> imagePaths;
    std::unique_ptr<TPictureIO> picture;
    std::unique_ptr<TTexture> atlas;
    int32_t atlasSide = 0;
    bool randomImage = false;
    bool additive = true;
    double imageFrameTime = 0;
    int32_t lastUpdateTick = 0;
    std::vector<std::unique_ptr<TParticleSystem>> children;

private:
    void AppendParticle();
    // Fills vertexData; returns the particle count written.
    int32_t WriteVertices(float alpha, const TParticleFrame* pictureMap);
};

// The particle system's drawing resources of one renderer: the ring of
// vertex buffers and the program. The renderer owns and frees them.
struct TParticleDrawResources;
void FreeParticleDrawResources(TParticleDrawResources* resources);
