/*
 * Builds a figure out of layered child sprites: a base body and head, the eyes, and one outfit
 * piece each for head, face and body. With kept outfits it holds the pieces of the outfit scene in
 * one list per slot, and ChangeOutfit picks from them by index; otherwise SetOutfit builds the
 * named pieces from the scene's description. Index 0 is the bare piece, and the selection methods
 * offer a higher one when the profile owns its costume flag. The pieces' order among the children
 * decides which covers which, so both ways of dressing end by linking them in order.
 */
#include "main/AvatarSprite.h"

#include <cstdio>

#include "framework/Application.h"
#include "framework/Scene.h"
#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "io/DataManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "main/OutfitSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/PolygonF.h"
#include "math/Random.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundNode.h"
#include "utils/Children.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// The slot numbers index m_OutfitNames and NAKED_NAMES and are factors in the costume flag
// numbers, so their order cannot change on its own.
const int SLOT_HEAD = 0;
const int SLOT_FACE = 1;
const int SLOT_BODY = 2;
const char* const NAKED_NAMES[3] = {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"};
// The face piece worn behind the head.
const char* const BEHIND_HEAD_FACE = "FBK_1_2";
const char* const EYES_NODE = "AVATAR_EYES";
const char* const GUIDE_NAME = "GUIDE";
const char* const MOVE_LOOP = "SOUND_AVATAR_MOVE_LOOP";
const char* const MOVE_LOOP_SECTION = "scenelandmap";
const char* const MANNEQUIN_IMAGE = "AVATAR_BASE_MANNEQUIN";
const char* const MANNEQUIN_SECTION = "sceneshop";

// Where the base body and head stand in the figure, large and small.
const float LARGE_BODY_X = 0.0f, LARGE_BODY_Y = 188.0f, LARGE_HEAD_X = 13.0f, LARGE_HEAD_Y = 0.0f;
const float SMALL_BODY_X = 0.0f, SMALL_BODY_Y = 45.0f, SMALL_HEAD_X = 3.0f, SMALL_HEAD_Y = 0.0f;

// Colour 3 with the prefix "AVATAR_BASE_BODY_" gives "AVATAR_BASE_BODY_03".
std::string ColorName(const char* prefix, int color)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", color);
    return std::string(prefix) + digits;
}

// Without a current profile nothing is owned, which leaves the bare pieces to choose from.
bool Owns(int costume)
{
    const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    return player && player->HasCostume(costume);
}

// Links the node right before (or after) the reference when the reference is
// a child of the parent; otherwise the node stays where it is.
void MoveNextTo(GameNode* parent, GameNode* reference, GameNode* node, bool before)
{
    // Linking next to a reference that has another parent would take the node out of the figure.
    if (!reference || reference == node || reference->GetParent() != parent)
        return;
    // Siblings are drawn in list order, so a node linked before the reference appears behind it.
    if (before)
        GameTree::LinkNodeBefore(reference, node);
    else
        GameTree::LinkNodeAfter(reference, node);
}
} // namespace

AvatarSprite::AvatarSprite(bool large, bool mannequin, bool keepOutfits)
    : Sprite(0.0f, 0.0f, 0.0f, 0.0f), m_IsMannequin(mannequin), m_KeepOutfits(keepOutfits)
{
    // SetType goes first: it sets m_Section, where the coloured pictures are looked up, and
    // m_Eyes, which is placed below.
    SetType(large);
    SetBaseImage();
    SetHeadBodySprites(m_Color);

    // The eyes keep the place the outfit scene gave them in the figure.
    if (m_Eyes)
    {
        if (m_BaseHead)
        {
            GameTree::LinkNodeUnder(m_BaseHead.get(), m_Eyes.get());
            // The location becomes relative to the head: eyes at (30, 50) in a large figure, whose
            // head stands at (13, 0), get (17, 50).
            m_Eyes->SetLocation(m_Eyes->GetX() - m_BaseHead->GetX(), m_Eyes->GetY() - m_BaseHead->GetY());
        }
        else
        {
            GameTree::LinkNodeUnder(this, m_Eyes.get());
        }
        m_Eyes->SetVisible(!m_IsMannequin);
    }

    // Blank pieces, so that every slot has a neighbour to be placed next to.
    for (int slot : {SLOT_HEAD, SLOT_BODY, SLOT_FACE})
    {
        // With a base head, each blank goes directly after it and pushes the earlier ones on,
        // giving face, body, head. That order does not matter for blanks; dressing the slots sets
        // the real one.
        SmartPtr<Sprite> blank(new Sprite());
        Piece(slot) = blank;
        GameTree::LinkNodeUnder(this, blank.get());
        if (m_BaseHead)
            GameTree::LinkNodeAfter(m_BaseHead.get(), blank.get());
    }

    // ChangeOutfit writes m_OutfitNames by slot number, so the three entries have to exist from
    // the start.
    for (int i = 0; i < 3; ++i)
        m_OutfitNames.push_back(UTF8String());

    SetPivotPoint(ANCHOR_BOTTOM);
    CreateSoundNodeMap();
}

AvatarSprite::~AvatarSprite() = default;

// The outfit scene is built straight from its description and let go when the
// avatar has taken what it needs: it is never shown, and registering it with
// the scene manager would cost a full script collection on its removal, twice
// per avatar.
SmartPtr<Scene> AvatarSprite::BuildOutfitScene()
{
    DataManager* data = g_App ? g_App->m_DataManager.get() : nullptr;
    SmartPtr<GameNode> node = data ? data->ConstructScene(m_OutfitSceneName) : SmartPtr<GameNode>();
    SmartPtr<Scene> scene(dynamic_cast<Scene*>(node.get()));
    if (!scene)
        Platform::OutputDebugString("AvatarSprite: the outfit scene '" + m_OutfitSceneName +
                                    "' could not be built; the figure wears nothing from it\n");
    return scene;
}

void AvatarSprite::DropOutfitScene(Scene* scene) { scene->SetObsolete(true); }

PropertyNode* AvatarSprite::OutfitSceneDescription() const
{
    DataManager* data = g_App ? g_App->m_DataManager.get() : nullptr;
    PropertyPtr description = data ? data->GetScenes().GetProperty(m_OutfitSceneName) : PropertyPtr();
    if (!description || !description->IsNode())
    {
        Platform::OutputDebugString("AvatarSprite: the outfit scene '" + m_OutfitSceneName +
                                    "' has no description; the figure wears nothing from it\n");
        return nullptr;
    }
    // The index shares the description with the data manager, which outlives the figure's calls.
    return static_cast<PropertyNode*>(description.get());
}

namespace
{
// The description of the first node of that name below the node's, each child
// before its own children, as GameNode::GetChild searches the built tree.
PropertyNode* FindDescription(PropertyNode* node, const std::string& name)
{
    std::shared_ptr<PropertyVector> children = node->GetVector(PROP_VEC_CHILDREN);
    if (!children)
        return nullptr;
    for (int i = 0; i < children->GetCount(); ++i)
    {
        AbstractProperty* child = children->GetProp(i);
        if (!child || !child->IsNode())
            continue;
        auto* described = static_cast<PropertyNode*>(child);
        // A child without a name cannot match, but its own children are still searched below.
        if (described->HasProperty(PROP_NAME) && described->GetPropString(PROP_NAME) == name)
            return described;
        if (PropertyNode* found = FindDescription(described, name))
            return found;
    }
    return nullptr;
}
} // namespace

// Each successful call creates a new node that is not linked anywhere here, so the caller has to
// hold on to the result. Null when there is no description, no object factory or no node of that
// name.
SmartPtr<GameNode> AvatarSprite::BuildOutfitNode(PropertyNode* scene, const std::string& name) const
{
    PropertyNode* description = scene ? FindDescription(scene, name) : nullptr;
    if (!description || !g_App || !g_App->m_ObjectFactory)
        return SmartPtr<GameNode>();
    return g_App->m_ObjectFactory->CreateObject(description);
}

// Creates an empty polygon at the first request, so the result is never null, and callers share
// the stored one. Both indexes have to lie within m_Paths; they are not checked.
const std::shared_ptr<PolygonF>& AvatarSprite::GetPath(int from, int to) const
{
    std::shared_ptr<PolygonF>& path = m_Paths[from][to];
    if (!path)
        path = std::make_shared<PolygonF>();
    return path;
}

void AvatarSprite::StandOnGuide(const Sprite& guide, GameNode& parent)
{
    AnchorPoint anchor = guide.GetAnchorPoint();
    // A named anchor is turned into a point by the avatar's own size, not the guide's; a free
    // anchor already carries its point. For an avatar 100 by 200 and a bottom anchor the point is
    // (50, 200), so a guide at (300, 400) puts the avatar at (250, 200). The anchor is a copy,
    // which leaves the guide unchanged.
    if (anchor.type != ANCHOR_FREE)
        anchor.AlignToAnchorType(GetWidth(), GetHeight());
    SetPivotPoint(guide.GetPivotPoint());
    SetScaleX(guide.GetScaleX());
    SetScaleY(guide.GetScaleY());
    SetX(guide.GetX() - anchor.point.x);
    SetY(guide.GetY() - anchor.point.y);
    // The position was taken over from the guide as it is, so the parent should be the node whose
    // coordinates the guide uses.
    GameTree::LinkNodeUnder(&parent, this);
    SetVisible(true);
}

void AvatarSprite::StandOnDialogGuide(GameNode& dialog, const char* kind)
{
    static const char* const GUIDE = "AVATAR_GUIDE";
    static const char* const PANEL = "AVATAR_PANEL";
    auto* guide = ChildAs<Sprite>(&dialog, GUIDE);
    GameNode* panel = dialog.GetChild(PANEL, true);
    // Both are needed, the guide for the place and the panel as the parent; without either the
    // avatar is not linked into the dialog.
    if (!guide || !panel)
    {
        Platform::OutputDebugStringFormat("%s '%s': no \"%s\" or \"%s\"; no avatar shows\n", kind,
                                          dialog.GetName().c_str(), GUIDE, PANEL);
        return;
    }
    StandOnGuide(*guide, *panel);
}

// Unlike StandOnGuide this leaves the parent, the pivot and the anchor alone. It suits an avatar
// that is a sibling of the panel, hence the sum: a panel at (40, 60) and a guide at (10, 20) give
// (50, 80).
void AvatarSprite::StandAtPanelGuide(const Sprite& guide, const GameNode& panel)
{
    SetScaleX(guide.GetScaleX());
    SetScaleY(guide.GetScaleY());
    SetX(panel.GetX() + guide.GetX());
    SetY(panel.GetY() + guide.GetY());
}

// Large and small pictures share their names; m_Section decides which size is found.
std::shared_ptr<Image> AvatarSprite::AvatarImage(const std::string& prefix, int color) const
{
    ResourceManager* resources = Resources();
    return resources ? resources->GetImage(ColorName(prefix.c_str(), color), m_Section) : std::shared_ptr<Image>();
}

void AvatarSprite::SetType(bool large)
{
    m_IsLarge = large;
    m_Section = large ? "avatarlarge" : "avatarsmall";
    if (m_KeepOutfits)
        m_OutfitSceneName = large ? "SCENE_AVATAR_OUTFITS_LARGE" : "SCENE_AVATAR_OUTFITS_SMALL";
    else
        m_OutfitSceneName = large ? "SCENE_AVATAR_OUTFITS_LARGE_TEMPLATE" : "SCENE_AVATAR_OUTFITS_SMALL_TEMPLATE";

    if (m_KeepOutfits)
    {
        SmartPtr<Scene> scene = BuildOutfitScene();
        if (!scene)
            return;
        // The eyes and the pieces have to be taken before the scene is dropped; from then on
        // m_Eyes and the slot lists are what holds them.
        m_Eyes = ChildAs<Sprite>(scene.get(), EYES_NODE);
        StoreOutfits(scene.get());
        DropOutfitScene(scene.get());
    }
    else
    {
        // Only the eyes are taken: building the whole scene for them would
        // make and drop every piece of every slot.
        PropertyNode* description = OutfitSceneDescription();
        if (!description)
            return;
        SmartPtr<GameNode> eyes = BuildOutfitNode(description, EYES_NODE);
        m_Eyes = dynamic_cast<Sprite*>(eyes.get());
    }
    if (!m_Eyes)
        Platform::OutputDebugString("AvatarSprite: the outfit scene '" + m_OutfitSceneName + "' has no sprite \"" +
                                    EYES_NODE + "\"\n");
}

void AvatarSprite::SetBaseImage()
{
    ResourceManager* resources = Resources();
    if (!resources)
        return;
    // A mannequin is a single picture, while the other figures have a base image with the body and
    // head as children on top.
    SetImage(m_IsMannequin ? resources->GetImage(MANNEQUIN_IMAGE, MANNEQUIN_SECTION)
                           : resources->GetImage("AVATAR_BASE_EMPTY", m_Section));
}

void AvatarSprite::SetHeadBodySprites(int color)
{
    // A mannequin therefore has no m_BaseHead or m_BaseBody, and code that uses them has to allow
    // for null.
    if (m_IsMannequin)
        return;
    // The sprites are created once and afterwards just get new pictures, so a change of colour
    // adds no children. The body is added before the head, which puts the head in front.
    if (!m_BaseBody)
    {
        m_BaseBody = new Sprite();
        AddChild(m_BaseBody.get());
    }
    m_BaseBody->SetImage(AvatarImage("AVATAR_BASE_BODY_", color));
    if (!m_BaseHead)
    {
        m_BaseHead = new Sprite();
        AddChild(m_BaseHead.get());
    }
    m_BaseHead->SetImage(AvatarImage("AVATAR_BASE_HEAD_", color));
    if (m_IsLarge)
    {
        m_BaseBody->SetLocation(LARGE_BODY_X, LARGE_BODY_Y);
        m_BaseHead->SetLocation(LARGE_HEAD_X, LARGE_HEAD_Y);
    }
    else
    {
        m_BaseBody->SetLocation(SMALL_BODY_X, SMALL_BODY_Y);
        m_BaseHead->SetLocation(SMALL_HEAD_X, SMALL_HEAD_Y);
    }
}

void AvatarSprite::SetNakedHeadImage(int color)
{
    // The kept bare head is repainted even while another piece is worn, so it has the right colour
    // when it is put on later.
    if (m_KeepOutfits)
    {
        if (!m_HeadOutfits.empty() && m_HeadOutfits[0])
            m_HeadOutfits[0]->SetImage(AvatarImage("AVATAR_BASE_FUSE_", color));
        return;
    }
    if (m_IsMannequin)
        return;
    // The names are taken afresh from the worn pieces. An empty head slot is given the bare name
    // too, which is why m_HeadPiece is tested as well.
    ConstructOutfitNamesVector();
    if (m_OutfitNames[SLOT_HEAD] == NAKED_NAMES[SLOT_HEAD] && m_HeadPiece)
        m_HeadPiece->SetImage(AvatarImage("AVATAR_BASE_FUSE_", m_Color));
}

// Colours count from 1, and -1 asks for the next one. After COLOR_COUNT comes 1 again, as for any
// larger number passed in.
void AvatarSprite::ChangeColor(int color)
{
    m_Color = color == -1 ? m_Color + 1 : color;
    if (m_Color > COLOR_COUNT)
        m_Color = 1;
    SetHeadBodySprites(m_Color);
    SetNakedHeadImage(m_Color);
}

// The bound is one past the last colour; should that value ever be drawn, ChangeColor would turn
// it into 1.
void AvatarSprite::RandomizeColor() { ChangeColor(Random::g_Random->GetInt(1, COLOR_COUNT + 1)); }

// The order of the nodes in the scene gives the pieces their indexes. Each slot therefore needs
// its bare piece first, followed by the others in the order of their costume flags, because piece
// i is checked against flag i - 1 of its slot.
void AvatarSprite::StoreOutfits(Scene* scene)
{
    GameTree::Traverse(scene, [this](GameNode* node) {
        PlaceOutfitInCorrectVector(node);
        return false;
    });
}

void AvatarSprite::PlaceOutfitInCorrectVector(GameNode* node)
{
    OutfitSprite* outfit = dynamic_cast<OutfitSprite*>(node);
    // The guide is not a piece to wear, and storing it would shift the index of each piece after
    // it.
    if (!outfit || outfit->GetName() == GUIDE_NAME)
        return;
    // A piece goes into one list at most; if several marks are set, head wins over face and face
    // over body.
    if (outfit->m_Head == 1)
        m_HeadOutfits.push_back(SmartPtr<Sprite>(outfit));
    else if (outfit->m_Face == 1)
        m_FaceOutfits.push_back(SmartPtr<Sprite>(outfit));
    else if (outfit->m_Body == 1)
        m_BodyOutfits.push_back(SmartPtr<Sprite>(outfit));
}

// Any number other than the head's or the face's means the body, here as in GetOutfitList, Piece
// and IndexOf.
TZVector<SmartPtr<Sprite>>& AvatarSprite::List(int slot)
{
    return slot == SLOT_HEAD ? m_HeadOutfits : slot == SLOT_FACE ? m_FaceOutfits : m_BodyOutfits;
}

const TZVector<SmartPtr<Sprite>>& AvatarSprite::GetOutfitList(int slot) const
{
    return slot == SLOT_HEAD ? m_HeadOutfits : slot == SLOT_FACE ? m_FaceOutfits : m_BodyOutfits;
}

SmartPtr<Sprite>& AvatarSprite::Piece(int slot)
{
    return slot == SLOT_HEAD ? m_HeadPiece : slot == SLOT_FACE ? m_FacePiece : m_BodyPiece;
}

int& AvatarSprite::IndexOf(int slot)
{
    return slot == SLOT_HEAD ? m_HeadIndex : slot == SLOT_FACE ? m_FaceIndex : m_BodyIndex;
}

Sprite* AvatarSprite::RetrieveOutfit(int slot, int index)
{
    TZVector<SmartPtr<Sprite>>& list = List(slot);
    // A refused index leaves the stored one as it was. Without kept outfits the lists are empty,
    // so every index is refused.
    if (index < 0 || index >= list.size() || !list[index])
        return nullptr;
    IndexOf(slot) = index;
    // A kept piece shows its image only once it is worn.
    if (OutfitSprite* outfit = dynamic_cast<OutfitSprite*>(list[index].get()))
        outfit->LoadImageFromName();
    return list[index].get();
}

Sprite* AvatarSprite::RetrieveHeadOutfit(int index) { return RetrieveOutfit(SLOT_HEAD, index); }
Sprite* AvatarSprite::RetrieveFaceOutfit(int index) { return RetrieveOutfit(SLOT_FACE, index); }
Sprite* AvatarSprite::RetrieveBodyOutfit(int index) { return RetrieveOutfit(SLOT_BODY, index); }

Sprite* AvatarSprite::RetrieveOutfit(int slot, const UTF8String& name, Scene* scene)
{
    if (!scene)
    {
        IndexOf(slot) = -1;
        return nullptr;
    }
    // Wrapping the search in a function lets a built scene and SetOutfit's node-by-node building
    // share the code below.
    return RetrieveOutfit(slot, name, [scene](const std::string& wanted) { return scene->GetChild(wanted, true); });
}

Sprite* AvatarSprite::RetrieveOutfit(int slot, const UTF8String& name,
                                     const std::function<GameNode*(const std::string&)>& find)
{
    // A piece found by name has no known index. From -1, a forward step in
    // GetNextUnlockedOutfitIndex arrives at 0, and a backward one starts at OUTFITS_PER_SLOT.
    IndexOf(slot) = -1;
    if (slot == SLOT_HEAD)
    {
        // The bare head takes its picture from the figure's colour, and on a mannequin it has
        // none. This relies on find returning the same node for the same name, or the painted head
        // would not be the one returned below.
        if (Sprite* naked = dynamic_cast<Sprite*>(find(NAKED_NAMES[SLOT_HEAD])))
            naked->SetImage(m_IsMannequin ? std::shared_ptr<Image>() : AvatarImage("AVATAR_BASE_FUSE_", m_Color));
    }
    OutfitSprite* outfit = name == GUIDE_NAME ? nullptr : dynamic_cast<OutfitSprite*>(find(name));
    if (!outfit)
        return nullptr;
    outfit->LoadImageFromName();
    return outfit;
}

Sprite* AvatarSprite::RetrieveHeadOutfit(const UTF8String& name, Scene* scene)
{
    return RetrieveOutfit(SLOT_HEAD, name, scene);
}
Sprite* AvatarSprite::RetrieveFaceOutfit(const UTF8String& name, Scene* scene)
{
    return RetrieveOutfit(SLOT_FACE, name, scene);
}
Sprite* AvatarSprite::RetrieveBodyOutfit(const UTF8String& name, Scene* scene)
{
    return RetrieveOutfit(SLOT_BODY, name, scene);
}

void AvatarSprite::ChangeOutfit(int slot, int index)
{
    SmartPtr<Sprite> piece(RetrieveOutfit(slot, index));
    // An index without a piece leaves the slot dressed as before.
    if (!piece)
        return;
    SmartPtr<Sprite>& worn = Piece(slot);
    if (worn)
        worn->SetObsolete(true);
    worn = piece;
    piece->SetVisible(true);
    GameTree::LinkNodeUnder(this, piece.get());
    // From back to front the order is head, body, face, except that BEHIND_HEAD_FACE goes behind
    // the head. Each piece is placed by one neighbour, so changing a single slot keeps the order
    // of the other two.
    if (slot == SLOT_HEAD)
        MoveNextTo(this, m_BodyPiece.get(), piece.get(), true);
    else if (slot == SLOT_BODY)
        MoveNextTo(this, m_HeadPiece.get(), piece.get(), false);
    else if (piece->GetName() == BEHIND_HEAD_FACE)
        MoveNextTo(this, m_HeadPiece.get(), piece.get(), true);
    else
        MoveNextTo(this, m_BodyPiece.get(), piece.get(), false);
    m_OutfitNames[slot] = piece->GetName();
}

void AvatarSprite::ChangeHeadOutfit(int index) { ChangeOutfit(SLOT_HEAD, index); }
void AvatarSprite::ChangeFaceOutfit(int index) { ChangeOutfit(SLOT_FACE, index); }
void AvatarSprite::ChangeBodyOutfit(int index) { ChangeOutfit(SLOT_BODY, index); }

void AvatarSprite::ChangeOutfit(int slot, bool forward, int& index)
{
    // The caller gets the chosen index even if the slot's list has no such piece; in that case the
    // worn piece and the stored index stay as they are.
    index = GetNextUnlockedOutfitIndex(forward, slot);
    ChangeOutfit(slot, index);
}

void AvatarSprite::ChangeHeadOutfit(bool forward, int& index) { ChangeOutfit(SLOT_HEAD, forward, index); }
void AvatarSprite::ChangeFaceOutfit(bool forward, int& index) { ChangeOutfit(SLOT_FACE, forward, index); }
void AvatarSprite::ChangeBodyOutfit(bool forward, int& index) { ChangeOutfit(SLOT_BODY, forward, index); }

int AvatarSprite::GetNextUnlockedOutfitIndex(bool forward, int slot) const
{
    int i = slot == SLOT_HEAD ? m_HeadIndex : slot == SLOT_FACE ? m_FaceIndex : m_BodyIndex;
    // Every pass moves one step and the bare piece ends the cycle, so this
    // stops within twenty steps from any start.
    for (;;)
    {
        i += forward ? 1 : -1;
        if (i > OUTFITS_PER_SLOT)
            return 0;
        // Backwards from the bare piece the search goes on at the highest number, while forwards
        // past the highest it ends at the bare piece.
        if (i < 0)
            i = OUTFITS_PER_SLOT;
        if (i == 0)
            return 0;
        // Pieces count from 1 and flags from 0: piece 6 of the face slot is flag OUTFITS_PER_SLOT
        // + 5. With the head at 3, piece 4 locked and piece 5 owned, a forward step returns 5.
        // DialogWinRedeemedCostume::SetCostumeFlags uses the same layout, so its OUTFIT_COUNT and
        // OUTFITS_PER_SLOT have to agree.
        if (Owns(slot * OUTFITS_PER_SLOT + i - 1))
            return i;
    }
}

int AvatarSprite::GetRandomUnlockedOutfit(int slot) const
{
    const int count = GetOutfitList(slot).size();
    // No list, or nothing but the bare piece, leaves no choice to draw from.
    if (count <= 1)
        return 0;
    for (;;)
    {
        const int r = Random::g_Random->GetInt(0, count);
        // A locked piece is drawn again, which gives the bare piece and each owned one the same
        // chance. Since 0 is accepted without a flag, the loop can end even for a profile that
        // owns nothing.
        if (r == 0 || Owns(slot * OUTFITS_PER_SLOT + r - 1))
            return r;
    }
}

void AvatarSprite::RandomizeOutfit(int& head, int& face, int& body)
{
    head = GetRandomUnlockedOutfit(SLOT_HEAD);
    face = GetRandomUnlockedOutfit(SLOT_FACE);
    body = GetRandomUnlockedOutfit(SLOT_BODY);
    // The body goes first because the head is placed by it, and the face last because it is placed
    // by one of those two.
    ChangeBodyOutfit(body);
    ChangeHeadOutfit(head);
    ChangeFaceOutfit(face);
}

void AvatarSprite::SetOutfit(const std::vector<UTF8String>& names)
{
    TZVector<UTF8String> copy;
    for (const UTF8String& name : names)
        copy.push_back(name);
    SetOutfit(copy);
}

void AvatarSprite::SetOutfit(const TZVector<UTF8String>& names)
{
    if (names.size() != 3)
    {
        Platform::OutputDebugStringFormat("AvatarSprite: an outfit of %d names, not head, face and body; the figure "
                                          "keeps what it wears\n",
                                          names.size());
        return;
    }
    m_OutfitNames = names;
    // The old pieces go before the new ones are looked up, so a name that is not found leaves its
    // slot empty instead of keeping the old piece.
    for (int slot : {SLOT_BODY, SLOT_HEAD, SLOT_FACE})
    {
        SmartPtr<Sprite>& worn = Piece(slot);
        if (worn)
            worn->SetObsolete(true);
        worn = SmartPtr<Sprite>();
    }

    // Only the nodes asked for are built from the outfit scene's description,
    // one per name, as one built scene would give them; the bare head is built
    // only when a slot names it, since nothing else would show its picture.
    PropertyNode* description = OutfitSceneDescription();
    // Holds the built nodes until the function ends; the ones that are worn live on through the
    // figure's own pointers.
    std::map<std::string, SmartPtr<GameNode>> built;
    auto find = [&](const std::string& name) -> GameNode* {
        const bool wanted = name == std::string(names[SLOT_HEAD]) || name == std::string(names[SLOT_FACE]) ||
                            name == std::string(names[SLOT_BODY]);
        if (!description || !wanted)
            return nullptr;
        auto found = built.find(name);
        // A failed build is stored as null as well, so the same name is not tried twice.
        if (found == built.end())
            found = built.emplace(name, BuildOutfitNode(description, name)).first;
        return found->second.get();
    };
    m_HeadPiece = RetrieveOutfit(SLOT_HEAD, names[SLOT_HEAD], find);
    m_FacePiece = RetrieveOutfit(SLOT_FACE, names[SLOT_FACE], find);
    m_BodyPiece = RetrieveOutfit(SLOT_BODY, names[SLOT_BODY], find);

    // Linking appends to the figure's children, so this array is the drawing order from back to
    // front. For BEHIND_HEAD_FACE it becomes face, head, body.
    Sprite* order[3] = {m_HeadPiece.get(), m_BodyPiece.get(), m_FacePiece.get()};
    if (names[SLOT_FACE] == BEHIND_HEAD_FACE)
    {
        order[0] = m_FacePiece.get();
        order[1] = m_HeadPiece.get();
        order[2] = m_BodyPiece.get();
    }
    for (Sprite* piece : order)
        if (piece)
            GameTree::LinkNodeUnder(this, piece);
}

// Gives three names in slot order whatever is worn, with the bare piece's name standing for an
// empty slot. It overwrites the names SetOutfit stored, so a requested piece that was not found is
// no longer listed.
void AvatarSprite::ConstructOutfitNamesVector()
{
    m_OutfitNames.clear();
    for (int slot : {SLOT_HEAD, SLOT_FACE, SLOT_BODY})
    {
        const SmartPtr<Sprite>& piece = Piece(slot);
        m_OutfitNames.push_back(UTF8String(piece ? piece->GetName() : std::string(NAKED_NAMES[slot])));
    }
}

// A slot last dressed by name reads -1.
void AvatarSprite::GetOutfitIndexes(int& head, int& face, int& body) const
{
    head = m_HeadIndex;
    face = m_FaceIndex;
    body = m_BodyIndex;
}

void AvatarSprite::SetScale(float scale)
{
    m_Scale = scale;
    Sprite::SetScale(scale);
}

void AvatarSprite::CreateSoundNodeMap()
{
    m_SoundNodes.clear();
    ResourceManager* resources = Resources();
    std::shared_ptr<Sound> sound = resources ? resources->GetSound(MOVE_LOOP, MOVE_LOOP_SECTION) : nullptr;
    // The node is stored even when the sound was not found, so GetSoundNode still returns one for
    // this name.
    m_SoundNodes[MOVE_LOOP] = SmartPtr<SoundNode>(new SoundNode(sound));
}

// Null for a name that was not stored; the map keeps the ownership of the node.
SoundNode* AvatarSprite::GetSoundNode(const std::string& name) const
{
    auto found = m_SoundNodes.find(name);
    return found == m_SoundNodes.end() ? nullptr : found->second.get();
}

void AvatarSprite::DressAs(const QuarrixPlayer& player)
{
    // The colour comes first because SetOutfit paints a bare head with m_Color.
    ChangeColor(player.m_AvatarColorIndex);
    std::vector<UTF8String> outfit(player.m_AvatarNames.begin(), player.m_AvatarNames.end());
    // SetOutfit refuses a list of the wrong length, so a shorter one from the profile is padded
    // and a longer one cut.
    outfit.resize(QuarrixPlayer::AVATAR_SLOT_COUNT);
    SetOutfit(outfit);
}

SmartPtr<Sprite> AvatarSprite::JoinMap(Sprite* container, GameNode* placeholder, const std::string& map)
{
    static const char* const SHADOW = "AVATAR_BASE_SMALL_SHADOW";
    static const char* const SHADOW_SECTION = "avatarsmall";
    if (container)
    {
        container->AddChild(this);
        // The avatar takes the placeholder's depth, in front of what comes before it and behind
        // what follows. A placeholder with another parent cannot serve, since linking to it would
        // move the avatar out of the container.
        if (placeholder && placeholder->GetParent() == container)
            GameTree::LinkNodeAfter(placeholder, this);
        else
            Platform::OutputDebugStringFormat(
                "%s: no avatar placeholder in the map; the avatar is drawn over everything on it\n", map.c_str());
    }
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> picture = resources ? resources->GetImage(SHADOW, SHADOW_SECTION) : nullptr;
    if (!picture)
        Platform::OutputDebugStringFormat("%s: no image \"%s\" in section \"%s\"; the avatar has no shadow picture\n",
                                          map.c_str(), SHADOW, SHADOW_SECTION);
    // The shadow is made even without a picture, so callers always get a sprite to work with.
    SmartPtr<Sprite> shadow = new Sprite(0.0f, 0.0f, picture);
    if (container)
    {
        container->AddChild(shadow.get());
        // Directly before the avatar, so the shadow lies beneath it but over whatever the avatar
        // covers. Without a container the shadow is not linked to any parent here.
        GameTree::LinkNodeBefore(this, shadow.get());
    }
    // With a centred anchor the shadow's position means its middle, whatever the size of its
    // picture.
    shadow->SetAnchorPoint(ANCHOR_CENTER);
    SetShadow(shadow.get());
    return shadow;
}
