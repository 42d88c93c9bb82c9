#pragma once

#include <memory>
#include <vector>

#include "message/Message.h"
#include "message/MessageSender.h"
#include "message/iMessageListener.h"

// Remembers every message it receives, with the bool payload where there is one.
class RecordingListener : public TZ2::iMessageListener
{
public:
    struct Received
    {
        int id;
        bool hasValue;
        bool value;
    };

    void ProcessMessage(const TZ2::Message& message) override
    {
        auto data = message.GetDataAs<TZ2::TemplateMessageData<bool>>();
        m_Received.push_back({message.GetId(), data != nullptr, data ? data->GetValue() : false});
    }

    int Count(int id) const
    {
        int n = 0;
        for (const Received& r : m_Received)
            n += r.id == id ? 1 : 0;
        return n;
    }

    std::vector<Received> m_Received;
};

// A bus with one recording listener on it.
struct RecordingBus
{
    RecordingBus() : bus(std::make_shared<TZ2::MessageSender>()), listener(std::make_shared<RecordingListener>())
    {
        bus->AddMessageListener(listener);
    }

    std::shared_ptr<TZ2::MessageSender> bus;
    std::shared_ptr<RecordingListener> listener;
};
