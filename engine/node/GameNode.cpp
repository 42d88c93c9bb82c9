/*
 * The base node of the game tree: it fills itself from a property description or a Lua table,
 * writes its non-default values back to a table, and converts coordinates by chaining matrices
 * along the parent pointers. Positions go through virtual getters and one-step matrix builders, so
 * a subclass that overrides those changes the chained results and bounding boxes too. Changes of
 * the obsolete and suspended flags are announced to GameTree before the flag is written. Marking a
 * node obsolete or giving it a per-frame function also leaves a hint on its ancestors.
 */
#include "node/GameNode.h"

#include <algorithm>
#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/SmartPtr.h"
#include "core/FoundationContext.h"
#include "node/GameTree.h"
#include "io/DescriptionContext.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "math/MathConstants.h"
#include "math/VertexPoint.h"
#include "script/LuaTableRef.h"

namespace TZ2
{
namespace
{
// GetClipShape returns a reference, so the empty shape has to outlive the call.
const ClipShapePtr g_NoClipShape;

// Children of descriptions are built by the application's object factory;
// without one, none are built.
template <class D>
SmartPtr<GameNode> CreateNode(const D& description)
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<ObjectFactory> factory = context ? context->GetObjectFactory() : nullptr;
    if (!factory)
        return SmartPtr<GameNode>();
    return factory->CreateObject(description);
}

// Widens region to cover other as well: lefts of 2 and 5 give 2, rights of 10 and 8 give 10.
void GrowRegion(Region_t<float>& region, const Region_t<float>& other)
{
    region.left = std::min(region.left, other.left);
    region.top = std::min(region.top, other.top);
    region.right = std::max(region.right, other.right);
    region.bottom = std::max(region.bottom, other.bottom);
}
} // namespace

std::shared_ptr<Factory> GameNode::Factory()
{
    return std::make_shared<NodeFactory<GameNode>>();
}

GameNode::GameNode(const std::string& name)
    : m_Name(name)
{
    InitializeLua(std::shared_ptr<LuaState>());
}

GameNode::GameNode(const std::string& name, const std::shared_ptr<LuaState>& lua)
    : m_Name(name)
{
    InitializeLua(lua);
}

GameNode::GameNode(const GameNode& other)
    : BaseObject()
    , ToStringable(other)
    , iRefCountImpl(other)
    , LuaObject(other)
    , m_X(other.m_X)
    , m_Y(other.m_Y)
    , m_Tag(other.m_Tag)
    , m_Visible(other.m_Visible)
    , m_Name(other.m_Name)
    , m_Suspended(other.m_Suspended)
{
    // The copy makes its own table in the source's interpreter. Its per-frame flag stays false,
    // because the function that flag stands for sits in the source's table.
    InitializeLua(other.m_LuaTable.GetLuaState());
}

GameNode::~GameNode()
{
    // The script's hold may be collected later than the node; with an empty slot,
    // ReleaseScriptHold has nothing to release.
    if (m_ScriptHold)
        *m_ScriptHold = nullptr;
    GameTree::ReleaseChildren(this);
    // Animation steps bound to this node have to go while its address is still valid.
    RemoveAllModifiers();
    // A script may keep the table after the node is gone: without its address
    // every conversion of the table gives null instead of a dangling node.
    if (lua_State* L = m_LuaTable.GetState())
    {
        LuaStackGuard guard(m_LuaTable.GetLuaState());
        m_LuaTable.PushOntoStack();
        // The reference is weak while a script owns the node, so the table may already have been
        // collected; writing fields needs a real table.
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, LuaVar::CppField);
            lua_pushnil(L);
            // A raw write does not run a __newindex handler from the table's metatable.
            lua_rawset(L, -3);
        }
    }
    m_LuaTable.AssignNil();
}

// Keys missing from the description leave the current values as they are, so this can be applied
// over a node that is already set up.
void GameNode::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_NAME))
        m_Name = node->GetPropString(PROP_NAME);
    if (node->HasProperty(PROP_TAG))
        SetTag(AbstractProperty::AsInt(node->GetProp(PROP_TAG)));
    for (const char* key : {PROP_X, PROP_Y})
    {
        if (!node->HasProperty(key))
            continue;
        // Read wide, so that the message shows the number as written.
        const double value = AbstractProperty::AsDouble(node->GetProp(key));
        // A refused number leaves the coordinate as it was: 250000 lies beyond the limit of
        // 100000, while -300 lies within it.
        if (!CheckDescriptionNumber(m_Name, key, value, -MAX_DESCRIBED_COORDINATE, MAX_DESCRIBED_COORDINATE))
            continue;
        // This compares pointers, not text: key holds one of the two constants listed in the loop
        // head.
        if (key == PROP_X)
            SetX(static_cast<float>(value));
        else
            SetY(static_cast<float>(value));
    }
    if (node->HasProperty(PROP_SUSPENDED))
        SetSuspended(AbstractProperty::AsBool(node->GetProp(PROP_SUSPENDED)));
    if (node->HasProperty(PROP_VISIBLE))
        SetVisible(AbstractProperty::AsBool(node->GetProp(PROP_VISIBLE)));
    if (std::shared_ptr<PropertyVector> children = node->GetVector(PROP_VEC_CHILDREN))
    {
        // A child list replaces the existing children, whereas Setup adds to them. Without the key
        // the children stay.
        GameTree::ReleaseChildren(this);
        // The temporary SmartPtr lives until the end of the statement, so a new child keeps its
        // count until the tree has taken its own.
        for (int i = 0; i < children->GetCount(); ++i)
            AddChild(CreateNode(children->GetProp(i)).get());
    }
}

void GameNode::Setup(const LuaVar& table)
{
    LuaVar defaults;
    // The nested setup table is applied first, so the table's own keys win: x = 5 in the nested
    // one and x = 7 here end at 7. Children add up instead, with the nested ones in front in the
    // list.
    if (table.QueryKey(PROP_SETUP, defaults))
        Setup(defaults);
    table.QueryKey(PROP_NAME, this, &GameNode::SetName);
    table.QueryKey(PROP_X, this, &GameNode::SetX);
    table.QueryKey(PROP_Y, this, &GameNode::SetY);
    table.QueryKey(PROP_SUSPENDED, this, &GameNode::SetSuspended);
    table.QueryKey(PROP_VISIBLE, this, &GameNode::SetVisible);
    table.QueryKey(PROP_TAG, this, &GameNode::SetTag);
    LuaVar children;
    if (table.QueryKey(PROP_VEC_CHILDREN, children))
    {
        for (LuaIterator<LuaVar> it(children); !it.IsEnded(); ++it)
        {
            // Entries that are not tables are skipped without a message.
            if (it.m_Value.IsTable())
                AddChild(CreateNode(it.m_Value).get());
        }
    }
}

// Restores the values of a fresh unnamed node but leaves the links, the children, the script table
// and the per-frame function alone.
void GameNode::Reset()
{
    m_Name.clear();
    m_X = 0.0f;
    m_Y = 0.0f;
    m_Tag = 0;
    // The tree is told while the old flags still stand, and only if one of them is about to
    // change.
    if (m_Obsolete || m_Suspended)
        GameTree::BeforeChange();
    m_Obsolete = false;
    m_Suspended = false;
    m_Visible = true;
}

// Writes only what differs from a fresh node, so an unnamed visible node at (12, 0) with tag 0
// yields just the x key. Children are not written, and entries already in the target stay.
void GameNode::Save(LuaVar& target) const
{
    if (!target.IsTable())
        target.AssignNewTable();
    if (!m_Name.empty())
        target[PROP_NAME] = m_Name;
    if (GetX() != 0.0f)
        target[PROP_X] = GetX();
    if (GetY() != 0.0f)
        target[PROP_Y] = GetY();
    if (m_Suspended)
        target[PROP_SUSPENDED] = true;
    if (!m_Visible)
        target[PROP_VISIBLE] = false;
    if (GetTag() != 0)
        target[PROP_TAG] = GetTag();
}

const ClipShapePtr& GameNode::GetClipShape() const
{
    return g_NoClipShape;
}

void GameNode::Render(Graphics&)
{
}

float GameNode::GetX() const
{
    return m_X;
}

void GameNode::SetX(float x)
{
    m_X = x;
}

float GameNode::GetY() const
{
    return m_Y;
}

void GameNode::SetY(float y)
{
    m_Y = y;
}

// Goes through the virtual setters, so an override of SetX or SetY also takes part here.
void GameNode::SetLocation(float x, float y)
{
    SetX(x);
    SetY(y);
}

Point_t<float> GameNode::GetLocation() const
{
    return Point_t<float>(GetX(), GetY());
}

// Takes screen coordinates. With plain nodes, one at (10, 5) under a parent at (100, 50) turns
// (115, 60) into (5, 5). If no node in the chain contributes a matrix, the point comes back
// unchanged.
Point_t<float> GameNode::ToLocal(float x, float y) const
{
    Point_t<float> point(x, y);
    Matrix3x3 m;
    if (BuildScreenToLocalTransformation(m))
        VertexPoint::Transform(point, m);
    return point;
}

bool GameNode::BuildToLocalTransformation(Matrix3x3& m) const
{
    // Both coordinates must be close to zero to skip the matrix; m is then left untouched, so
    // callers have to check the result.
    if (std::fabs(GetX()) <= SMALL_FLOAT && std::fabs(GetY()) <= SMALL_FLOAT)
        return false;
    // Starts from a fresh matrix so that nothing the caller had in m survives.
    m = Matrix3x3();
    m.MakeTranslationMatrix(-GetX(), -GetY());
    return true;
}

Point_t<float> GameNode::ToGlobal(float x, float y) const
{
    Point_t<float> point(x, y);
    Matrix3x3 m;
    if (BuildLocalToScreenTransformation(m))
        VertexPoint::Transform(point, m);
    return point;
}

bool GameNode::BuildToGlobalTransformation(Matrix3x3& m) const
{
    if (std::fabs(GetX()) <= SMALL_FLOAT && std::fabs(GetY()) <= SMALL_FLOAT)
        return false;
    m = Matrix3x3();
    m.MakeTranslationMatrix(GetX(), GetY());
    return true;
}

Region_t<float> GameNode::CalculateOwnBoundingBox(const Matrix3x3&) const
{
    return g_EmptyRegionF;
}

bool GameNode::IsInside(float, float)
{
    return false;
}

int GameNode::GetTag() const
{
    return m_Tag;
}

void GameNode::SetTag(int tag)
{
    m_Tag = tag;
}

void GameNode::SetObsolete(bool obsolete)
{
    // Repeating the current value does not disturb the tree; a real change is announced before the
    // flag is written.
    if (obsolete != m_Obsolete)
        GameTree::BeforeChange();
    m_Obsolete = obsolete;
    if (obsolete)
    {
        // The climb ends at the first ancestor already marked, which relies on those above it
        // being marked too. Clearing the flag leaves the hints set, which costs no more than a
        // needless look.
        for (GameNode* ancestor = m_Parent; ancestor && !ancestor->m_ObsoleteBelow; ancestor = ancestor->m_Parent)
            ancestor->m_ObsoleteBelow = true;
    }
}

// Unlike the obsolete and suspended flags, visibility changes without telling the tree.
void GameNode::SetVisible(bool visible)
{
    m_Visible = visible;
}

bool GameNode::HasToolTip() const
{
    return false;
}

bool GameNode::HandlesInput() const
{
    return false;
}

void GameNode::ResetInputState()
{
}

void GameNode::HandleCommand(const std::string&, BaseObject*)
{
}

std::string GameNode::ToString() const
{
    std::string text = ToStringable::ToString();
    if (!m_Name.empty())
        text += "\"" + m_Name + "\" ";
    return text;
}

std::string GameNode::ToStringShort() const
{
    std::string text = ToStringable::ToStringShort();
    if (!m_Name.empty())
        text += " \"" + m_Name + "\"";
    return text;
}

const LuaVar& GameNode::GetLuaTable() const
{
    return m_LuaTable;
}

void GameNode::Tick(int)
{
}

void GameNode::SetName(const std::string& name)
{
    m_Name = name;
}

void GameNode::SetSuspended(bool suspended)
{
    // The tree must hear of the change while the old value is still in place.
    if (suspended != m_Suspended)
        GameTree::BeforeChange();
    m_Suspended = suspended;
}

void GameNode::SetDoOften(bool doOften)
{
    m_DoOften = doOften;
    if (doOften)
    {
        // Same climb as in SetObsolete, with the same reliance on marked ancestors. Switching the
        // function off leaves the hints set.
        for (GameNode* ancestor = m_Parent; ancestor && !ancestor->m_TickerBelow; ancestor = ancestor->m_Parent)
            ancestor->m_TickerBelow = true;
    }
}

// GCC turns a virtual call bound to an object into the address it would
// call (its extension for pointers to member functions); GameNode's own
// version is the one a pointer constant names. Elsewhere every node counts
// as doing something.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
bool GameNode::TicksItself() const
{
    typedef void (*TickFunction)(GameNode*, int);
    GameNode* self = const_cast<GameNode*>(this);
    // Only addresses are compared, so an override with an empty body still counts as ticking. The
    // const_cast serves to name the non-const Tick, which is not called here.
    return m_DoOften || (TickFunction)(self->*(&GameNode::Tick)) != (TickFunction)(&GameNode::Tick);
}

bool GameNode::TakesInputItself() const
{
    typedef bool (*HandlesFunction)(const GameNode*);
    typedef void (*ResetFunction)(GameNode*);
    GameNode* self = const_cast<GameNode*>(this);
    // One override of the two is enough, since a node may hold input state without handling input
    // itself.
    return (HandlesFunction)(this->*(&GameNode::HandlesInput)) != (HandlesFunction)(&GameNode::HandlesInput) ||
           (ResetFunction)(self->*(&GameNode::ResetInputState)) != (ResetFunction)(&GameNode::ResetInputState);
}
#pragma GCC diagnostic pop
#else
bool GameNode::TicksItself() const
{
    return true;
}

bool GameNode::TakesInputItself() const
{
    return true;
}
#endif

GameNode* GameNode::AddChild(GameNode* node)
{
    GameTree::LinkNodeUnder(this, node);
    return node;
}

// With a child A that contains a C, followed by a direct child C, a recursive search for C returns
// the one inside A.
GameNode* GameNode::GetChild(const std::string& name, bool recursive) const
{
    for (GameNode* child = m_FirstChild; child; child = child->m_Sibling)
    {
        if (child->m_Obsolete)
            continue;
        if (child->m_Name == name)
            return child;
        if (recursive)
        {
            if (GameNode* found = child->GetChild(name, true))
                return found;
        }
    }
    return nullptr;
}

// The matrix in m is multiplied into the result, not replaced, so pass a default one to get the
// bare chain. A null stop, or one that is not above the node, makes the walk run to the root.
bool GameNode::BuildToGlobalTransformation(Matrix3x3& m, GameNode* stop, bool includeSelf) const
{
    bool built = false;
    for (const GameNode* node = includeSelf ? this : m_Parent; node && node != stop; node = node->m_Parent)
    {
        Matrix3x3 own;
        if (node->BuildToGlobalTransformation(own))
        {
            // Walking upwards, each parent's matrix goes on the left and is thus applied after
            // those below it: x = 10 under a parent at x = 100 lands at 110.
            m = own * m;
            built = true;
        }
    }
    return built;
}

bool GameNode::BuildToLocalTransformation(Matrix3x3& m, GameNode* stop, bool includeSelf) const
{
    bool built = false;
    for (const GameNode* node = includeSelf ? this : m_Parent; node && node != stop; node = node->m_Parent)
    {
        Matrix3x3 own;
        if (node->BuildToLocalTransformation(own))
        {
            // The inverse direction needs the outermost matrix applied first, so each parent goes
            // on the right.
            m = m * own;
            built = true;
        }
    }
    return built;
}

bool GameNode::BuildLocalToScreenTransformation(Matrix3x3& m) const
{
    return BuildToGlobalTransformation(m, nullptr, true);
}

bool GameNode::BuildScreenToLocalTransformation(Matrix3x3& m) const
{
    return BuildToLocalTransformation(m, nullptr, true);
}

float GameNode::GetScreenX() const
{
    Matrix3x3 m;
    // The result can be ignored: if nothing is built, m stays the identity and its translation is
    // 0.
    BuildLocalToScreenTransformation(m);
    return m.m02;
}

float GameNode::GetScreenY() const
{
    Matrix3x3 m;
    BuildLocalToScreenTransformation(m);
    return m.m12;
}

Point_t<float> GameNode::GetScreenLocation() const
{
    Matrix3x3 m;
    BuildLocalToScreenTransformation(m);
    return Point_t<float>(m.m02, m.m12);
}

// This is where the parent's origin lands on the screen, not the parent's own x; a root gives 0.
float GameNode::GetParentX() const
{
    return m_Parent ? m_Parent->GetScreenX() : 0.0f;
}

float GameNode::GetParentY() const
{
    return m_Parent ? m_Parent->GetScreenY() : 0.0f;
}

Region_t<float> GameNode::CalculateBoundingBox(bool includeChildren, bool includeSelf, const Matrix3x3& parent) const
{
    Region_t<float> box = g_EmptyRegionF;
    // The node's own box gets the matrix of the parent's space, without this node's own matrix;
    // the children below get both combined.
    if (includeSelf)
        GrowRegion(box, CalculateOwnBoundingBox(parent));
    if (!includeChildren || !m_FirstChild)
        return box;
    Matrix3x3 own;
    if (!BuildToGlobalTransformation(own))
        own = Matrix3x3();
    const Matrix3x3 m = parent * own;
    // No flag is checked here, so hidden and obsolete children are asked for their boxes too.
    for (const GameNode* child = m_FirstChild; child; child = child->m_Sibling)
        GrowRegion(box, child->CalculateBoundingBox(true, true, m));
    return box;
}

Region_t<float> GameNode::CalculateBoundingBox(bool includeChildren, bool includeSelf, GameNode* ancestor) const
{
    Matrix3x3 m;
    // Leaves out this node's own matrix, because the overload called next adds it for the
    // children. With a null ancestor the box is in screen coordinates.
    BuildToGlobalTransformation(m, ancestor, false);
    return CalculateBoundingBox(includeChildren, includeSelf, m);
}

void GameNode::TickUpdate(int ms)
{
    Tick(ms);
    // The flag is read after Tick, so a function set during Tick already runs in the same frame.
    // The key must stay the one that the script method doOften writes.
    if (m_DoOften)
        LuaTableRef(m_LuaTable, LuaVar::Var(m_LuaTable.GetLuaState(), "__doOften")).Invoke(ms);
}

void GameNode::RemoveAllModifiers()
{
    // Without an application context there is nobody to tell, and the call does nothing.
    if (std::shared_ptr<FoundationContext> context = GetFoundationContext())
        context->OnRemoveNode(this);
}
} // namespace TZ2
