#pragma once

#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/iRefCountImpl.h"
#include "core/ToStringable.h"
#include "math/Fans.h"
#include "math/Matrix3x3.h"
#include "math/Point.h"
#include "math/Region.h"
#include "script/LuaVar.h"

namespace TZ2
{
class Factory;
class Graphics;
class PropertyNode;

// A node of the game tree. Nodes are counted intrusively (a new node has count
// 0 until a SmartPtr or the tree takes it) and are seen by scripts through
// their script table, whose "__cpp" field holds the node's address.
//
// Children form a singly linked list in drawing order: a later sibling is
// drawn in front of an earlier one. The tree holds one count on every linked
// node; GameTree does all linking and unlinking.
class GameNode : public BaseObject, public ToStringable, public iRefCountImpl, public LuaObject
{
public:
    // How far from the origin, in either direction, a description may place
    // a node or size a sprite: far beyond any screen, short of what floats
    // and layouts lose precision over.
    static constexpr double MAX_DESCRIBED_COORDINATE = 100000.0;

    explicit GameNode(const std::string& name = std::string());
    // Copies the position, tag, flags and name; the copy is unlinked, not
    // obsolete and has a new, empty script table in the other's interpreter.
    GameNode(const GameNode& other);
    ~GameNode() override;

    GameNode& operator=(const GameNode&) = delete;

    // Builds plain nodes for the object factory: GameNode(""), then
    // SetProperties or Setup from the description.
    static std::shared_ptr<TZ2::Factory> Factory();

    virtual void SetProperties(PropertyNode* node);
    virtual void Setup(const LuaVar& table);
    virtual void Reset();
    virtual void Save(LuaVar& target) const;
    virtual const ClipShapePtr& GetClipShape() const;
    virtual void Render(Graphics& graphics);
    virtual float GetX() const;
    virtual void SetX(float x);
    virtual float GetY() const;
    virtual void SetY(float y);
    virtual void SetLocation(float x, float y);
    virtual Point_t<float> GetLocation() const;
    virtual Point_t<float> ToLocal(float x, float y) const;
    // The node's own parent-to-local matrix; false stands for the identity.
    virtual bool BuildToLocalTransformation(Matrix3x3& m) const;
    virtual Point_t<float> ToGlobal(float x, float y) const;
    // The node's own local-to-parent matrix; false stands for the identity.
    virtual bool BuildToGlobalTransformation(Matrix3x3& m) const;
    virtual Region_t<float> CalculateOwnBoundingBox(const Matrix3x3& m) const;
    virtual bool IsInside(float x, float y);
    virtual int GetTag() const;
    virtual void SetTag(int tag);
    virtual void SetObsolete(bool obsolete);
    virtual void SetVisible(bool visible);
    virtual bool HasToolTip() const;
    virtual bool HandlesInput() const;
    virtual void ResetInputState();
    virtual void HandleCommand(const std::string& command, BaseObject* sender);
    std::string ToString() const override;
    std::string ToStringShort() const override;
    const LuaVar& GetLuaTable() const override;
    virtual void Tick(int ms);

    GameNode* GetParent() const { return m_Parent; }
    GameNode* GetSibling() const { return m_Sibling; }
    GameNode* GetFirstChild() const { return m_FirstChild; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name);
    bool IsObsolete() const { return m_Obsolete; }
    bool IsSuspended() const { return m_Suspended; }
    void SetSuspended(bool suspended);
    bool IsVisible() const { return m_Visible; }
    bool HasDoOften() const { return m_DoOften; }

    // Links the node at the end of this node's children and returns it.
    GameNode* AddChild(GameNode* node);
    // The first child of that name in list order, searching each child's
    // subtree before its next sibling when recursive; obsolete subtrees are skipped.
    GameNode* GetChild(const std::string& name, bool recursive) const;

    // Chained matrices from this node (or its parent) up to, not including,
    // stop; true when any node contributed a matrix.
    bool BuildToGlobalTransformation(Matrix3x3& m, GameNode* stop, bool includeSelf) const;
    bool BuildToLocalTransformation(Matrix3x3& m, GameNode* stop, bool includeSelf) const;
    bool BuildLocalToScreenTransformation(Matrix3x3& m) const;
    bool BuildScreenToLocalTransformation(Matrix3x3& m) const;
    float GetScreenX() const;
    float GetScreenY() const;
    Point_t<float> GetScreenLocation() const;
    float GetParentX() const;
    float GetParentY() const;

    Region_t<float> CalculateBoundingBox(bool includeChildren, bool includeSelf, const Matrix3x3& parent) const;
    // Relative to an ancestor: the matrices of the parent chain below it.
    Region_t<float> CalculateBoundingBox(bool includeChildren, bool includeSelf, GameNode* ancestor) const;

    // The frame's entry: Tick, then the script's per-frame function.
    void TickUpdate(int ms);
    // Cancels every animation step bound to this node.
    void RemoveAllModifiers();

    // Gives the node its script table in the given interpreter, else in the one
    // its table lives in, else in the application's; without any it has none.
    void InitializeLua(const std::shared_ptr<LuaState>& lua);
    // Gives the node's table the metatable of a scripted class, building that
    // metatable on first use.
    void SetupMetatableForObject(const char* className, const char* baseClassName, const char* scriptPath,
                                 const char* globalName, const luaL_Reg* methods);

    // For a node a script makes and nothing links yet: its script table owns
    // it, so it goes when the script drops the table. Linking hands it to its
    // parent, which then alone decides how long it lives.
    void GiveToScript();

    // Whether a call of Tick does more than GameNode's empty one, or the
    // script's per-frame function is set; whether HandlesInput or
    // ResetInputState is more than GameNode's (a node with neither takes no
    // input and holds no input state). They answer for the node as a virtual
    // call on it would now go; where the compiler cannot tell, true.
    bool TicksItself() const;
    bool TakesInputItself() const;

protected:
    GameNode(const std::string& name, const std::shared_ptr<LuaState>& lua);

    // The tree operations keep the links consistent.
    friend class GameTree;
    friend struct GameNodeLua;
    // The frame's walks keep the hints below.
    friend class TaskTickUpdate;
    friend class InputHandler;

    GameNode* m_Parent = nullptr;
    GameNode* m_Sibling = nullptr;
    GameNode* m_FirstChild = nullptr;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    int m_Tag = 0;
    bool m_Visible = true;
    std::string m_Name;
    LuaVar m_LuaTable;

private:
    // Set only through the setters, which tell the tree first.
    bool m_Obsolete = false;
    bool m_Suspended = false;
    bool m_DoOften = false;
    // Hints that let the frame's walks leave out subtrees where they would
    // find nothing to do. Each is true wherever its walk may find work below
    // the node and false only where it certainly finds none: linking sets it
    // up the new parent chain, making a node obsolete or giving it a
    // per-frame function likewise, and the walk that looked clears it.
    // A node below may be obsolete: the purge.
    bool m_ObsoleteBelow = false;
    // A node below may tick itself: the tick.
    bool m_TickerBelow = false;
    // A node below may take input itself: input gathering and resets.
    bool m_InputBelow = false;

    void SetDoOften(bool doOften);

    // Ends the script's ownership (GiveToScript) once the tree holds the node.
    void TakeFromScript();

    // The slot of the userdata in the script table that holds the script's
    // reference to this node; null when the script owns nothing of it.
    GameNode** m_ScriptHold = nullptr;
};

// Builds the class metatable registered under className, once per interpreter:
// the base metatable's fields, then the class table tzn[globalName] (after
// running scriptPath), then the native methods. 0 on success, 1 when the
// script fails (shown in a message box) or the class table is missing.
int SetupMetatableForClass(lua_State* L, const char* className, const char* baseClassName, const char* scriptPath,
                           const char* globalName, const luaL_Reg* methods);

// The node of the script object at index; raises the Lua argument error when
// the value is no table or no live node.
GameNode* checkGameNode(lua_State* L, int index);
// The live node whose address the table at index holds in "__cpp"; null for
// anything else (no table, no address, a stale or another object's address).
GameNode* NodeOfScriptTable(lua_State* L, int index);
} // namespace TZ2
