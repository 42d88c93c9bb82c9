#pragma once

#include "core/iGuiMethod.h"
#include "modifier/Modifier.h"

namespace TZ2
{
// Calls a GUI callback with its target (null once the target has gone) and
// itself as the sender, once, and passes all of its time on.
class ModifierGuiEvent : public Modifier, public iGuiMethod
{
public:
    ModifierGuiEvent(BaseObject* target, iGuiMethod::Function callback);
    ~ModifierGuiEvent() override;

    int Tick(int ms) override;
    void EndModifier() override;
    // The step is cancelled when its sender goes away.
    void OnRemoveObject(BaseObject* object) override;

    BaseObject* GetSender() const { return m_Sender; }

private:
    BaseObject* m_Sender;
};
} // namespace TZ2
