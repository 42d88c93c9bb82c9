// The scores file's tables as a damaged or foreign one gives them: the
// "highscoretables" node read by the score manager, whose tables build their
// entries through the game's factory. Every entry it keeps then answers, and
// the tables saved and loaded again come back the same.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/Application.h"
#include "io/HighScoreEntry.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "FuzzSupport.h"

namespace
{
std::string Saved(const TZ2::HighScoreManager& manager)
{
    TZ2::PropertyStore store;
    manager.Save(store.InsertNode("highscoretables", "HighScoreTables").get());
    return store.ToXMLText();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSupport::InstallQuietPlatform();
        TZ2::Random::CreateInstance(1);
        TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
        TZ2::g_App->m_GameId = "quarrix";
        TZ2::g_App->m_ObjectFactory = std::make_shared<TZ2::ObjectFactory>();
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("HighScoreEntry",
                                                      std::make_shared<TZ2::HighScoreEntry::_Factory>());
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("QuarrixScore", QuarrixScoreEntry::Factory());
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TZ2::PropertyStore store;
    if (!store.ParseFromBuffer(text.c_str()))
        return 0;
    TZ2::HighScoreManager manager("quarrix", false, "1.0");
    manager.Load(store.GetNode("highscoretables").get());
    for (const auto& table : manager.GetTables())
    {
        if (!table.second)
            std::abort();
        for (const TZ2::HighScoreTable::EntryPtr& entry : table.second->GetEntries())
        {
            if (!entry || entry->CompareScore(entry->GetScore()) != 0)
                std::abort();
            entry->GetName().Length();
        }
    }
    const std::string saved = Saved(manager);
    TZ2::PropertyStore back;
    if (!back.ParseFromBuffer(saved.c_str()))
        std::abort();
    TZ2::HighScoreManager again("quarrix", false, "1.0");
    again.Load(back.GetNode("highscoretables").get());
    if (Saved(again) != saved)
        std::abort();
    return 0;
}
