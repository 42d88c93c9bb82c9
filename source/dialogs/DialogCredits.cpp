/*
 * Builds one label per credits text when the description is read, stacks them, and scrolls them
 * when the dialog is shown. SetProperties creates the lines, reads the band and the timings, then
 * lays the lines out; OnShow relies on all of that to work out one distance shared by all lines.
 * The closing is scheduled as a separate group of the scene's animation, held weakly, so that a
 * press, OK or the destructor can cancel it.
 */
#include "dialogs/DialogCredits.h"

#include <functional>
#include <string>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "io/AbstractProperty.h"
#include "io/BasicProperties.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "math/Rectangle.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "utils/Children.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const CHILD_VERSION = "VERSION";
const char* const CHILD_MESSAGE_START = "MESSAGE_START";
const char* const CHILD_CREDITS_TITLE = "CREDITS_TITLE";
const char* const CHILD_CREDITS_NAME = "CREDITS_NAME";
const char* const CHILD_BUTTON_OK = "BUTTON_OK";
const char* const PROP_CLIPY = "clipy";
const char* const PROP_CLIPHEIGHT = "clipheight";
const char* const PROP_SCROLLDURATION = "scrollduration";
const char* const PROP_DELAY = "delay";
// Colour layers copied from a template: up to the fifth.
const int LAST_COPIED_LAYER = 4;
} // namespace

const char* const DialogCredits::CREDITS_INFO = "CREDITS_INFO";
const char* const DialogCredits::GROUP_HIDE_WHEN_DONE = "Credits_HideWhenDone";

std::shared_ptr<Factory> DialogCredits::Factory() { return std::make_shared<NodeFactory<DialogCredits>>(); }

DialogCredits::DialogCredits() : m_ClipTop(0), m_ClipHeight(0), m_ScrollDuration(0), m_Delay(0) {}

// The scheduled close captures this dialog's pointer and belongs to the scene's animation, so it
// must not be left to run after the dialog is gone.
DialogCredits::~DialogCredits() { Animate::Stop(m_HideWhenDone.lock()); }

float DialogCredits::ReadNumber(PropertyNode* node, const char* key, float fallback) const
{
    if (!node || !node->HasProperty(key))
    {
        Platform::OutputDebugStringFormat("DialogCredits '%s': no \"%s\"; %g is used\n", GetName().c_str(), key,
                                          fallback);
        return fallback;
    }
    const float value = AbstractProperty::AsFloat(node->GetProp(key));
    // The negated comparison also turns away NaN, which compares false with everything; a plain
    // "below 0" test would let it through.
    if (!(value >= 0.0f))
    {
        Platform::OutputDebugStringFormat("DialogCredits '%s': \"%s\" is %g, below 0; %g is used\n", GetName().c_str(),
                                          key, value, fallback);
        return fallback;
    }
    return value;
}

void DialogCredits::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    if (auto* version = ChildAs<Label>(this, CHILD_VERSION))
        version->SetText(Platform::GetGameVersion());
    else
        Platform::OutputDebugStringFormat("DialogCredits '%s': no label \"%s\"\n", GetName().c_str(), CHILD_VERSION);
    CreateLines();
    if (!BindComponent(CHILD_BUTTON_OK, this, &DialogCredits::OnOkClick))
        Platform::OutputDebugStringFormat("DialogCredits '%s': no button \"%s\"\n", GetName().c_str(), CHILD_BUTTON_OK);

    // The band must be known before the layout below, which clips each line to it. Without a
    // height the dialog's own height is used, and without timings both durations are 0.
    m_ClipTop = ReadNumber(node, PROP_CLIPY, 0.0f);
    m_ClipHeight = ReadNumber(node, PROP_CLIPHEIGHT, GetHeight());
    m_ScrollDuration = static_cast<int>(ReadNumber(node, PROP_SCROLLDURATION, 0.0f));
    m_Delay = static_cast<int>(ReadNumber(node, PROP_DELAY, 0.0f));

    if (m_Lines.empty())
        return;
    const float x0 = m_Lines.front()->GetX();
    const float y0 = m_Lines.front()->GetY();
    float offset = 0.0f;
    // Each line starts where the one before it ends. With the first at y 100 and heights of 30, 20
    // and 20, the lines land at 100, 130 and 150.
    for (const SmartPtr<Label>& line : m_Lines)
    {
        line->SetClipRect(Rectangle_t<float>(0.0f, m_ClipTop, GetWidth(), m_ClipHeight));
        line->SetLocation(x0, y0 + offset);
        offset += line->GetHeight();
    }
}

// The three labels act as templates: the start label gives position, anchor and alignment, the
// other two give font, colours and spacing. If one of them or the data is missing, m_Lines stays
// as it is and the dialog still opens.
void DialogCredits::CreateLines()
{
    auto* start = ChildAs<Label>(this, CHILD_MESSAGE_START);
    auto* titleStyle = ChildAs<Label>(this, CHILD_CREDITS_TITLE);
    auto* nameStyle = ChildAs<Label>(this, CHILD_CREDITS_NAME);
    if (!start || !titleStyle || !nameStyle)
    {
        Platform::OutputDebugStringFormat("DialogCredits '%s': the labels \"%s\", \"%s\" and \"%s\" are all needed; "
                                          "no credits are shown\n",
                                          GetName().c_str(), CHILD_MESSAGE_START, CHILD_CREDITS_TITLE,
                                          CHILD_CREDITS_NAME);
        return;
    }
    BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr;
    // The empty iterator only gives both branches one type. It must not be compared with end(),
    // which is why the check below tests properties first.
    auto found = properties ? properties->m_VectorProperties.find(CREDITS_INFO)
                            : std::map<std::string, std::shared_ptr<PropertyVector>>::iterator();
    if (!properties || found == properties->m_VectorProperties.end() || !found->second)
    {
        Platform::OutputDebugStringFormat("DialogCredits: the data has no vector \"%s\"; no credits are shown\n",
                                          CREDITS_INFO);
        return;
    }
    const PropertyVector& blocks = *found->second;
    for (int b = 0; b < blocks.GetCount(); ++b)
    {
        std::shared_ptr<PropertyVector> block = blocks.GetVector(b);
        if (!block)
        {
            Platform::OutputDebugStringFormat("DialogCredits: entry %d of \"%s\" is no vector; skipped\n", b,
                                              CREDITS_INFO);
            continue;
        }
        for (int s = 0; s < block->GetCount(); ++s)
        {
            AbstractProperty* text = block->GetProp(s);
            if (!text)
                continue;
            // The style goes by the index in the block and not by what was created: if entry 0 is
            // missing, entry 1 still gets the name style and the block has no title.
            Label* style = s == 0 ? titleStyle : nameStyle;
            // The position is provisional, since SetProperties restacks the lines afterwards. That
            // step reads each line's height, so font, line height and text have to be set here
            // first.
            SmartPtr<Label> line(
                new Label(style->GetFont(), start->GetX(), start->GetY(), 0.0f, 0.0f, WRAP_AUTO_WIDTH));
            line->SetAnchorPoint(start->GetAnchorPoint());
            line->SetAlignH(start->GetAlignH());
            // Only the colours the template was given: a layer without one
            // keeps the font's own colour instead of turning black.
            const TZVector<Color>& colors = style->GetLayerColors();
            for (int layer = 0; layer <= LAST_COPIED_LAYER && layer < colors.size(); ++layer)
                line->SetLayerColor(colors[layer], layer);
            line->SetExtraCharSpacing(style->GetExtraCharSpacing());
            line->SetBlendMode(style->GetBlendMode());
            line->SetLineHeight(style->GetLineHeight());
            line->SetText(text->ToString());
            AddChild(line.get());
            // The order in this list is the order on screen: the layout stacks from the front, and
            // the scroll distance is measured from the back.
            m_Lines.push_back(line);
        }
    }
}

void DialogCredits::Setup(const LuaVar&) {}

float DialogCredits::GetScrollDistance() const
{
    if (m_Lines.empty())
        return 0.0f;
    const Label& last = *m_Lines.back();
    // With the last line at y 900 and 30 high, and a band from 100 with height 400, this gives 930
    // - 500 + 140 = 570. The line's lower edge then stops at 360, which is 140 above the band's
    // edge at 500.
    return last.GetY() + last.GetHeight() - (m_ClipTop + m_ClipHeight) + SCROLL_MARGIN;
}

void DialogCredits::OnShow()
{
    DialogQuarrix::OnShow();
    Update();
    CreateStandardShowAnimation();

    std::shared_ptr<ModifierGroup> scene = Animate::Animation();
    if (!scene)
    {
        Platform::OutputDebugStringFormat("DialogCredits '%s': no scene to scroll in; the credits stand still\n",
                                          GetName().c_str());
        return;
    }
    std::shared_ptr<ModifierGroup> hide = scene->ThenGroup(GROUP_HIDE_WHEN_DONE);
    // The wait covers the delay before the scroll, the scroll itself and the same delay after it.
    // A delay of 2000 and a scroll of 20000 close the dialog after 24000.
    hide->Then(Animate::Delay(2 * m_Delay + m_ScrollDuration))->Then(Animate::Call(this, std::function<void()>([this] {
                                                                                       CreateStandardHideAnimation();
                                                                                   })));
    m_HideWhenDone = hide;

    // Worked out once, before the motions are queued, so that all lines move by the same amount
    // and keep their spacing.
    const float distance = GetScrollDistance();
    for (const SmartPtr<Label>& line : m_Lines)
        scene->Then(Animate::Delay(m_Delay))
            ->Then(Animate::Motion(line.get(), line->GetX(), line->GetY(), line->GetX(), line->GetY() - distance,
                                   m_ScrollDuration, DISTRIBUTION_LINEAR));
}

// Cancels the scheduled close before starting the fade-out; otherwise the group could start a
// second one later. The weak pointer gives null when nothing was scheduled or the group has
// already gone.
void DialogCredits::CloseEarly()
{
    Animate::Stop(m_HideWhenDone.lock());
    m_HideWhenDone.reset();
    CreateStandardHideAnimation();
}

bool DialogCredits::OnMouseLeftDown(const MouseMessageData&)
{
    CloseEarly();
    return true;
}

// Static because it is bound as a button method; the dialog comes back as the target that
// SetProperties passed to BindComponent.
void DialogCredits::OnOkClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogCredits*>(target))
        dialog->CloseEarly();
}
