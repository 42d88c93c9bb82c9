#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "dialogs/DialogQuarrix.h"

class AvatarSprite;
class QuarrixPlayer;

// Announces a costume: a reward code's (index 18 for code 0, 17 for code 1)
// or a land's (index = the land). Showing it grants the costume's three
// outfit parts to the profile and dresses a mannequin in them.
class DialogWinRedeemedCostume : public DialogQuarrix
{
public:
    static const int COSTUME_CODE_0 = 18;
    static const int COSTUME_CODE_1 = 17;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogWinRedeemedCostume();
    ~DialogWinRedeemedCostume() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The show sound and darkening (no fade), then the mannequin.
    void OnShow() override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    void SetCostumeIndex(int index) { m_CostumeIndex = index; }
    int GetCostumeIndex() const { return m_CostumeIndex; }
    void SetupMannequin();
    AvatarSprite* GetMannequin() const { return m_Mannequin.get(); }

    static int CostumeIndexOfCode(int code) { return code == 0 ? COSTUME_CODE_0 : COSTUME_CODE_1; }
    // "MBL", "FBK", or for a land the land's number.
    static std::string OutfitSetName(int costumeIndex);
    // The set's head, face and body outfit names.
    static std::vector<TZ2::UTF8String> OutfitNames(int costumeIndex);
    // The outfit number the costume puts in every slot: 19, 18 or twice the land.
    static int OutfitNumber(int costumeIndex);
    // Grants the costume's three parts; nothing for an outfit number out of range.
    static void SetCostumeFlags(QuarrixPlayer& player, int costumeIndex);

private:
    int m_CostumeIndex;
    TZ2::SmartPtr<AvatarSprite> m_Mannequin;
};
