/*
 * Runs one emitter of a particle library on the sprite's own clock and draws its particles. Setup
 * and SetProperties pick the library first and then an emitter name, because SetEmitter checks the
 * name against the library. Play turns that name into an emitter instance, which Tick and
 * AddInitialTime advance through UpdateEmitter. The emitter's time is the sum of initial and
 * elapsed time, and m_FinishTime is measured on the same clock, which lets Tick decide when the
 * effect is over. Render lends the graphics context to the library's manager just for the draw.
 */
#include "sprite/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "graphics/Graphics.h"
#include "io/PropertyNode.h"
#include "math/Matrix3x3.h"
#include "particles/ParticleLibrary.h"
#include "particles/ParticleManager.h"
#include "particles/kit/EmitterInstance.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// AddInitialTime advances the emitter in steps no longer than this.
const int INITIAL_TIME_STEP_MS = 20;

void ReportNoLibrary(const std::string& text) { Platform::OutputDebugString(text + "\n", "ParticleEffect"); }

// Treats the point as a column vector, with m02 and m12 as the translation. An identity matrix
// with m02 set to 10 maps (3, 4) to (13, 4).
Point_t<float> Map(const Matrix3x3& m, float x, float y)
{
    return Point_t<float>(m.m00 * x + m.m01 * y + m.m02, m.m10 * x + m.m11 * y + m.m12);
}
} // namespace

std::shared_ptr<Factory> ParticleEffect::Factory()
{
    return std::make_shared<NodeFactory<ParticleEffect>>();
}

// A null library gives no diagnostic here, as this is also the default constructor and a library
// can still be set afterwards.
ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library) : m_Library(std::move(library))
{
    if (m_Library)
        SetEmitter(0);
    InitializeEffectLua();
}

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library, const std::string& emitter)
    : m_Library(std::move(library))
{
    // Tests the member, not the parameter, which is empty after the move.
    if (m_Library)
        SetEmitter(emitter);
    else
        ReportNoLibrary("No particle library for emitter \"" + emitter + "\"");
    InitializeEffectLua();
}

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library, int emitter) : m_Library(std::move(library))
{
    if (m_Library)
        SetEmitter(emitter);
    else
        ReportNoLibrary("No particle library for emitter " + std::to_string(emitter));
    InitializeEffectLua();
}

ParticleEffect::~ParticleEffect() = default;

// The result replaces the earlier library even when the lookup fails, so afterwards m_Library is
// either the requested one or null.
void ParticleEffect::FindLibrary(const std::string& name, const std::string& section)
{
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    m_Library = resources ? resources->GetParticleLibrary(name, section) : std::shared_ptr<ParticleLibrary>();
    if (!m_Library)
        ReportNoLibrary("Particle library \"" + name + "\" not found in section \"" + section + "\"");
}

void ParticleEffect::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Sprite::SetProperties(node);
    if (node->HasProperty(PROP_LIBRARY))
    {
        const std::string name = node->GetPropString(PROP_LIBRARY);
        if (node->HasProperty(PROP_SECTION))
        {
            FindLibrary(name, node->GetPropString(PROP_SECTION));
        }
        else
        {
            m_Library.reset();
            ReportNoLibrary("Particle library \"" + name + "\" given without a section");
        }
    }
    // Has to follow the library lookup. If that left no library, both calls change nothing and the
    // earlier emitter name stays.
    if (node->HasProperty(PROP_DEFAULT))
        SetEmitter(node->GetPropString(PROP_DEFAULT));
    else
        SetEmitter(0);
}

void ParticleEffect::Setup(const LuaVar& table)
{
    Sprite::Setup(table);
    std::string name;
    if (table.QueryKey(PROP_LIBRARY, name))
    {
        // A missing section does not prevent the lookup here, whereas SetProperties drops the
        // library in that case.
        std::string section;
        table.QueryKey(PROP_SECTION, section);
        FindLibrary(name, section);
    }
    const LuaVar emitter = table.QueryVar(PROP_LUA_EMITTER);
    if (emitter.IsString())
        SetEmitter(static_cast<std::string>(emitter));
    else if (emitter.IsNumber())
        SetEmitter(static_cast<int>(static_cast<double>(emitter)));
    else
        SetEmitter(0);
    table.QueryKey(PROP_LUA_REMOVE_WHEN_FINISHED, m_RemoveWhenFinished);
    // Starting comes last, since Play reads the library and the emitter name chosen above.
    bool play = false;
    if (table.QueryKey(PROP_LUA_PLAY, play) && play)
        Play();
}

// Only the name is stored; the next Play creates the instance from it.
void ParticleEffect::SetEmitter(const std::string& name)
{
    if (m_Library && m_Library->HasEmitter(name))
        m_EmitterName = name;
}

// The index is resolved to a name right away. If the library is replaced later, Play looks for
// that name, not for the same index.
void ParticleEffect::SetEmitter(int index)
{
    if (m_Library && index >= 0 && index < m_Library->GetNumEmitters())
        m_EmitterName = m_Library->GetEmitterName(index);
}

// Stop runs first, so a failed start also ends the previous run and leaves all times reset. The
// name is checked again because the library may have changed since it was chosen.
void ParticleEffect::Play()
{
    Stop();
    if (!m_Library || !m_Library->HasEmitter(m_EmitterName))
        return;
    m_Emitter = m_Library->CreateEmitter(m_EmitterName);
    // Stays false when the library returns no instance.
    m_Playing = static_cast<bool>(m_Emitter);
}

void ParticleEffect::Stop()
{
    m_InitialTime = 0.0f;
    m_ElapsedTime = 0.0f;
    // A negative value means that no particle has been seen yet; Tick relies on it to keep a fresh
    // effect from ending.
    m_FinishTime = -1.0f;
    m_Playing = false;
    m_Emitter.reset();
}

void ParticleEffect::AddInitialTime(int ms)
{
    if (!m_Emitter)
    {
        m_InitialTime += static_cast<float>(ms) / 1000.0f;
        return;
    }
    // A call with 50 ms runs steps of 20, 20 and 10 ms. The time scale is not applied, and zero or
    // negative values run no step.
    for (int remaining = ms; remaining > 0 && m_Emitter; remaining -= INITIAL_TIME_STEP_MS)
    {
        const float s = static_cast<float>(std::min(remaining, INITIAL_TIME_STEP_MS)) / 1000.0f;
        // The clock moves before the update, because UpdateEmitter expects a time that already
        // includes the step.
        m_InitialTime += s;
        UpdateEmitter(s);
    }
}

int ParticleEffect::GetEmitterCount() const { return m_Library ? m_Library->GetNumEmitters() : 0; }

bool ParticleEffect::HasEmitter(int index) const { return m_Library && m_Library->HasEmitter(index); }

bool ParticleEffect::HasEmitter(const std::string& name) const { return m_Library && m_Library->HasEmitter(name); }

bool ParticleEffect::HasParticles() const { return m_Emitter && m_Emitter->HasParticles(); }

int ParticleEffect::GetParticleCount() const { return m_Emitter ? m_Emitter->GetNumParticles() : 0; }

void ParticleEffect::SetEffectPosition(GameNode* node, float x, float y, bool setX, bool setY)
{
    if (!node)
        return;
    if (setX)
        node->SetX(x);
    if (setY)
        node->SetY(y);
}

void ParticleEffect::SetEmitterPosition(GameNode* node, float x, float y, bool setX, bool setY)
{
    // The cast also gives null for a null node, so one test covers both cases.
    ParticleEffect* effect = dynamic_cast<ParticleEffect*>(node);
    if (!effect)
        return;
    if (setX)
        effect->m_EmitterPosX = x;
    if (setY)
        effect->m_EmitterPosY = y;
}

// Needs a running emitter, which both callers check, and a clock already advanced by s. Without a
// live relative node the emitter position stays in the effect's own frame.
void ParticleEffect::UpdateEmitter(float s)
{
    Point_t<float> position(m_EmitterPosX, m_EmitterPosY);
    if (SmartPtr<GameNode> relative = m_RelativeNode.lock())
    {
        // From the effect's frame up to the common ancestor, then down into the relative node's.
        GameNode* common = GameTree::GetCommonParent(this, relative.get());
        Matrix3x3 toCommon;
        BuildToGlobalTransformation(toCommon, common, true);
        Matrix3x3 toRelative;
        relative->BuildToLocalTransformation(toRelative, common, true);
        // The right factor applies first: effect to common ancestor, then ancestor to relative
        // node. Swapping them would give a wrong position.
        position = Map(toRelative * toCommon, position.x, position.y);
    }
    const float t = m_InitialTime + m_ElapsedTime;
    m_Emitter->Move(t, s);
    m_Emitter->Prepare(t, s, position.x, position.y, 0.0f, m_EmitNewParticles);
    // Renewed on every step that still has particles, so it ends up holding the last time one was
    // alive.
    if (m_Emitter->HasParticles())
        m_FinishTime = t;
}

void ParticleEffect::Tick(int ms)
{
    if (!m_Emitter)
        return;
    const float s = static_cast<float>(ms) * m_TimeScale / 1000.0f;
    m_ElapsedTime += s;
    UpdateEmitter(s);
    // An emitter that has not produced a particle yet is never ended here, however long it takes.
    if (m_Emitter->HasParticles() || m_FinishTime < 0.0f)
        return;
    // Both sides in effect time: the finish time counts the initial time too.
    const float quiet = m_InitialTime + m_ElapsedTime - m_FinishTime;
    // Compares whole milliseconds. The limit is multiplied by the time scale because the quiet
    // time is already scaled: a linger time of 0.1 s gives a limit of 100 at scale 1 and 200 at
    // scale 2, both 100 ms of unscaled time. The effect ends only once the limit is exceeded.
    if (std::trunc(quiet * 1000.0f) <= std::trunc(1000.0f * m_LingerTime) * m_TimeScale)
        return;
    // Stopping before the callback lets the callback call Play without having its new run cleared.
    // The removal flag is read after the callback, so a change made there still counts.
    Stop();
    TryExecuteMethod(this);
    if (m_RemoveWhenFinished)
        SetObsolete(true);
}

void ParticleEffect::Render(Graphics& graphics)
{
    ParticleManager* manager = m_Library ? m_Library->GetManager() : nullptr;
    if (!m_Emitter || !manager)
        return;
    // The manager holds the context by a shared pointer.
    std::shared_ptr<Graphics> context = std::dynamic_pointer_cast<Graphics>(graphics.weak_from_this().lock());
    // A context that no shared pointer owns locks to null, and nothing is drawn.
    if (!context)
        return;

    // The strong reference is held to the end of the method, so the push and the pop below see the
    // same answer.
    const SmartPtr<GameNode> relative = m_RelativeNode.lock();
    if (relative)
    {
        // The particles live in the relative node's frame: from there up to the
        // common ancestor and down to the effect's parent, whose frame the
        // context draws in. Only the effect's translation remains of its own
        // settings below, so it is taken off here.
        GameNode* common = GameTree::GetCommonParent(this, relative.get());
        Matrix3x3 toCommon;
        relative->BuildToGlobalTransformation(toCommon, common, true);
        Matrix3x3 toParent;
        BuildToLocalTransformation(toParent, common, false);
        Matrix3x3 m = toParent * toCommon;
        m.MultiplyByTranslationMatrix(-GetDestX(), -GetDestY());
        graphics.PushTransformation(m);
        graphics.SetSettings(*this);
        graphics.SetShape(m_Shape);
        // These resets must follow SetSettings, which would otherwise bring the effect's own
        // rotation, scale and skew back on top of the pushed matrix.
        graphics.SetRotation(0.0f);
        graphics.SetScale(1.0f);
        graphics.SetSkewX(0.0f);
        graphics.SetSkewY(0.0f);
    }
    else
    {
        graphics.SetSettings(*this);
        graphics.SetShape(m_Shape);
    }
    manager->SetGraphics(context);
    m_Emitter->Render();
    // Takes the context back after the draw, so the manager does not go on sharing ownership of
    // it.
    manager->SetGraphics(nullptr);
    if (relative)
        graphics.PopTransformation();
}
} // namespace TZ2
