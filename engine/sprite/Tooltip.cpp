/*
 * Runs the tooltip as a small state machine driven by OnUpdate. OnMouseMoved stores the position,
 * VisitAllChildren uses it to pick a candidate, and a change of candidate loads the text and both
 * timers. When the show countdown runs out, Place positions the renderer once, and the remove
 * timer then limits how long it stays visible. The renderer is held by a strong pointer, while the
 * root and the sprites are held weakly and may vanish between frames.
 */
#include "sprite/Tooltip.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "input/MouseMessageData.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "sprite/Dialog.h"
#include "sprite/Sprite.h"

namespace TZ2
{
namespace
{
// Milliseconds, the unit in which OnUpdate counts the timers down.
const int DEFAULT_SHOW_DELAY = 1000;
const int DEFAULT_REMOVE_DELAY = 10000;
// Room kept between the tooltip and the window's right and bottom edges.
const int EDGE_MARGIN = 3;
// Extra room between the cursor and a tooltip moved to its left.
const int LEFT_GAP = 2;

bool IsDialog(GameNode* node)
{
    return dynamic_cast<Dialog*>(node) != nullptr;
}

SmartPtr<Sprite> SpriteFrom(SmartPtr<GameNode> node)
{
    return safe_dynamic_cast<Sprite>(node);
}
} // namespace

std::shared_ptr<SharedFactory> Tooltip::Factory(SmartPtr<GameNode> root)
{
    struct TooltipFactory : public SharedFactory
    {
        explicit TooltipFactory(const SmartPtr<GameNode>& root) : m_Root(root) {}

        std::shared_ptr<BaseObject> CreateObject(AbstractProperty* property) override
        {
            // If the root is already gone, the tooltip is built with an empty one; LinkRenderer
            // and OnUpdate then show nothing.
            std::shared_ptr<Tooltip> tooltip = std::make_shared<Tooltip>(m_Root.lock());
            tooltip->SetProperties(StaticGetPropertyNode(property));
            return tooltip;
        }
        std::shared_ptr<BaseObject> CreateObject(const LuaVar& table) override
        {
            std::shared_ptr<Tooltip> tooltip = std::make_shared<Tooltip>(m_Root.lock());
            tooltip->Setup(table);
            return tooltip;
        }

        // The factory lives in the application beside the tree: it does not keep the root.
        WeakPtr<GameNode> m_Root;
    };
    return std::make_shared<TooltipFactory>(root);
}

// The renderer is only stored here; OnInitialize links it into the tree.
Tooltip::Tooltip(GameNode* root, int showDelay, int removeDelay, Sprite* renderer)
    : m_Renderer(renderer), m_Root(root), m_ShowCountdown(0), m_ShowDelay(showDelay), m_TimeLeft(0),
      m_RemoveDelay(removeDelay)
{
}

Tooltip::Tooltip(SmartPtr<GameNode> root)
    : m_Root(root), m_ShowCountdown(0), m_ShowDelay(DEFAULT_SHOW_DELAY), m_TimeLeft(0),
      m_RemoveDelay(DEFAULT_REMOVE_DELAY)
{
}

Tooltip::~Tooltip()
{
    RemoveRenderer();
    m_Root.reset();
    m_CurrentSprite.reset();
    m_Candidate.reset();
}

void Tooltip::SetRenderer(Sprite* renderer)
{
    // Without this test, setting the same renderer again would mark it obsolete and then keep
    // using it.
    if (renderer == m_Renderer.get())
        return;
    RemoveRenderer();
    m_Renderer = renderer;
    LinkRenderer();
}

void Tooltip::RemoveRenderer()
{
    // The renderer is also a node of the tree, so it is marked obsolete there as well as released
    // here.
    if (m_Renderer)
        m_Renderer->SetObsolete(true);
    m_Renderer = nullptr;
}

void Tooltip::LinkRenderer()
{
    SmartPtr<GameNode> root = m_Root.lock();
    if (!root || !m_Renderer)
        return;
    // Hidden until OnUpdate has placed it, so that it does not appear at a stale position.
    m_Renderer->SetVisible(false);
    GameTree::LinkNodeUnder(root.get(), m_Renderer.get());
}

void Tooltip::OnInitialize()
{
    LinkRenderer();
}

bool Tooltip::OnMouseMoved(const MouseMessageData& data)
{
    m_MousePosition = Point_t<float>(data.x, data.y);
    return false;
}

// Visits a parent before its children and siblings in order, and each hit replaces the one before,
// so the last match is the front-most. A hidden or obsolete node drops out with everything below
// it.
void Tooltip::VisitAllChildren(GameNode* node)
{
    if (node->IsObsolete() || !node->IsVisible())
        return;
    if (node->HasToolTip())
    {
        // A dialog with its own tooltip becomes the candidate when the mouse is inside it, and
        // otherwise clears what was found behind it.
        if (node->IsInside(m_MousePosition.x, m_MousePosition.y))
            m_Candidate = dynamic_cast<Sprite*>(node);
        else if (IsDialog(node))
            m_Candidate.reset();
    }
    else if (IsDialog(node))
    {
        // A dialog hides the tooltips of everything drawn before it.
        m_Candidate.reset();
    }
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        VisitAllChildren(child);
}

void Tooltip::OnUpdate(int elapsed)
{
    if (!m_Renderer)
    {
        m_CurrentSprite.reset();
        return;
    }
    SmartPtr<GameNode> root = m_Root.lock();
    if (!root)
    {
        m_Renderer->SetVisible(false);
        m_CurrentSprite.reset();
        return;
    }
    // The walk only replaces or clears the candidate on certain nodes, so last frame's result has
    // to go first.
    m_Candidate.reset();
    VisitAllChildren(root.get());
    SmartPtr<Sprite> candidate = m_Candidate.lock();
    if (!candidate || !candidate->HasToolTip())
    {
        m_Renderer->SetVisible(false);
        // Forgetting the sprite makes the full show delay start again when the mouse returns to
        // it.
        m_CurrentSprite.reset();
        return;
    }
    // Text and timers are loaded only when the sprite changes. Once the remove time is used up,
    // the tooltip therefore stays hidden until the candidate changes or is lost.
    if (candidate != m_CurrentSprite.lock())
    {
        m_CurrentSprite = candidate;
        m_ShowCountdown = m_ShowDelay;
        m_TimeLeft = m_RemoveDelay;
        m_Renderer->SetToolTipText(*candidate->GetToolTipText());
    }
    if (m_ShowCountdown > 0)
    {
        // The frame that finds the sprite already counts. With a delay of 1000 and frames of 16,
        // the 63rd update reaches -8 and places the tooltip, which does not follow the mouse
        // afterwards.
        m_ShowCountdown -= elapsed;
        if (m_ShowCountdown <= 0)
            Place();
    }
    const bool visible = m_ShowCountdown <= 0 && m_TimeLeft > 0;
    m_Renderer->SetVisible(visible);
    // Only visible frames use up the remove time: 10000 at 16 per frame gives 625 of them.
    if (visible)
        m_TimeLeft -= elapsed;
}

void Tooltip::Place()
{
    int windowWidth = 0;
    int windowHeight = 0;
    if (g_App && g_App->m_GameWindow)
    {
        windowWidth = g_App->m_GameWindow->GetWidth();
        windowHeight = g_App->m_GameWindow->GetHeight();
    }
    const float w = m_Renderer->GetWidth();
    const float h = m_Renderer->GetHeight();
    const float mx = m_MousePosition.x;
    const float my = m_MousePosition.y;
    float x = mx;
    float y = my + OFFSET_BELOW;
    bool beside = false;
    // For a window 600 high, a tooltip 20 high and the mouse at y 590, below would be 614, so it
    // goes beside the mouse; 590 does not fit either, and y becomes 600 - 23 = 577.
    if (y + h + EDGE_MARGIN > windowHeight)
    {
        x = mx + OFFSET_BESIDE;
        y = my;
        beside = true;
        if (y + h + EDGE_MARGIN > windowHeight)
            y = windowHeight - (h + EDGE_MARGIN);
    }
    // Below the mouse the tooltip can simply slide left to the window's edge. Beside it, sliding
    // could cover the cursor, so it jumps to the other side: with width 100 and the mouse at x 750
    // in an 800 wide window, x becomes 750 - 103 - 2 = 645.
    if (x + w + EDGE_MARGIN > windowWidth)
        x = beside ? mx - (w + EDGE_MARGIN) - LEFT_GAP : windowWidth - (w + EDGE_MARGIN);
    m_Renderer->SetLocation(x, y);
}

void Tooltip::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_RENDERER))
    {
        SmartPtr<Sprite> renderer;
        if (g_App && g_App->m_ObjectFactory)
            renderer = SpriteFrom(g_App->m_ObjectFactory->CreateObject(node->GetProp(PROP_RENDERER)));
        // When no sprite could be made, this passes null and so removes the present renderer.
        SetRenderer(renderer.get());
    }
    // New delays apply from the next change of sprite, since running timers are not touched.
    if (node->HasProperty(PROP_SHOW_DELAY))
        m_ShowDelay = AbstractProperty::AsInt(node->GetProp(PROP_SHOW_DELAY));
    if (node->HasProperty(PROP_REMOVE_DELAY))
        m_RemoveDelay = AbstractProperty::AsInt(node->GetProp(PROP_REMOVE_DELAY));
}

void Tooltip::Setup(const LuaVar& table)
{
    iInputListener::Setup(table);
    const LuaVar renderer = table.QueryVar(PROP_RENDERER);
    if (renderer.IsTable())
    {
        SmartPtr<Sprite> sprite;
        if (g_App && g_App->m_ObjectFactory)
            sprite = SpriteFrom(g_App->m_ObjectFactory->CreateObject(renderer));
        SetRenderer(sprite.get());
    }
    table.QueryKey(PROP_LUA_SHOW_DELAY, m_ShowDelay);
    table.QueryKey(PROP_LUA_REMOVE_DELAY, m_RemoveDelay);
}
} // namespace TZ2
