#pragma once

#include <memory>
#include <string>

#include "core/WeakPtr.h"
#include "core/iGuiMethod.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class ParticleLibrary;
namespace ParticleKit
{
class EmitterInstance;
}

// A sprite that plays one emitter of a particle library. Play starts a fresh
// instance of the chosen emitter; each tick advances it by the frame's time
// and Render draws its particles through the library's particle manager (the
// sprite's own image is never drawn). Once particles have existed and none has
// been alive for longer than the linger time, the effect ends: it stops, fires
// its callback (the iGuiMethod base, native only) and, unless told otherwise,
// marks itself obsolete.
//
// With a live relative node the particles are simulated and drawn in that
// node's frame, so particles already emitted stay where they are when the
// effect moves.
class ParticleEffect : public Sprite, public iGuiMethod
{
public:
    // Chooses emitter 0 of a library.
    explicit ParticleEffect(std::shared_ptr<ParticleLibrary> library = nullptr);
    ParticleEffect(std::shared_ptr<ParticleLibrary> library, const std::string& emitter);
    ParticleEffect(std::shared_ptr<ParticleLibrary> library, int emitter);
    ~ParticleEffect() override;

    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // Builds effects without a library, then SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory();

    // The sprite's keys, then "library" with "section" and "default". Never plays.
    void SetProperties(PropertyNode* node) override;
    // The sprite's keys, then "section" and "library", "emitter|default",
    // "removeWhenFinished" and "play|start".
    void Setup(const LuaVar& table) override;
    void Render(Graphics& graphics) override;
    void Tick(int ms) override;

    // A name or index the library lacks changes nothing; a running emitter keeps running.
    void SetEmitter(const std::string& name);
    void SetEmitter(int index);
    const std::string& GetEmitterName() const { return m_EmitterName; }
    // Restarts from time 0 with a new instance; stays stopped without the emitter.
    void Play();
    // Without callback and without removal.
    void Stop();
    // Advances a running emitter in steps of at most 20 ms. Without one only
    // the initial time grows, and the next Play resets it.
    void AddInitialTime(int ms);

    int GetEmitterCount() const;
    bool HasEmitter(int index) const;
    bool HasEmitter(const std::string& name) const;
    bool HasParticles() const;
    int GetParticleCount() const;
    const std::shared_ptr<ParticleLibrary>& GetLibrary() const { return m_Library; }
    const std::shared_ptr<ParticleKit::EmitterInstance>& GetEmitterInstance() const { return m_Emitter; }
    float GetFinishTime() const { return m_FinishTime; }

    static void SetEffectPosition(GameNode* node, float x, float y, bool setX, bool setY);
    // Only when the node is a particle effect.
    static void SetEmitterPosition(GameNode* node, float x, float y, bool setX, bool setY);

    // Read and set directly by game code.
    bool m_Playing = false;
    bool m_EmitNewParticles = true;
    bool m_RemoveWhenFinished = true;
    // Seconds given in advance by AddInitialTime.
    float m_InitialTime = 0.0f;
    // Seconds of effect time since Play.
    float m_ElapsedTime = 0.0f;
    // Seconds the effect lives on after its last particle.
    float m_LingerTime = 0.1f;
    float m_TimeScale = 1.0f;
    // Where the emitter sits in the effect's own frame.
    float m_EmitterPosX = 0.0f;
    float m_EmitterPosY = 0.0f;
    WeakPtr<GameNode> m_RelativeNode;

private:
    // Moves and prepares the running emitter by s seconds.
    void UpdateEmitter(float s);
    // The library of that name in section, or none with a diagnostic.
    void FindLibrary(const std::string& name, const std::string& section);
    void InitializeEffectLua();

    std::shared_ptr<ParticleKit::EmitterInstance> m_Emitter;
    std::shared_ptr<ParticleLibrary> m_Library;
    std::string m_EmitterName;
    // The last emitter time with particles; -1 while none has existed.
    float m_FinishTime = -1.0f;
};
} // namespace TZ2
