#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "sprite/Button.h"
#include "dialogs/DialogQuarrix.h"

namespace TZ2
{
class Scene;
}

// A question with a header and "Yes" and "No" buttons. The caller binds the
// buttons' script tables ("onClick") to what each answer does.
class DialogYesNo : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogYesNo();
    ~DialogYesNo() override;

    // Dialogs of the game take nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;

    // Removes every dialog of that name from the scene, builds "DIALOG_YESNO"
    // under that name with the strings of the name (the message) and of
    // headerKey as its texts. Not yet shown. Null, with a line on stderr, when
    // the description builds no such dialog.
    static TZ2::SmartPtr<DialogYesNo> CreateYesNoDialog(const std::string& name, const std::string& headerKey,
                                                        TZ2::Scene* scene);

    TZ2::Button* GetButtonYes() const { return m_ButtonYes.get(); }
    TZ2::Button* GetButtonNo() const { return m_ButtonNo.get(); }

private:
    // Looks the children up once; says which one is missing.
    void FindComponents();
    void SetLabelText(const char* child, const std::string& key);

    TZ2::SmartPtr<TZ2::Button> m_ButtonYes;
    TZ2::SmartPtr<TZ2::Button> m_ButtonNo;
};
