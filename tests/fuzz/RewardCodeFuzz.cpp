// The reward codes as the game's data gives them: a store whose "properties"
// node holds the accepted words, read into the string table as the data
// manager reads it. Each word is then accepted as its own code (or as the
// first code of the same word), an ASCII word in any letter case; an empty
// word accepts nothing, and a text the dialog takes for a code is a word.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/DialogRedeemCodes.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "FuzzSupport.h"

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSupport::InstallQuietPlatform();
        TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
        TZ2::g_App->m_ObjectFactory = std::make_shared<TZ2::ObjectFactory>();
        return true;
    }();
    (void)ready;
    // A new string table each time, filled as the start-up fills it.
    TZ2::g_App->m_BasicProperties = std::make_shared<TZ2::BasicProperties>();
    for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
        TZ2::g_App->m_ObjectFactory->SetFactory(type, TZ2::g_App->m_BasicProperties);
    const std::string text(reinterpret_cast<const char*>(data), size);
    TZ2::PropertyStore store;
    if (!store.ParseFromBuffer(text.c_str()))
        return 0;
    if (std::shared_ptr<TZ2::PropertyNode> properties = store.GetNode("properties"))
        properties->Parse(*TZ2::g_App->m_ObjectFactory);

    TZ2::BasicProperties& strings = *TZ2::g_App->m_BasicProperties;
    std::string words[2];
    for (int i = 0; i < 2; ++i)
        words[i] = strings.GetString(DialogRedeemCodes::CODE_KEYS[i]);
    auto isWord = [&](int index, const std::string& code) {
        return index >= 0 && index < 2 && !words[index].empty() &&
               TZ2::ToLowercase(TZ2::UTF8String(words[index])) == TZ2::ToLowercase(TZ2::UTF8String(code));
    };
    for (int i = 0; i < 2; ++i)
    {
        // Any letter case of a plain ASCII word; other words as they are
        // written (a damaged UTF-8 sequence has no other case).
        bool ascii = true;
        for (char c : words[i])
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        const std::string same = words[i];
        for (const std::string& code : {same, ascii ? Lower(same) : same, ascii ? Upper(same) : same})
        {
            const int index = DialogRedeemCodes::GetPromoCodeIndex(TZ2::UTF8String(code));
            if (words[i].empty() || TZ2::ToLowercase(TZ2::UTF8String(code)).empty())
            {
                if (!code.empty() && index >= 0 && !isWord(index, code))
                    std::abort();
                continue;
            }
            if (index < 0 || index > i || !isWord(index, code))
                std::abort();
        }
    }
    // Any other text is a code only when it is one of the words.
    const std::string sample = text.substr(0, 24);
    const int index = DialogRedeemCodes::GetPromoCodeIndex(TZ2::UTF8String(sample));
    if (index >= 0 && !isWord(index, sample))
        std::abort();
    if (DialogRedeemCodes::GetPromoCodeIndex(TZ2::UTF8String()) != -1)
        std::abort();
    return 0;
}
