// The replies of the online score service: the text as a received reply
// gives it (cut at a zero byte), read as a range of entries and as a rank.
// A range that parses places its entries one after another from the start.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "io/HighScoreEntry.h"
#include "io/OnlineHighscoreInfo.h"
#include "io/OnlineHighscoreRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<TZ2::SharedFactory> factory = std::make_shared<TZ2::HighScoreEntry::_Factory>();
    std::string text = TZ2::OnlineHighscoreTask::ReplyText(reinterpret_cast<const char*>(data), size);

    TZ2::OnlineHighscoreRange::EntryMap entries;
    if (TZ2::OnlineHighscoreRange::ParseReply(text, 5, *factory, entries))
    {
        int place = 5;
        for (const auto& entry : entries)
        {
            if (entry.first != place || !entry.second || entry.second->GetPlace() != place)
                std::abort();
            ++place;
        }
    }
    else if (!entries.empty())
        std::abort();

    int count = -1;
    int rank = -1;
    TZ2::OnlineHighscoreInfo::ParseReply(text, count, rank);
    return 0;
}
