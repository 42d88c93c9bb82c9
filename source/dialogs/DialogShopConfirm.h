#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogQuarrix.h"

// Asks the player to confirm a purchase in the shop, naming the price (or
// that the item is free). OK tells the shop, which buys the item; Cancel
// only closes the dialog.
class DialogShopConfirm : public DialogQuarrix
{
public:
    static const char* const NAME;
    static const char* const TEXT_PRICED;
    static const char* const TEXT_FREE;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogShopConfirm();
    ~DialogShopConfirm() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The base's show, then the price of the shop's selected item.
    void OnShow() override;
    // "BUTTON_OK" and "BUTTON_CANCEL"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // "MESSAGE" gets the priced or free text, every "#" replaced by the price.
    void SetPrice(int price);
    // The text for a price, from the string table's template.
    static std::string FormatPrice(const std::string& text, int price);
};
