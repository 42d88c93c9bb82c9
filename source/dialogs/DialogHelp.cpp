/*
 * Keeps all five pages as children and turns them by changing visibility. SetProperties finds
 * pages and buttons, and OnShow and the two turning buttons go through BuildHelpPage, which brings
 * the screen in line with m_CurrentPage. Code that changes the page number while the help is open
 * must call it too. Missing pages or buttons are logged and left null, so each use of them is
 * guarded.
 */
#include "dialogs/DialogHelp.h"

#include <string>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/Button.h"
#include "utils/Services.h"

using namespace TZ2;

const char* const DialogHelp::SECTION_INSTRUCTIONS = "INSTRUCTIONS";
const char* const DialogHelp::PAGE_PREFIX = "HELP_PAGE_";

std::shared_ptr<Factory> DialogHelp::Factory() { return std::make_shared<NodeFactory<DialogHelp>>(); }

DialogHelp::DialogHelp() : m_PageCount(PAGE_COUNT), m_CurrentPage(0) {}

DialogHelp::~DialogHelp() = default;

void DialogHelp::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    m_PageCount = PAGE_COUNT;
    // Pages count from 0 in the code and from 1 in the data: index 0 is "HELP_PAGE_1" and index 4
    // is "HELP_PAGE_5".
    for (int i = 0; i < PAGE_COUNT; ++i)
    {
        const std::string name = PAGE_PREFIX + std::to_string(i + 1);
        m_Pages[i] = GetChild(name, true);
        if (!m_Pages[i])
            Platform::OutputDebugStringFormat("DialogHelp '%s': no page \"%s\"\n", GetName().c_str(), name.c_str());
    }
    struct Binding
    {
        const char* name;
        SmartPtr<Button>* slot;
        iGuiMethod::Function method;
    };
    const Binding bindings[] = {{"BUTTON_PREV", &m_PrevButton, &DialogHelp::OnPrevClick},
                                {"BUTTON_NEXT", &m_NextButton, &DialogHelp::OnNextClick},
                                {"BUTTON_OK", &m_OkButton, &DialogHelp::OnOkClick}};
    // The cast gives null both for a missing component and for one that is not a button, so either
    // case is logged and the slot stays empty.
    for (const Binding& binding : bindings)
    {
        *binding.slot = dynamic_cast<Button*>(BindComponent(binding.name, this, binding.method));
        if (!*binding.slot)
            Platform::OutputDebugStringFormat("DialogHelp '%s': no button \"%s\"\n", GetName().c_str(), binding.name);
    }
}

void DialogHelp::Setup(const LuaVar&) {}

void DialogHelp::OnShow()
{
    DialogQuarrix::OnShow();
    // Comes before the fade-in so that the right page is visible from the start. The page number
    // is not reset here, so a dialog shown again opens at the page it was left on.
    BuildHelpPage();
    CreateStandardShowAnimation();
}

void DialogHelp::OnHide()
{
    if (ResourceManager* resources = Resources())
        resources->UnloadSection(SECTION_INSTRUCTIONS);
    DialogQuarrix::OnHide();
}

bool DialogHelp::OnMouseMoved(const MouseMessageData& data) { return DialogQuarrix::OnMouseMoved(data); }

bool DialogHelp::OnMouseLeftUp(const MouseMessageData& data) { return DialogQuarrix::OnMouseLeftUp(data); }

// Only stores the number, which OnShow then applies. A page outside the range changes nothing: 5
// is refused and logged as page 6, since messages count from 1.
void DialogHelp::SetHelpIdx(int page)
{
    if (page < 0 || page >= m_PageCount)
    {
        Platform::OutputDebugStringFormat("DialogHelp: no page %d; the help keeps page %d\n", page + 1,
                                          m_CurrentPage + 1);
        return;
    }
    m_CurrentPage = page;
}

// Works only after SetProperties, which fills m_OkButton.
void DialogHelp::SetOkMethod(BaseObject* target, iGuiMethod::Function method)
{
    BindComponent(m_OkButton.get(), target, method);
}

GameNode* DialogHelp::GetPage(int page) const { return page >= 0 && page < PAGE_COUNT ? m_Pages[page].get() : nullptr; }

void DialogHelp::BuildHelpPage()
{
    // Goes through all the pages, not just the new one, so that the page shown before gets hidden.
    for (int i = 0; i < PAGE_COUNT; ++i)
        if (m_Pages[i])
            m_Pages[i]->SetVisible(i == m_CurrentPage);
    // On page 0 only "next" is enabled, on page 4 only "previous", and on the pages between them
    // both.
    if (m_PrevButton)
        m_PrevButton->SetEnabled(m_CurrentPage > 0);
    if (m_NextButton)
        m_NextButton->SetEnabled(m_CurrentPage < m_PageCount - 1);
}

void DialogHelp::OnPrevClick(BaseObject* target, BaseObject*)
{
    auto* dialog = dynamic_cast<DialogHelp*>(target);
    // The limit is checked here as well as through the disabled button, so the page number stays
    // in range however the method is called.
    if (!dialog || dialog->m_CurrentPage <= 0)
        return;
    --dialog->m_CurrentPage;
    dialog->BuildHelpPage();
}

void DialogHelp::OnNextClick(BaseObject* target, BaseObject*)
{
    auto* dialog = dynamic_cast<DialogHelp*>(target);
    if (!dialog || dialog->m_CurrentPage >= dialog->m_PageCount - 1)
        return;
    ++dialog->m_CurrentPage;
    dialog->BuildHelpPage();
}

void DialogHelp::OnOkClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogHelp*>(target))
        dialog->CreateStandardHideAnimation();
}
