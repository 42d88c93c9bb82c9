#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "dialogs/DialogQuarrix.h"

namespace TZ2
{
class Button;
class GameNode;
} // namespace TZ2

// How to play: five pages of instructions, turned with previous and next.
// The pages' pictures live in an on-demand section that is let go again when
// the help closes.
class DialogHelp : public DialogQuarrix
{
public:
    static constexpr int PAGE_COUNT = 5;
    // The pages' section, unloaded on close.
    static const char* const SECTION_INSTRUCTIONS;
    // "HELP_PAGE_" + 1..5.
    static const char* const PAGE_PREFIX;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogHelp();
    ~DialogHelp() override;

    // Finds the pages and binds the three buttons.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The base's, the current page, then the fade-in.
    void OnShow() override;
    // Lets the pages' pictures go.
    void OnHide() override;
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;

    // The page (0..4) to open at; before the dialog shows.
    void SetHelpIdx(int page);
    // OK then runs this instead of closing.
    void SetOkMethod(TZ2::BaseObject* target, TZ2::iGuiMethod::Function method);

    static void OnPrevClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnNextClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnOkClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    int GetCurrentPage() const { return m_CurrentPage; }
    TZ2::Button* GetPrevButton() const { return m_PrevButton.get(); }
    TZ2::Button* GetNextButton() const { return m_NextButton.get(); }
    TZ2::GameNode* GetPage(int page) const;

private:
    // Shows the current page only and enables the buttons that lead somewhere.
    void BuildHelpPage();

    TZ2::SmartPtr<TZ2::Button> m_PrevButton;
    TZ2::SmartPtr<TZ2::Button> m_NextButton;
    TZ2::SmartPtr<TZ2::Button> m_OkButton;
    TZ2::SmartPtr<TZ2::GameNode> m_Pages[PAGE_COUNT];
    int m_PageCount;
    int m_CurrentPage;
};
