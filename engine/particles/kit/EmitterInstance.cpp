/*
 * Runs one emitter: Move ages and advances the living particles, Prepare adds those born since the
 * last call, and Render draws them layer by layer as quads. Within a step Move belongs before
 * Prepare, because new particles are already placed for the current time and a later Move would
 * advance them again. Render uses the time the last of these calls stored. The vertex buffer,
 * index buffer and scratch memory come from a context shared with the library, so instances on one
 * context have to draw one after another.
 */
#include "particles/kit/EmitterInstance.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "particles/kit/LibraryContext.h"
#include "particles/kit/ParticleFileParser.h"

namespace TZ2
{
namespace ParticleKit
{
namespace
{
const float DEGREES = 3.14159265358979f / 180.0f;
const float TWO_PI = 6.28318530717959f;
} // namespace

// The emitter must not be null, as its layer count sizes the particle lists. List i belongs to
// layer i throughout.
EmitterInstance::EmitterInstance(std::shared_ptr<LibraryContext> context, std::shared_ptr<const FileContent> content,
                                 std::shared_ptr<TextureSet> textures, const Emitter* emitter, uint64_t seed)
    : m_Context(std::move(context)), m_Content(std::move(content)), m_Textures(std::move(textures)), m_Emitter(emitter),
      m_Random(seed), m_Particles(static_cast<size_t>(emitter->GetNumLayers()))
{
}

bool EmitterInstance::HasParticles() const
{
    for (const auto& particles : m_Particles)
    {
        if (!particles.empty())
            return true;
    }
    return false;
}

int EmitterInstance::GetNumParticles() const
{
    size_t count = 0;
    for (const auto& particles : m_Particles)
        count += particles.size();
    return static_cast<int>(count);
}

void EmitterInstance::Move(float t, float dt)
{
    if (!std::isfinite(t) || !std::isfinite(dt))
        return;
    // A negative step counts as zero: nothing moves, but particles whose life is over at t are
    // still removed.
    dt = std::max(dt, 0.0f);
    m_Time = t;
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        std::vector<Particle>& particles = m_Particles[i];
        if (particles.empty())
            continue;
        const Layer& layer = m_Emitter->GetLayer(static_cast<int>(i));
        // Exponential decay makes the drag independent of the step length: drag 2 over 0.5 s keeps
        // about 0.37 of the speed, the same as two steps of 0.25 s.
        const float drag = layer.m_Drag > 0.0f ? std::exp(-layer.m_Drag * dt) : 1.0f;
        const float gx = layer.m_GravityX * dt;
        const float gy = layer.m_GravityY * dt;
        // Survivors are packed towards the front of the same vector. kept is at most p, so no
        // unread particle is overwritten, and the drawing order stays the same.
        size_t kept = 0;
        for (size_t p = 0; p < particles.size(); ++p)
        {
            Particle particle = particles[p];
            if (t - particle.birth >= particle.life)
                continue;
            particle.vx = (particle.vx + gx) * drag;
            particle.vy = (particle.vy + gy) * drag;
            particle.x += particle.vx * dt;
            particle.y += particle.vy * dt;
            particles[kept++] = particle;
        }
        particles.resize(kept);
    }
}

void EmitterInstance::Prepare(float t, float /*dt*/, float x, float y, float z, bool emitNew)
{
    if (!std::isfinite(t) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    const float to3[3] = {x, y, z};
    float from3[3] = {x, y, z};
    // The first call has no earlier position, so its births all appear at the current one instead
    // of along a line to it.
    if (m_Placed)
        std::copy(m_Position, m_Position + 3, from3);

    // Time that stands still or runs backwards emits nothing and leaves the mark alone, so a
    // stretch already covered is not emitted twice.
    if (t > m_EmittedUntil)
    {
        if (emitNew)
        {
            for (size_t i = 0; i < m_Particles.size(); ++i)
                Emit(static_cast<int>(i), m_EmittedUntil, t, from3, to3);
        }
        // Moved on even while emission is off; otherwise switching it on again would release the
        // births of the whole pause at once.
        m_EmittedUntil = t;
    }
    m_Time = t;
    std::copy(to3, to3 + 3, m_Position);
    m_Placed = true;
}

// Collects the birth times that fall in the stretch from the last emission up to t, t itself
// excluded, then spawns them at the places the emitter passed on the way. Requires t to be later
// than from, which Prepare ensures, since the stretch is a divisor below.
void EmitterInstance::Emit(int layerIndex, double from, float t, const float from3[3], const float to3[3])
{
    const Layer& layer = m_Emitter->GetLayer(layerIndex);
    std::vector<Particle>& particles = m_Particles[static_cast<size_t>(layerIndex)];
    const double to = t;
    const size_t max = static_cast<size_t>(layer.m_MaxParticles);
    if (particles.size() >= max)
        return;

    // Births the layer schedules in [low, to). Those before to - life max would be dead by
    // now, and of more than max births only the latest can matter: that bounds the work
    // however long the stretch is.
    const double low = std::max(from, to - static_cast<double>(layer.m_LifeMax));
    const double cap = static_cast<double>(max);
    m_Births.clear();
    if (layer.m_Rate > 0.0)
    {
        // The k-th birth of the rate is at k / rate, counted from time 0.
        const double end = layer.m_Loop ? to : std::min(to, layer.m_Duration);
        if (end > low)
        {
            // Rounding both ends up gives the half-open range. At rate 10 over [0.25, 0.5), first
            // is 3 and last is 5, so births fall at 0.3 and 0.4; the one at 0.5 belongs to the
            // next call.
            const double last = std::ceil(end * layer.m_Rate);
            const double first = std::max(std::ceil(low * layer.m_Rate), last - cap);
            const double count = std::clamp(last - first, 0.0, cap);
            for (int n = 0; n < static_cast<int>(count); ++n)
                m_Births.push_back((first + n) / layer.m_Rate);
        }
    }
    if (layer.m_Burst > 0)
    {
        // A burst at time 0 and, when looping, at the start of every later cycle.
        if (!layer.m_Loop)
        {
            if (low <= 0.0 && to > 0.0)
                m_Births.insert(m_Births.end(), static_cast<size_t>(layer.m_Burst), 0.0);
        }
        else
        {
            // Enough cycles to fill the layer: a limit of 100 with bursts of 30 needs 4, and the
            // surplus 20 are trimmed below.
            const double cycles = std::ceil(cap / layer.m_Burst);
            const double last = std::ceil(to / layer.m_Duration);
            // With cycles of 2 s and the stretch [3, 7), first is 2 and last is 4, giving bursts
            // at 4 and 6.
            const double first = std::max(std::ceil(low / layer.m_Duration), last - cycles);
            const double count = std::clamp(last - first, 0.0, cycles);
            for (int n = 0; n < static_cast<int>(count); ++n)
                m_Births.insert(m_Births.end(), static_cast<size_t>(layer.m_Burst), (first + n) * layer.m_Duration);
        }
    }
    if (m_Births.empty())
        return;
    // Merges rate and burst births in time order, so that trimming the front drops the oldest.
    std::sort(m_Births.begin(), m_Births.end());
    if (m_Births.size() > max)
        m_Births.erase(m_Births.begin(), m_Births.end() - static_cast<std::ptrdiff_t>(max));

    const double span = to - from;
    for (double birth : m_Births)
    {
        // Tested for every birth because Spawn may add nothing. With 8 of 10 places taken and 5
        // long-lived births, the first two get in.
        if (particles.size() >= max)
            break;
        // The birth's share of the stretch places it on the emitter's path: born at 1.25 between 1
        // and 2 while x goes from 0 to 100, it starts at 25.
        const float f = static_cast<float>(std::clamp((birth - from) / span, 0.0, 1.0));
        const float position[3] = {from3[0] + (to3[0] - from3[0]) * f, from3[1] + (to3[1] - from3[1]) * f,
                                   from3[2] + (to3[2] - from3[2]) * f};
        Spawn(layer, particles, birth, t, position);
    }
}

// Draws the particle's random values, then brings it forward from its birth to t. The draws come
// before the test for an already ended life, so a particle that is dropped still uses up its share
// of the sequence. Reordering them changes what a given seed produces.
void EmitterInstance::Spawn(const Layer& layer, std::vector<Particle>& particles, double birth, float t,
                            const float position[3])
{
    // Every particle takes the same draws in the same order, so a seed fixes them all.
    KitRandom& random = m_Random;
    float ox = 0.0f, oy = 0.0f;
    switch (layer.m_Shape)
    {
    case SPAWN_POINT:
        break;
    case SPAWN_LINE:
        ox = (random.NextFloat() - 0.5f) * layer.m_Width;
        break;
    case SPAWN_RECTANGLE:
        ox = (random.NextFloat() - 0.5f) * layer.m_Width;
        oy = (random.NextFloat() - 0.5f) * layer.m_Height;
        break;
    case SPAWN_CIRCLE:
    case SPAWN_RING:
    {
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area. A ring takes no draw for its
        // radius.
        float r = layer.m_Shape == SPAWN_RING ? layer.m_Radius : layer.m_Radius * std::sqrt(random.NextFloat());
        float a = random.NextFloat() * TWO_PI;
        ox = r * std::cos(a);
        oy = r * std::sin(a);
        break;
    }
    }
    if (layer.m_ShapeAngle != 0.0f && (layer.m_Shape == SPAWN_LINE || layer.m_Shape == SPAWN_RECTANGLE))
    {
        const float c = std::cos(layer.m_ShapeAngle * DEGREES), s = std::sin(layer.m_ShapeAngle * DEGREES);
        // Kept apart from ox because the next line still needs the unturned value.
        const float rx = c * ox - s * oy;
        oy = s * ox + c * oy;
        ox = rx;
    }

    // The spread is the full width of the fan: direction 90 with spread 30 and a draw of 0 gives
    // 75 degrees, a draw of 0.5 gives 90.
    const float direction = (layer.m_Direction + layer.m_Spread * (random.NextFloat() - 0.5f)) * DEGREES;
    const float speed = layer.m_Speed + layer.m_SpeedVariation * random.NextSigned();
    const float life = layer.m_LifeMin + (layer.m_LifeMax - layer.m_LifeMin) * random.NextFloat();
    // One factor for both sizes, so the particle keeps the layer's ratio of start to end size.
    const float scale = 1.0f + layer.m_SizeVariation * random.NextSigned();
    const float angle = (layer.m_Angle + layer.m_AngleVariation * random.NextSigned()) * DEGREES;
    const float spin = (layer.m_Spin + layer.m_SpinVariation * random.NextSigned()) * DEGREES;

    Particle p;
    p.birth = static_cast<float>(birth);
    const float age = std::max(0.0f, t - p.birth);
    if (age >= life)
        return;
    p.life = life;
    p.vx = speed * std::cos(direction);
    p.vy = speed * std::sin(direction);
    if (age > 0.0f)
    {
        // Catch up with the time between birth and now in one step.
        const float drag = layer.m_Drag > 0.0f ? std::exp(-layer.m_Drag * age) : 1.0f;
        // The same formula as in Move, with the age as the step. From rest, gravity 100 and age
        // 0.1 without drag give a speed of 10 and a shift of 1.
        p.vx = (p.vx + layer.m_GravityX * age) * drag;
        p.vy = (p.vy + layer.m_GravityY * age) * drag;
    }
    p.x = position[0] + ox + p.vx * age;
    p.y = position[1] + oy + p.vy * age;
    p.z = position[2];
    p.sizeStart = layer.m_SizeStart * scale;
    p.sizeEnd = layer.m_SizeEnd * scale;
    p.angle = angle;
    p.spin = spin;
    particles.push_back(p);
}

void EmitterInstance::Render()
{
    LibraryContext& context = *m_Context;
    if (!context.m_Device || !context.m_Vertices || !context.m_Indices || !HasParticles())
        return;
    static const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context.m_Device->SetWorldMatrix(IDENTITY);
    for (size_t i = 0; i < m_Particles.size(); ++i)
        RenderLayer(static_cast<int>(i));
}

// Sets the blend state and texture of one layer, then builds its quads on the CPU and hands them
// over in batches. A layer without a texture index passes a null texture.
void EmitterInstance::RenderLayer(int layerIndex)
{
    const std::vector<Particle>& particles = m_Particles[static_cast<size_t>(layerIndex)];
    if (particles.empty())
        return;
    const Layer& layer = m_Emitter->GetLayer(layerIndex);
    LibraryContext& context = *m_Context;
    iDevice& device = *context.m_Device;

    iTexture* texture = nullptr;
    if (layer.m_Texture >= 0)
    {
        const auto& textures = m_Textures->m_Textures;
        if (static_cast<size_t>(layer.m_Texture) >= textures.size() || !textures[static_cast<size_t>(layer.m_Texture)])
            return; // textures not created, or destroyed: squares would show in their place
        texture = textures[static_cast<size_t>(layer.m_Texture)].get();
    }
    // Factors one and zero simply replace the destination, so alpha blending is switched off for
    // them.
    const bool copy = layer.m_BlendSource == BLEND_ONE && layer.m_BlendDestination == BLEND_ZERO;
    device.SetRenderState(RENDERSTATE_ALPHABLEND, copy ? 0 : 1);
    device.SetBlendFunc(layer.m_BlendSource, layer.m_BlendDestination);
    device.SetTexture(0, texture);

    // A copy, because the layer belongs to the emitter description and must keep its R, G, B, A
    // order when red and blue are swapped for the device.
    auto colors = layer.m_Colors;
    if (!context.m_DeviceIsRGBA)
    {
        for (auto& c : colors)
            std::swap(c[0], c[2]);
    }
    const bool turned = layer.IsTurned();
    Vertex* vertices = context.m_Scratch.data();

    // The scratch memory and the buffers are filled from the start again for each batch, so it
    // must have room for MAX_QUADS_PER_CALL quads.
    for (size_t start = 0; start < particles.size(); start += MAX_QUADS_PER_CALL)
    {
        const size_t count = std::min(particles.size() - start, static_cast<size_t>(MAX_QUADS_PER_CALL));
        for (size_t q = 0; q < count; ++q)
        {
            const Particle& p = particles[start + q];
            const float age = m_Time - p.birth;
            const float f = std::clamp(age / p.life, 0.0f, 1.0f);
            // Size runs linearly over life: from 16 to 32 at a quarter of the life it is 20, so
            // half is 10.
            const float half = 0.5f * (p.sizeStart + (p.sizeEnd - p.sizeStart) * f);
            // (ax, ay) and (bx, by): the particle's half x and y axes after turning.
            float ax = half, ay = 0.0f, bx = 0.0f, by = half;
            if (turned)
            {
                // With y pointing down a positive angle turns clockwise: at 90 degrees the x axis
                // (half, 0) becomes (0, half), which points down.
                const float angle = p.angle + p.spin * age;
                const float c = std::cos(angle), s = std::sin(angle);
                ax = c * half;
                ay = s * half;
                bx = -s * half;
                by = c * half;
            }
            // Rounds to the nearest colour step: f 0.5 gives 128, and f 1 gives 255.5, cut to 255,
            // the last entry.
            const auto& color = colors[static_cast<size_t>(f * (Layer::COLOR_STEPS - 1) + 0.5f)];
            Vertex* v = vertices + q * VERTICES_PER_QUAD;
            // Each row holds the signs along the two half axes, then u and v. The order is top
            // left, top right, bottom right, bottom left, clockwise on screen as the assertion
            // below expects.
            const float corners[4][4] = {
                {-1.0f, -1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 0.0f, 1.0f}};
            for (int k = 0; k < VERTICES_PER_QUAD; ++k)
            {
                v[k].x = p.x + corners[k][0] * ax + corners[k][1] * bx;
                v[k].y = p.y + corners[k][0] * ay + corners[k][1] * by;
                v[k].z = p.z;
                v[k].w = 1.0f;
                std::memcpy(v[k].color, color.data(), 4);
                v[k].u = corners[k][2];
                v[k].v = corners[k][3];
            }
            assert(IsClockwiseQuad(v));
        }
        const int bytes = static_cast<int>(count * VERTICES_PER_QUAD * sizeof(Vertex));
        // Every batch overwrites the same buffer from offset 0, so the device has to be done with
        // the vertices when RenderQuads2 returns.
        context.m_Vertices->CopyBufferSubData(vertices, 0, bytes);
        device.RenderQuads2(context.m_Vertices.get(), context.m_Indices.get(), 0, static_cast<int>(count));
    }
}
} // namespace ParticleKit
} // namespace TZ2
