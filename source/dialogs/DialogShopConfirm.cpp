/*
 * Asks the player to confirm a purchase and shows what it costs. OnShow fetches the price from the
 * shop scene, SetPrice chooses the template for a priced or a free item, and FormatPrice puts the
 * number in. The dialog buys nothing itself: OK passes the confirmation on to the scene.
 */
#include "dialogs/DialogShopConfirm.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/DialogCommands.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "scenes/SceneShop.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;

const char* const DialogShopConfirm::NAME = "DIALOG_SHOP_CONFIRM";
const char* const DialogShopConfirm::TEXT_PRICED = "TEXT_SHOP_PURCHASE_ITEM";
const char* const DialogShopConfirm::TEXT_FREE = "TEXT_SHOP_PURCHASE_FREE_ITEM";

std::shared_ptr<Factory> DialogShopConfirm::Factory() { return std::make_shared<NodeFactory<DialogShopConfirm>>(); }

DialogShopConfirm::DialogShopConfirm() = default;

DialogShopConfirm::~DialogShopConfirm() = default;

void DialogShopConfirm::SetProperties(PropertyNode* node) { DialogQuarrix::SetProperties(node); }

void DialogShopConfirm::Setup(const LuaVar&) {}

void DialogShopConfirm::OnShow()
{
    DialogQuarrix::OnShow();
    // The cast gives null for a scene of another kind as well as for no scene; the price 0 then
    // selects the free text.
    auto* shop = dynamic_cast<SceneShop*>(DialogCommands::MainScene(NAME));
    if (!shop)
        Platform::OutputDebugStringFormat("%s: the scene in front is no shop; the price shows as 0\n", NAME);
    SetPrice(shop ? shop->GetItemPrice() : 0);
}

std::string DialogShopConfirm::FormatPrice(const std::string& text, int price)
{
    UTF8String result(text);
    // "Buy for # coins" with 1500 becomes "Buy for 1500 coins", without digit grouping; a text
    // without "#" comes back unchanged.
    result.Replace("#", std::to_string(price), true);
    return result;
}

void DialogShopConfirm::SetPrice(int price)
{
    auto* message = ChildAs<Label>(this, "MESSAGE");
    if (!message)
    {
        Platform::OutputDebugStringFormat("%s: no label \"MESSAGE\"; the price is not shown\n", NAME);
        return;
    }
    BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr;
    const char* key = price != 0 ? TEXT_PRICED : TEXT_FREE;
    // This only logs; the label is still set, with an empty text if there is no string table.
    if (!properties || !properties->HasString(key))
        Platform::OutputDebugStringFormat("%s: the string table has no \"%s\"\n", NAME, key);
    const std::string text = properties ? properties->GetString(key) : std::string();
    message->SetText(UTF8String(FormatPrice(text, price)));
}

void DialogShopConfirm::HandleCommand(const std::string& command, BaseObject*)
{
    // Both buttons remove the dialog by NAME; Cancel passes an empty command, so the purchase is
    // not confirmed.
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(SceneShop::COMMAND_PURCHASE_CONFIRMED, nullptr, NAME);
    else if (command == "BUTTON_CANCEL")
        DialogCommands::SendThenRemove(std::string(), nullptr, NAME);
}
