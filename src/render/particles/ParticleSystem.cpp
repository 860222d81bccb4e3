/*
 * Simulates particle systems on the CPU, draws them as textured quads in batches and writes their
 * settings as Lua tables. UpdateAt turns elapsed ticks into a step, advances the emitter's clock,
 * then reuses, frees, moves or appends particle records; Draw turns the living ones into vertices.
 * The emitter shapes differ mainly in where Spawn puts a particle, while their curves give its
 * starting values by emitter phase and its changes by age. Random draws share one global state, so
 * their order affects the results. SetImages must have produced at least one frame and an emitter
 * must be set before a system draws anything itself.
 */
#include "render/particles/ParticleSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/FastMath.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"
#include "render/sprites/RectPacker.h"

// ---------------------------------------------------------------------------
// Random numbers

namespace {

// Mixes the bits of a key by shifts, adds and xors; the unsigned arithmetic may wrap, which is
// well defined and part of the mixing.
uint64_t WangHash64(uint64_t key) {
    key = (~key) + (key << 21);
    key = key ^ (key >> 24);
    key = (key + (key << 3)) + (key << 8);
    key = key ^ (key >> 14);
    key = (key + (key << 2)) + (key << 4);
    key = key ^ (key >> 28);
    key = key + (key << 31);
    return key;
}

// Derives the starting state from a fixed number, so each run begins with the same sequence. The
// loop keeps out zero, a state the xorshift generator could never leave.
uint64_t SeedState() {
    uint64_t state = WangHash64(88172645463325252ull);
    while (state == 0) state = WangHash64(state);
    return state;
}

// Shared by all emitters and systems. An extra draw anywhere shifts every later result, which
// matters when a saved state is to be replayed.
uint64_t gRandomState = SeedState();

}  // namespace

uint64_t ParticleRandomSeedState() { return SeedState(); }

// The limits are built on the first call and handed out by reference, so a change through it
// applies to all systems from their next update or warm-up.
TParticleLimits& ParticleLimits() {
    static TParticleLimits limits;
    return limits;
}
uint64_t GetParticleRandomState() { return gRandomState; }
// Zero is replaced by the start state, because shifting and xoring zero gives zero and each later
// draw would return 0.
void SetParticleRandomState(uint64_t state) { gRandomState = state != 0 ? state : SeedState(); }

// A xorshift step whose output is scrambled by a multiplication and scaled by 2 to the power of
// -64. The state is stored before the multiplication, so the scrambling never feeds back. Products
// close to 2^64 round up in the conversion to double, so the result can be exactly 1.
double ParticleRandomUnit() {
    uint64_t s = gRandomState;
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    gRandomState = s;
    return double(s * 0x2545F4914F6CDD1Dull) * (1.0 / 18446744073709551616.0);
}

float RandomFloat(float max) { return float(ParticleRandomUnit() * max); }

namespace {

// Rounding to float makes an exact 1.0f more likely than in double, so code that turns this into
// an index or a sector must cope with 1.
float RandomUnitF() { return float(ParticleRandomUnit()); }

// ---------------------------------------------------------------------------
// Text form helpers

// One number in a printf format; Lua has no literal for infinities and
// NaN, so those are written as expressions that read back as themselves.
void Append(std::string& text, const char* format, double value) {
    if (!std::isfinite(value)) {
        text += std::isnan(value) ? "(0/0)" : (value > 0 ? "(1/0)" : "(-1/0)");
        return;
    }
    // Large enough for %f of the largest double: 309 digits, a sign, the point and six decimals
    // come to 317 characters.
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), format, value);
    text += buffer;
}

// The format may carry fixed text around the number, but the whole must fit 47 characters or
// snprintf cuts it. The longest one here has 22 fixed characters, and an int32_t adds up to 11.
void AppendInt(std::string& text, const char* format, int32_t value) {
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), format, value);
    text += buffer;
}

// A Lua string literal of text: paths carry backslashes, which Lua would
// otherwise read as escapes.
void AppendQuoted(std::string& text, const std::string& value) {
    text += '"';
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buffer[8];
            // Three digits are written even for small bytes, because Lua reads up to three: byte
            // 10 followed by the character 1 becomes \0101, whereas \101 would read as the letter
            // e. Bytes from 0x80 up pass unchanged, which keeps UTF-8 intact.
            std::snprintf(buffer, sizeof(buffer), "\\%03u", unsigned(c));
            text += buffer;
        } else {
            text += char(c);
        }
    }
    text += '"';
}

// Opens the table that SerializeCommon closes, so the two calls belong together. The name goes in
// unescaped and must hold no quotes or backslashes.
void AppendShapeHead(std::string& text, const char* name) {
    text += "{emitterType=\"";
    text += name;
    text += "\",";
}

struct TFloatKey {
    const char* name;
    float Emitter::*field;
};
// FloatKey looks names up here and SerializeCommon writes the same rows in this order, so a new
// row becomes settable and saved at once. Renaming one breaks the reading of text written earlier.
constexpr TFloatKey kFloatKeys[] = {
    {"length", &Emitter::length},     {"angle", &Emitter::angle},
    {"radius", &Emitter::radius},     {"innerRadius", &Emitter::innerRadius},
    {"sizeX", &Emitter::sizeX},       {"sizeY", &Emitter::sizeY},
    {"duration", &Emitter::duration}, {"directionToRotationOffset", &Emitter::directionToRotationOffset},
};

struct TRangeKey {
    const char* name;
    ParticleRangeCurve Emitter::*field;
};
constexpr TRangeKey kRangeKeys[] = {
    {"emissionDirection", &Emitter::emissionDirection},
    {"life", &Emitter::life},
    {"velocity", &Emitter::velocity},
    {"size", &Emitter::size},
    {"weight", &Emitter::weight},
    {"spin", &Emitter::spin},
    {"angularVelocity", &Emitter::angularVelocity},
    {"motionRandomness", &Emitter::motionRandomness},
    {"visibility", &Emitter::visibility},
    {"rotation", &Emitter::rotation},
};

struct TCurveKey {
    const char* name;
    ParticleCurve Emitter::*field;
};
// colorOverLife stays out of this table because its points hold packed colours and need another
// writer; CurveKey and SerializeCommon each treat it separately.
constexpr TCurveKey kCurveKeys[] = {
    {"velocityOverLife", &Emitter::velocityOverLife},
    {"sizeOverLife", &Emitter::sizeOverLife},
    {"weightOverLife", &Emitter::weightOverLife},
    {"spinOverLife", &Emitter::spinOverLife},
    {"angularVelocityOverLife", &Emitter::angularVelocityOverLife},
    {"motionRandomnessOverLife", &Emitter::motionRandomnessOverLife},
    {"visibilityOverLife", &Emitter::visibilityOverLife},
    {"numberOfEmitted", &Emitter::numberOfEmitted},
};

// The colour bytes of a hue picked at random, as the appended records get.
uint32_t RandomHueColour() {
    // Scales 0..255 to degrees, as 360 / 255 is about 1.4117647. A draw of 1 can reach 360, which
    // would be sector 6, so it wraps to 0.
    float hue = float(RandomUnitF() * 255.0f) * 1.4117647f;
    if (hue >= 360.0f) hue = 0.0f;
    const float h = hue / 60.0f;
    const int sector = int(std::floor(h));
    const float f = h - float(sector), q = 1.0f - f;
    float r = 0, g = 0, b = 0;
    // Within a sector one channel is full, one is zero and one ramps. A hue of 90 gives h = 1.5,
    // so sector 1 with q = 0.5: red 127, green 255, blue 0, or 0x00FF7F. The top byte stays 0,
    // since opacity is kept in the particle's alpha.
    switch (sector) {
    case 0: r = 1, g = f, b = 0; break;
    case 1: r = q, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = f; break;
    case 3: r = 0, g = q, b = 1; break;
    case 4: r = f, g = 0, b = 1; break;
    default: r = 1, g = 0, b = q; break;
    }
    return uint32_t(r * 255.0f) | (uint32_t(g * 255.0f) << 8) | (uint32_t(b * 255.0f) << 16);
}

// The RGBA bytes of a picture's pixels, top row first; 3-byte pictures get
// an opaque alpha. False without pixels.
bool CopyRGBA(const TPictureIO& picture, std::vector<uint8_t>& out) {
    const int32_t w = picture.pixelWidth, h = picture.pixelHeight;
    if (!picture.GetPixels() || w <= 0 || h <= 0 || (picture.bytesPerPixel != 3 && picture.bytesPerPixel != 4))
        return false;
    // Widening before the multiplication keeps the byte count of a large picture from overflowing
    // 32 bits.
    out.resize(size_t(w) * size_t(h) * 4);
    uint8_t* to = out.data();
    for (int32_t y = 0; y < h; ++y) {
        // The row start is fetched anew for each y, so the copy does not rely on rows following
        // each other in memory.
        const uint8_t* at = picture.GetRow(y);
        for (int32_t x = 0; x < w; ++x) {
            uint8_t a = 255;
            at = picture.GetPixelBytes(at, to[0], to[1], to[2], a);
            to[3] = a;
            to += 4;
        }
    }
    return true;
}

std::wstring PicturePath(const std::string& utf8) {
    std::wstring path = UTF8ToWide(utf8.c_str());
    NormalizePath(path);
    return path;
}

}  // namespace

// ---------------------------------------------------------------------------
// Emitters

float* Emitter::FloatKey(const std::string& name) {
    // The result points into this emitter, so a write through it takes effect directly and it must
    // not outlive the emitter. An unknown name gives null.
    for (const TFloatKey& key : kFloatKeys)
        if (name == key.name) return &(this->*key.field);
    return nullptr;
}

ParticleRangeCurve* Emitter::RangeCurveKey(const std::string& name) {
    for (const TRangeKey& key : kRangeKeys)
        if (name == key.name) return &(this->*key.field);
    return nullptr;
}

ParticleCurve* Emitter::CurveKey(const std::string& name) {
    for (const TCurveKey& key : kCurveKeys)
        if (name == key.name) return &(this->*key.field);
    if (name == "colorOverLife") return &colorOverLife;
    return nullptr;
}

// Moves the clock and derives phase, the x at which the emitter's own curves are read. With loops
// = 3 and loopCount at 0, the first two overruns restart the clock and the third leaves it at
// duration, where phase stays 1; loops = 0 restarts for ever. A restart goes to 0 and drops the
// overshoot.
float Emitter::AdvanceClock(float dt) {
    clock += dt;
    if (clock > duration) {
        bool restart = loops == 0;
        if (!restart && loopCount < loops) {
            ++loopCount;
            restart = loopCount < loops;
        }
        clock = restart ? 0.0f : duration;
    }
    // A duration of 0 would divide by zero, so it counts as finished and the curves are read at
    // their end.
    phase = duration != 0.0f ? clock / duration : 1.0f;
    return duration;
}

// Refreshes the direction from angle at every step, so a changed angle applies to the next
// particles. Spawn depends on this having run first, which UpdateAt ensures.
float LineEmitter::AdvanceClock(float dt) {
    directionX = std::cos(angle);
    directionY = std::sin(angle);
    return Emitter::AdvanceClock(dt);
}

// Sets the starting values by reading each range curve at the emitter's phase, with a separate
// random draw per property. Colour and imageIndex are left alone, so a reused record keeps them
// from its earlier life unless the shape overwrites them. Reordering these lines changes what a
// given random state produces.
void Emitter::SpawnCommon(TParticle& p) {
    p.age = 0;
    p.imageTime = 0;
    p.randomTimer = 0;
    p.unused21 = 0;
    p.life = life.EvaluateRange(phase, RandomUnitF());
    p.visibility = visibility.EvaluateRange(phase, RandomUnitF());
    p.size = size.EvaluateRange(phase, RandomUnitF());
    p.angularVelocity = angularVelocity.EvaluateRange(phase, RandomUnitF());
    p.weight = weight.EvaluateRange(phase, RandomUnitF());
    p.rotation = rotation.EvaluateRange(phase, RandomUnitF());
    // A new particle is not passed to UpdateParticle until the next update but may be drawn before
    // it, so its size factor has to be set here.
    p.sizeFactor = sizeOverLife.Evaluate(0);
    p.spin = spin.EvaluateRange(phase, RandomUnitF());
    p.motionRandomness = motionRandomness.EvaluateRange(phase, RandomUnitF());
}

// The shapes call this last, after drawing the position, so the order of random draws is common
// values, place, then direction and velocity.
float Emitter::SpawnDirection(TParticle& p) {
    p.direction = emissionDirection.EvaluateRange(phase, RandomUnitF());
    p.velocity = velocity.EvaluateRange(phase, RandomUnitF());
    return p.velocity;
}

// The plain shape sets no position: a new record keeps its default, and a reused one starts from
// where its last particle ended.
float Emitter::Spawn(TParticle& p) {
    SpawnCommon(p);
    return SpawnDirection(p);
}

float PointEmitter::Spawn(TParticle& p) {
    SpawnCommon(p);
    p.x = centerX;
    p.y = centerY;
    return SpawnDirection(p);
}

float LineEmitter::Spawn(TParticle& p) {
    SpawnCommon(p);
    // s runs from -1 to 1, so length reaches out to both sides of the centre: a length of 50
    // spreads particles over 100 units.
    const float s = 2.0f * RandomUnitF() - 1.0f;
    p.x = centerX + s * directionX * length;
    p.y = centerY + s * directionY * length;
    return SpawnDirection(p);
}

float CircleEmitter::Spawn(TParticle& p) {
    SpawnCommon(p);
    const float r1 = RandomUnitF(), r2 = RandomUnitF();
    // Area grows with the square of the distance, so the root evens out the density for an
    // innerRadius of 0. With radius 10, r1 = 0.25 gives distance 5: a quarter of the particles
    // fall in the inner half of the radius, which holds a quarter of the area.
    const float distance = std::sqrt(r1) * (radius - innerRadius) + innerRadius;
    const float a = r2 * 6.28f;
    p.x = centerX + std::cos(a) * distance;
    p.y = centerY - std::sin(a) * distance;
    return SpawnDirection(p);
}

float SquareEmitter::Spawn(TParticle& p) {
    SpawnCommon(p);
    const float r1 = RandomUnitF(), r2 = RandomUnitF();
    // Moves an offset outwards by innerRadius on its own side of the centre. With radius 10 and
    // innerRadius 4 the draw lies in -6..6, so 3 becomes 7 and -3 becomes -7. This is applied to x
    // and y alike, which keeps both at least innerRadius away from the centre.
    auto push = [this](float o) { return o > 0.0f ? innerRadius + o : o - innerRadius; };
    const float ox = push((radius - innerRadius) * (2.0f * r1 - 1.0f));
    const float oy = push((2.0f * r2 - 1.0f) * (radius - innerRadius));
    p.x = centerX + ox;
    p.y = centerY + oy;
    return SpawnDirection(p);
}

float BoxEmitter::Spawn(TParticle& p) {
    SpawnCommon(p);
    // r1 is drawn first but used for y. sizeX and sizeY are full extents, hence the 0.5, unlike
    // length and radius, which count from the centre.
    const float r1 = RandomUnitF(), r2 = RandomUnitF();
    p.x = centerX + (r2 - 0.5f) * sizeX;
    p.y = centerY + (r1 - 0.5f) * sizeY;
    return SpawnDirection(p);
}

float ImageEmitter::Spawn(TParticle& p) {
    SpawnCommon(p);
    // Without points, because no image was set or it failed to load, the position stays as it was
    // and only the other values are renewed.
    if (!points.empty()) {
        const float r = RandomUnitF();
        const size_t count = points.size();
        // Taking off 0.02 keeps a draw of 1 inside the list: 100 points give floor(99.98) = 99.
        // For about a million points a float cannot hold that difference, so the min below is
        // needed as well.
        size_t index = size_t(std::max(0.0f, std::floor(r * (float(count) - 0.02f))));
        index = std::min(index, count - 1);
        // Points are pixel positions from the image's top left corner; taking off half its size
        // puts the middle of the image on the centre.
        p.x = points[index].x - float(imageWidth / 2) + centerX;
        p.y = points[index].y - float(imageHeight / 2) + centerY;
        if (imageType == 1 && index < pointColours.size())
            p.colour = (p.colour & 0xFF000000u) | (pointColours[index] & 0x00FFFFFFu);
    }
    return SpawnDirection(p);
}

// Turns each pixel with an alpha of at least 128 into a spawn point. The old points go first, so
// an empty path or a failed load leaves none. For type 1 the colours are added in step with the
// points, and Spawn relies on equal indices in both lists.
void ImageEmitter::SetImage(const std::string& path, int32_t type) {
    imagePath = path;
    imageType = type;
    points.clear();
    pointColours.clear();
    if (path.empty()) return;
    TPictureIO temporary;
    if (!LoadPictureFile(temporary, PicturePath(path), 2)) {
        temporary.FreePixels();
        return;
    }
    std::vector<uint8_t> rgba;
    if (CopyRGBA(temporary, rgba)) {
        imageWidth = temporary.pixelWidth;
        imageHeight = temporary.pixelHeight;
        const uint8_t* at = rgba.data();
        for (int32_t y = 0; y < imageHeight; ++y) {
            for (int32_t x = 0; x < imageWidth; ++x, at += 4) {
                if (at[3] < 128) continue;
                points.push_back({float(x), float(y)});
                if (type == 1)
                    pointColours.push_back(uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) |
                                           (uint32_t(at[3]) << 24));
            }
        }
    }
    // The picture was needed just for its pixels; the points no longer refer to it.
    temporary.ReleaseTexture();
    temporary.FreePixels();
}

// Moves one particle by dt seconds. frames is the same time counted in units of kFrameSeconds, so
// velocity, weight and spin are amounts per frame and motion keeps its pace at other update rates.
// The factors over life are read at d, the share of life used up; it can pass 1 on the last step,
// where curves hold their last value.
void Emitter::UpdateParticle(TParticle& p, float dt, float frames) {
    const float oldX = p.x, oldY = p.y;
    p.age += dt;
    const float d = p.age / p.life;
    if (p.angularVelocity != 0.0f) p.direction += angularVelocityOverLife.Evaluate(d) * p.angularVelocity * frames;
    if (p.motionRandomness > 0.0f) {
        p.randomTimer += dt;
        // The random turn is not scaled by time, so the timer limits it to one per kFrameSeconds;
        // otherwise frequent updates would make the path more jittery. It goes up to
        // motionRandomness either way, times the curve.
        if (p.randomTimer >= TParticleSystem::kFrameSeconds) {
            p.randomTimer = 0;
            p.direction += motionRandomnessOverLife.Evaluate(d) * ((2.0f * RandomUnitF() - 1.0f) * p.motionRandomness);
        }
    }
    const float speed = velocityOverLife.Evaluate(d) * p.velocity;
    p.x += std::cos(p.direction) * speed * frames;
    p.y += std::sin(p.direction) * speed * frames;
    if (p.weight != 0.0f) p.y += weightOverLife.Evaluate(d) * p.weight * frames;
    if (p.spin != 0.0f) p.rotation += spinOverLife.Evaluate(d) * p.spin * frames;
    // Runs after velocity and weight have both moved the particle, so it follows the real path of
    // this step, and it replaces whatever spin added above.
    if (directionToRotation) p.rotation = directionToRotationOffset - FastAtan2(p.y - oldY, p.x - oldX);
    p.sizeFactor = sizeOverLife.Evaluate(d);
    p.alpha = visibilityOverLife.Evaluate(d) * p.visibility;
    // An empty curve would evaluate to 0 and turn the particle black, so the colour from spawning
    // is kept then. WriteVertices uses the low three bytes alone.
    if (!colorOverLife.IsEmpty()) p.colour = (p.colour & 0xFF000000u) | colorOverLife.EvaluateColor(d);
}

// Writes the fields shared by all shapes and the closing brace, so the caller must have opened the
// table and ended its own fields with a comma. Shape settings such as radius are written even for
// shapes that do not use them.
void Emitter::SerializeCommon(std::string& text) const {
    text += "center={";
    Append(text, "%f", centerX);
    text += ',';
    Append(text, "%f", centerY);
    text += "},";
    for (const TFloatKey& key : kFloatKeys) {
        text += key.name;
        text += '=';
        Append(text, "%f", this->*key.field);
        text += ',';
    }
    AppendInt(text, "loops=%d,", loops);
    text += directionToRotation ? "directionToRotation=true," : "directionToRotation=false,";
    for (const TRangeKey& key : kRangeKeys) {
        text += key.name;
        text += '=';
        WriteParticleRangeCurve(text, this->*key.field);
        text += ',';
    }
    for (const TCurveKey& key : kCurveKeys) {
        text += key.name;
        text += '=';
        WriteParticleCurve(text, this->*key.field);
        text += ',';
    }
    text += "colorOverLife=";
    WriteParticleColorCurve(text, colorOverLife);
    text += '}';
}

// The plain shape names itself too, so that its text reads back as a table.
void Emitter::Serialize(std::string& text) const {
    AppendShapeHead(text, "basic");
    SerializeCommon(text);
}

void PointEmitter::Serialize(std::string& text) const {
    AppendShapeHead(text, "point");
    SerializeCommon(text);
}

void LineEmitter::Serialize(std::string& text) const {
    AppendShapeHead(text, "line");
    SerializeCommon(text);
}

void CircleEmitter::Serialize(std::string& text) const {
    AppendShapeHead(text, "circle");
    SerializeCommon(text);
}

void SquareEmitter::Serialize(std::string& text) const {
    AppendShapeHead(text, "square");
    SerializeCommon(text);
}

void BoxEmitter::Serialize(std::string& text) const {
    AppendShapeHead(text, "box");
    SerializeCommon(text);
}

void ImageEmitter::Serialize(std::string& text) const {
    text += "{emitterType=\"image\",image=";
    // The prefix is added on writing; imagePath itself holds the path as SetImage received it.
    AppendQuoted(text, "qulpath:" + imagePath);
    text += imageType == 0 ? ",imageType=\"alpha\"," : ",imageType=\"color\",";
    SerializeCommon(text);
}

// The names are those the Serialize methods write as emitterType, so both sides have to change
// together. They are case-sensitive, and an unknown one gives null.
std::unique_ptr<Emitter> MakeEmitter(const std::string& shape) {
    if (shape == "basic") return std::make_unique<Emitter>();
    if (shape == "point") return std::make_unique<PointEmitter>();
    if (shape == "line") return std::make_unique<LineEmitter>();
    if (shape == "circle") return std::make_unique<CircleEmitter>();
    if (shape == "square") return std::make_unique<SquareEmitter>();
    if (shape == "box") return std::make_unique<BoxEmitter>();
    if (shape == "image") return std::make_unique<ImageEmitter>();
    return nullptr;
}

// ---------------------------------------------------------------------------
// The system

TParticleSystem::TParticleSystem() : picture(std::make_unique<TPictureIO>()), lastUpdateTick(int32_t(SDL_GetTicks())) {}

TParticleSystem::~TParticleSystem() { Clear(); }

// Frees the children, images, emitter and particles but keeps settings such as maximum and
// creationRate. The picture is gone afterwards, which is why SetImages creates one when it is
// missing.
void TParticleSystem::Clear() {
    for (auto& child : children)
        if (child) child->Clear();
    children.clear();
    if (picture) {
        picture->ReleaseTexture();
        picture->FreePixels();
        picture.reset();
    }
    emitter.reset();
    atlas.reset();
    atlasSide = 0;
    particles.clear();
    particles.shrink_to_fit();
    frames.clear();
    vertexData.clear();
    vertexData.shrink_to_fit();
    imagePaths.clear();
    liveCount = 0;
}

// Writes the settings without the live particles or the children. imageChoice is either the word
// rnd or the seconds each image is shown, and a system without an emitter leaves that key out.
void TParticleSystem::Serialize(std::string& text) const {
    AppendInt(text, "{warmup=%d,", warmup);
    AppendInt(text, "creationRate=%d,", creationRate);
    AppendInt(text, "maximum=%d,transferMode=", maximum);
    text += additive ? "\"add\"" : "\"blend\"";
    text += ",images={";
    for (const std::string& path : imagePaths) {
        AppendQuoted(text, "qulpath:" + path);
        text += ',';
    }
    text += "},imageChoice=";
    if (randomImage)
        text += "\"rnd\"";
    else
        Append(text, "%g", imageFrameTime);
    if (emitter) {
        text += ",emitter=";
        emitter->Serialize(text);
    }
    text += '}';
}

// Finds the smallest power-of-two side from 128 to 16384 on which all images pack, or 0. Two
// images of 100 by 100 take 101 by 101 each with their margin; 128 has room for one of them, so
// the side becomes 256.
int32_t TParticleSystem::AtlasSide(const std::vector<std::pair<int32_t, int32_t>>& sizes) {
    // Refuse sizes no texture could hold instead of doubling for ever.
    constexpr int32_t kLargestSide = 1 << 14;
    for (int32_t side = 128; side <= kLargestSide; side *= 2) {
        TRectPacker packer(side, side, false);
        bool fits = true;
        for (const auto& [w, h] : sizes) {
            int32_t score = 0, bestX = 0;
            const TRect place = packer.FindPosition(w + 1, h + 1, score, bestX);
            if (place.width == 0 || place.height == 0) {
                fits = false;
                break;
            }
            packer.PlaceRect(place);
        }
        if (fits) return side;
    }
    return 0;
}

// A single image goes through picture and the renderer's shared atlas, while several are packed
// into an atlas of this system. Paths and frames are appended, so Clear must come first to replace
// them. Paths that fail to load are still recorded and saved, so there can be fewer frames than
// paths.
void TParticleSystem::SetImages(const std::vector<std::string>& paths) {
    if (!picture) picture = std::make_unique<TPictureIO>();
    if (paths.size() == 1) {
        imagePaths.push_back(paths[0]);
        picture->keepBorders = true;
        // The width test protects the division below. If loading fails there is no frame, and Draw
        // skips this system.
        if (LoadPictureFile(*picture, PicturePath(paths[0]), 0) && picture->GetWidth() > 0) {
            TParticleFrame frame;
            frame.aspect = float(picture->GetHeight()) / float(picture->GetWidth());
            frames.push_back(frame);
        }
        return;
    }
    struct TLoaded {
        int32_t width, height;
        std::vector<uint8_t> rgba;
    };
    std::vector<TLoaded> loaded;
    for (const std::string& path : paths) {
        imagePaths.push_back(path);
        TPictureIO temporary;
        if (LoadPictureFile(temporary, PicturePath(path), 2)) {
            TLoaded image{temporary.pixelWidth, temporary.pixelHeight, {}};
            if (CopyRGBA(temporary, image.rgba)) loaded.push_back(std::move(image));
        }
        temporary.ReleaseTexture();
        temporary.FreePixels();
    }
    if (loaded.empty()) return;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (const TLoaded& image : loaded) sizes.emplace_back(image.width, image.height);
    const int32_t side = AtlasSide(sizes);
    if (side == 0) return;
    atlasSide = side;
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    TRenderer* renderer = GetRenderer();
    if (device) {
        atlas.reset(device->CreateTexture());
        if (atlas) {
            TTextureOptions options;
            const bool nearest = renderer && renderer->nearestFiltering;
            options.nearestMin = options.nearestMag = nearest;
            options.width = options.height = side;
            atlas->Create(options);
            // Zero bytes make the unused area transparent, including the one-pixel margins, so
            // filtering at an image's edge does not pick up leftover data.
            std::vector<uint8_t> clear(size_t(side) * size_t(side) * 4, 0);
            atlas->UpdateRect(0, 0, side, side, clear.data());
        }
    }
    // Repeats the packing that AtlasSide tried, with the same sizes, margins and order. That is
    // why the places need no check here; changing one of these loops alone would break this.
    TRectPacker packer(side, side, false);
    for (const TLoaded& image : loaded) {
        int32_t score = 0, bestX = 0;
        const TRect place = packer.FindPosition(image.width + 1, image.height + 1, score, bestX);
        packer.PlaceRect(place);
        if (atlas) atlas->UpdateRect(place.x, place.y, image.width, image.height, image.rgba.data());
        TParticleFrame frame;
        frame.u = float(place.x) / float(side);
        frame.v = float(place.y) / float(side);
        // The extent leaves out the margin: an image 64 pixels wide on a side of 256 gets 0.25.
        frame.uExtent = float(image.width) / float(side);
        frame.vExtent = float(image.height) / float(side);
        frame.aspect = float(image.height) / float(image.width);
        frames.push_back(frame);
    }
}

void TParticleSystem::Update() { UpdateAt(int32_t(SDL_GetTicks())); }

// Needs an emitter and leaves the limits to the caller. Growing the list can move all records, so
// it must not be called while they are being iterated.
void TParticleSystem::AppendParticle() {
    particles.emplace_back();
    TParticle& p = particles.back();
    // Set before Spawn, so that an image emitter can replace it with the colour of the chosen
    // pixel.
    p.colour = RandomHueColour();
    emitter->Spawn(p);
    p.x += 0.5f;
    p.y += 0.5f;
    // With 3 frames the largest product is 2.999, which cuts to index 2. Without frames it lies
    // between -0.001 and 0, which cuts to 0. Reused records keep the image chosen here.
    if (randomImage) p.imageIndex = uint64_t(float((float(frames.size()) - 0.001f) * RandomUnitF()));
    ++liveCount;
}

namespace {

// Counts free records as well, since an update still walks over them.
int64_t ParticlesWithChildren(const TParticleSystem& system) {
    int64_t count = int64_t(system.particles.size());
    for (const auto& child : system.children)
        if (child) count += ParticlesWithChildren(*child);
    return count;
}

}  // namespace

// Runs up to steps updates of 16 ms at once and returns how many were done. Each step adds the
// number of records to work, so a system of 1000 costs 1000 a step. The budget is tested before a
// step, so the last one may exceed it.
int32_t TParticleSystem::WarmUp(int32_t steps) {
    const TParticleLimits& limits = ParticleLimits();
    steps = std::min(steps, limits.warmupSteps);
    int64_t work = 0;
    int32_t done = 0;
    while (done < steps && work < limits.warmupWork) {
        const int32_t now = int32_t(SDL_GetTicks());
        // Setting the last tick back makes UpdateAt see 16 ms without waiting. As it ends with now
        // as the last tick, ordinary updates continue without a jump.
        lastUpdateTick = now - 16;
        UpdateAt(now);
        ++done;
        // An empty system still costs its step.
        work += std::max<int64_t>(1, ParticlesWithChildren(*this));
    }
    return done;
}

void TParticleSystem::UpdateAt(int32_t nowTicks) {
    for (auto& child : children) child->UpdateAt(nowTicks);
    // Without a shape nothing can be placed or moved.
    if (!emitter) {
        // Time without an emitter is used up here, so it is not made up for once one is set.
        lastUpdateTick = nowTicks;
        return;
    }
    float dt = float(nowTicks - lastUpdateTick) / 1000.0f;
    // Ticks that run backwards count as no time, and after a long pause the particles advance by
    // kLongestStep at most.
    dt = std::clamp(dt, 0.0f, kLongestStep);
    const float framesNow = dt / kFrameSeconds;
    // Has to precede the spawning below, which reads phase and, for lines, the direction set here.
    emitter->AdvanceClock(dt);
    lastUpdateTick = nowTicks;

    // The fraction left over is carried to the next update. At 0.3 particles per frame and one
    // frame per update, the fourth update reaches 1.2, emits one and keeps 0.2.
    emitter->accumulator += emitter->numberOfEmitted.Evaluate(emitter->phase) * framesNow;
    // Curves may ask for any number; the conversion must stay defined.
    const int32_t count = SaturateToInt32(emitter->accumulator);
    // The whole count is taken off even if the limits allow fewer particles, so refused ones are
    // dropped instead of piling up into a later burst.
    emitter->accumulator -= float(count);

    // At least 1, because the modulo below would otherwise divide by zero for a system without
    // images.
    const size_t frameCount = std::max<size_t>(frames.size(), 1);
    int32_t made = 0;
    for (TParticle& p : particles) {
        const bool isFree = p.IsFree();
        if (isFree || p.IsDead()) {
            // A dead record still counts as live, so taking it up again
            // cannot pass the maximum. Holding it back at the maximum would
            // free it and then append a new record after the pass: the list
            // would grow by a record on every such update.
            if (made < count && (!isFree || liveCount < maximum)) {
                if (isFree) ++liveCount;
                ++made;
                emitter->Spawn(p);
                p.x += 0.5f;
                p.y += 0.5f;
            } else if (!isFree) {
                // Marks the record as free for a later spawn. liveCount drops with it, as it must
                // match the number of records that are not free.
                p.age = -1.0f;
                --liveCount;
            }
            continue;
        }
        emitter->UpdateParticle(p, dt, framesNow);
        // imageTime is the age at the last change of image, and at most one change happens per
        // update, even after a long step.
        if (!randomImage && double(p.age - p.imageTime) > imageFrameTime) {
            p.imageTime = p.age;
            p.imageIndex = (p.imageIndex + 1) % frameCount;
        }
    }
    const int32_t most = std::min(maximum, ParticleLimits().particles);
    // Appending waits until the pass is over, as it may move the list. made includes reused
    // records: with count 10, creationRate 4 and 3 records reused, one is appended. Reuse itself
    // is not bound by creationRate.
    while (made < creationRate && made < count && liveCount < most) {
        AppendParticle();
        ++made;
    }
}

// ---------------------------------------------------------------------------
// Drawing

struct TParticleDrawResources {
    TGraphicsSubSystem* device = nullptr;
    // Batches take these buffers in turn, so a buffer the GPU may still be reading is not
    // overwritten straight away.
    std::vector<std::unique_ptr<TBuffer>> ring;
    int32_t ringIndex = 0;
    std::unique_ptr<TShader> program;
};

// The deletion has to happen here, where the struct is fully defined; the renderer just holds a
// pointer to it.
void FreeParticleDrawResources(TParticleDrawResources* resources) { delete resources; }

namespace {

TParticleDrawResources* DrawResources(TRenderer& renderer) {
    TGraphicsSubSystem* device = renderer.GetDevice();
    if (!device) return nullptr;
    // A reference to the renderer's own pointer, so what is created below stays there and is
    // shared by all systems drawn with it.
    TParticleDrawResources*& resources = renderer.particleResources;
    if (!resources) {
        resources = new TParticleDrawResources();
        resources->device = device;
        for (int32_t i = 0; i < TParticleSystem::kVertexBuffers; ++i)
            resources->ring.emplace_back(device->CreateBuffer(
                false, true, TParticleSystem::kBatchParticles * 4 * TParticleSystem::kVertexBytes));
        resources->program.reset(device->CreateShader());
    }
    // Loading is tried again on later draws while the program is not valid; Draw gives up quietly
    // until then.
    if (resources->program && !resources->program->IsValid()) resources->program->Load("particleHaduken.bin");
    return resources;
}

}  // namespace

// Writes four vertices of nine floats for each visible particle and returns the number of
// particles written, which may be below the size of the list. frames must not be empty, since a
// bad image index falls back to frame 0. Rotation and size factor are passed on as vertex data and
// not applied to the corners.
int32_t TParticleSystem::WriteVertices(float alpha, const TParticleFrame* pictureMap) {
    constexpr size_t kFloatsPerParticle = 4 * kVertexBytes / 4;
    if (vertexData.size() < particles.size() * kFloatsPerParticle)
        vertexData.resize(particles.size() * kFloatsPerParticle);
    float* out = vertexData.data();
    int32_t written = 0;
    const size_t frameCount = frames.size();
    for (const TParticle& p : particles) {
        if (p.IsFree() || p.age > p.life) continue;
        TParticleFrame frame = frames[size_t(p.imageIndex < frameCount ? p.imageIndex : 0)];
        if (pictureMap) {
            // Places the frame inside the picture's area on the page. A frame at u 0.5 with extent
            // 0.5, in an area at 0.25 with extent 0.5, ends up at 0.5 with extent 0.25.
            frame.u = pictureMap->u + frame.u * pictureMap->uExtent;
            frame.v = pictureMap->v + frame.v * pictureMap->vExtent;
            frame.uExtent *= pictureMap->uExtent;
            frame.vExtent *= pictureMap->vExtent;
        }
        // size is the height, and the width follows from aspect, which is height over width: an
        // image of 200 by 100 has aspect 0.5, so size 50 gives a width of 100.
        const float h = p.size, w = frame.aspect != 0.0f ? p.size / frame.aspect : 0.0f;
        const float x0 = p.x - frame.anchorX * w, x1 = p.x + (1.0f - frame.anchorX) * w;
        const float y0 = p.y - frame.anchorY * h, y1 = p.y + (1.0f - frame.anchorY) * h;
        // Alphas outside 0..1 would wrap the colour bytes.
        const int32_t A = std::clamp(SaturateToInt32(double(p.alpha) * 256.0 * alpha), 0, 256);
        // Colours are multiplied by alpha to suit the blend functions in Draw. Full alpha is 256,
        // so the shift by 8 gives 200 back as 200, and 128 halves it to 100.
        const uint32_t r = (uint32_t(A) * (p.colour & 0xFF)) >> 8;
        const uint32_t g = (uint32_t(A) * ((p.colour >> 8) & 0xFF)) >> 8;
        const uint32_t b = (uint32_t(A) * ((p.colour >> 16) & 0xFF)) >> 8;
        const uint32_t colour = std::min<uint32_t>(r, 255) | (std::min<uint32_t>(g, 255) << 8) |
                                (std::min<uint32_t>(b, 255) << 16) | (uint32_t(std::min(A, 255)) << 24);
        float colourFloat;
        // The vertex array holds floats, so the four colour bytes are copied in as raw bits; a
        // conversion would change them.
        std::memcpy(&colourFloat, &colour, 4);
        const float corners[4][4] = {{x0, y0, frame.u, frame.v},
                                     {x1, y0, frame.u + frame.uExtent, frame.v},
                                     {x1, y1, frame.u + frame.uExtent, frame.v + frame.vExtent},
                                     {x0, y1, frame.u, frame.v + frame.vExtent}};
        for (const auto& c : corners) {
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out[3] = c[3];
            out[4] = colourFloat;
            out[5] = p.x;
            out[6] = p.y;
            out[7] = p.rotation;
            out[8] = p.sizeFactor;
            out += 9;
        }
        ++written;
    }
    return written;
}

// Children are drawn first and so lie beneath this system's particles. They are drawn even when it
// has no emitter or frames of its own.
void TParticleSystem::Draw(const TMatrix3& transform, float alpha) {
    for (auto& child : children) child->Draw(transform, alpha);
    if (!emitter || frames.empty()) return;
    TRenderer* renderer = GetRenderer();
    if (!renderer) return;
    TGraphicsSubSystem* device = renderer->GetDevice();
    TParticleDrawResources* resources = DrawResources(*renderer);
    if (!device || !resources || !resources->program || !resources->program->IsValid()) return;

    // One image lies somewhere on an atlas page: its frame is mapped there.
    TTexture* texture = atlas.get();
    TParticleFrame pictureMap;
    bool mapped = false;
    if (!texture && picture) {
        // The picture may have no place on an atlas page yet; Prepare is called to get one before
        // the handle is read.
        if (!picture->GetSpriteHandle()) picture->Prepare();
        const TSpriteHandleRef& handle = picture->GetSpriteHandle();
        if (handle && !handle->parts.empty()) {
            texture = renderer->GetAtlasPage(*handle);
            const TSpritePartHandle& part = *handle->parts.front();
            const auto& pages = renderer->GetTextureAtlas();
            if (texture && part.pageIndex >= 0 && size_t(part.pageIndex) < pages.size()) {
                const TAtlasPage& page = *pages[size_t(part.pageIndex)];
                pictureMap.u = part.pageX / page.width;
                pictureMap.v = part.pageY / page.height;
                pictureMap.uExtent = float(part.srcX1 - part.srcX0) / page.width;
                pictureMap.vExtent = float(part.srcY1 - part.srcY0) / page.height;
                mapped = true;
            }
        }
    }
    if (!texture) return;
    texture->Bind(0);

    TShader* program = resources->program.get();
    program->Use();
    TMatrix4 t4, mvp;
    transform.ToMatrix4(t4);
    t4.Multiply(mvp, renderer->viewProjection);
    program->SetMat4("mvp_mat", mvp);
    program->SetInt("texel", 0);
    program->Apply();

    const int32_t count = WriteVertices(alpha, mapped ? &pictureMap : nullptr);
    const int32_t colourAt = program->GetAttribLocation("color");
    const int32_t positionAt = program->GetAttribLocation("position");
    const int32_t uvAt = program->GetAttribLocation("uv");
    const int32_t centerAt = program->GetAttribLocation("center");
    const int32_t rotationAt = program->GetAttribLocation("rotation");
    const int32_t scaleAt = program->GetAttribLocation("scale");
    // With premultiplied colours, one and one adds the particles to the picture behind, while one
    // and inverse alpha covers it.
    device->SetBlendFunc(kBlendOne, additive ? kBlendOne : kBlendInvSrcAlpha, 0, 0);
    constexpr int32_t stride = kVertexBytes;
    for (int32_t first = 0; first < count; first += kBatchParticles) {
        const int32_t n = std::min(kBatchParticles, count - first);
        // The index moves on for every batch and lives in the renderer, so systems drawn one after
        // another also take different buffers.
        resources->ringIndex = (resources->ringIndex + 1) % kVertexBuffers;
        TBuffer* buffer = resources->ring[size_t(resources->ringIndex)].get();
        if (!buffer) continue;
        // The length is in bytes, but the offset counts floats: 4 vertices of 9 floats make 36 per
        // particle.
        buffer->UploadStream(n * 4 * stride, vertexData.data() + size_t(first) * 36);
        renderer->EnsureQuadIndices(n);
        buffer->Bind();
        // The offsets must match the order in WriteVertices: position at 0, uv at 8, colour at 16,
        // centre at 20, rotation at 28 and scale at 32.
        device->SetVertexAttribute(colourAt, 4, stride, 16, 1);
        device->SetVertexAttribute(positionAt, 2, stride, 0, 4);
        device->SetVertexAttribute(uvAt, 2, stride, 8, 4);
        device->SetVertexAttribute(centerAt, 2, stride, 20, 4);
        device->SetVertexAttribute(rotationAt, 1, stride, 28, 4);
        device->SetVertexAttribute(scaleAt, 1, stride, 32, 4);
        device->DrawIndexedTriangles(0, n * 6);
    }
    // Puts back the ordinary blending, so an additive system does not affect what is drawn next.
    device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
}
