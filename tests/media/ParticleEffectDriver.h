#pragma once

#include <memory>

#include "graphics/Graphics.h"
#include "media/TestDrawable.h"
#include "particles/ParticleManager.h"
#include "particles/kit/EmitterInstance.h"

// Plays one emitter the way the particle-effect sprite does: a tick moves and
// prepares it at the effect's time, a render gives the drawing context the
// effect's settings and hands it to the manager around the emitter's drawing.
class ParticleEffectDriver
{
public:
    ParticleEffectDriver(TZ2::ParticleManager& manager, std::shared_ptr<TZ2::ParticleKit::EmitterInstance> emitter)
        : m_Manager(manager), m_Emitter(std::move(emitter))
    {
    }

    void Tick(int ms)
    {
        const float s = static_cast<float>(ms) / 1000.0f;
        time += s;
        m_Emitter->Move(time, s);
        m_Emitter->Prepare(time, s, x, y, 0.0f, emitNew);
    }

    void Render(const std::shared_ptr<TZ2::Graphics>& g)
    {
        g->SetSettings(settings);
        g->SetShape(TZ2::Rectangle_t<float>(0, 0, 0, 0));
        m_Manager.SetGraphics(g);
        m_Emitter->Render();
        m_Manager.SetGraphics(nullptr);
    }

    TZ2::ParticleKit::EmitterInstance& Emitter() { return *m_Emitter; }

    // The effect's own settings: its place, colour and blend.
    TestDrawable settings;
    // Where the emitter sits in the effect's frame.
    float x = 0.0f;
    float y = 0.0f;
    bool emitNew = true;
    float time = 0.0f;

private:
    TZ2::ParticleManager& m_Manager;
    std::shared_ptr<TZ2::ParticleKit::EmitterInstance> m_Emitter;
};
