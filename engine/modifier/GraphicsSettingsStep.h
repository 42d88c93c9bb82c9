#pragma once

#include "core/BaseObject.h"
#include "core/SmartPtr.h"
#include "node/GameNode.h"
#include "graphics/GraphicsSettings.h"

namespace TZ2
{
// A step that writes the drawing settings of a node. Only settings that
// belong to a game node (a sprite) bind: that node becomes the client, held
// weakly, and the settings are written only while it lives.
template <class Base>
class GraphicsSettingsStep : public Base
{
public:
    using Base::Base;

    // Settings of no node, or none, leave the step unbound.
    void SetSettings(GraphicsSettings* settings)
    {
        GameNode* owner = dynamic_cast<GameNode*>(settings);
        if (!owner)
        {
            this->SetClientNULL();
            return;
        }
        m_Settings = settings;
        // No count is taken: a sprite not yet owned by anyone may bind itself
        // without being released by the binding.
        this->m_Client.reset(owner);
        this->m_ClientObject = owner;
    }

    void SetClient(SmartPtr<GameNode> client) override { SetSettings(dynamic_cast<GraphicsSettings*>(client.get())); }

    void SetClientNULL() override
    {
        Base::SetClientNULL();
        m_Settings = nullptr;
    }

    void OnRemoveObject(BaseObject* object) override
    {
        if (!this->IsObsolete() && m_Settings && object && object == this->m_ClientObject)
        {
            m_Settings = nullptr;
            if (m_ObsoleteWithSettings)
                this->SetObsolete(true);
        }
        // Drops the client, which owns the settings, and cancels the step.
        Base::OnRemoveObject(object);
    }

    // The bound settings while their node lives, else null.
    GraphicsSettings* GetSettings() const { return m_Settings && !this->m_Client.expired() ? m_Settings : nullptr; }

protected:
    GraphicsSettings* m_Settings = nullptr;
    // Whether losing the settings also ends the step's part in its chain.
    bool m_ObsoleteWithSettings = false;
};
} // namespace TZ2
