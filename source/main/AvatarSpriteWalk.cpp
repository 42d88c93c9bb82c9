// The avatar's walking on the maps: the control-point paths, standing on a
// node, the walk with its shadow, sound, wobble and node markers, and the
// arrival.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/TestEvents.h"
#include "framework/Scene.h"
#include "main/AvatarSprite.h"
#include "main/ControlPoints.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "main/iMapHost.h"
#include "main/iWorldMapHost.h"
#include "math/Math.h"
#include "math/PolygonF.h"
#include "modifier/Animate.h"
#include "modifiers/ModifierLocationPartialPolygonicPath.h"
#include "platform/Platform.h"
#include "main/MapFile.h"
#include "sound/SoundNode.h"

using namespace TZ2;

namespace
{
const char* const MOVE_LOOP = "SOUND_AVATAR_MOVE_LOOP";
// These names carry no instance identity, unlike the block animations, so stopping a group by name
// reaches whichever avatar started it. Move, PlaceAtNode and AnimateWalk rely on that to replace a
// running animation.
const char* const GROUP_MOVE = "AvatarMove";
const char* const GROUP_WALK = "AvatarSprite::AnimateWalk";
const char* const GROUP_IDLE = "AvatarSprite::AnimateIdle";
const char* const GROUP_BOING = "AvatarSprite::AnimateBoing";
const char* const GROUP_CHECK_AFTER_MOVING = "FadeInCompletedCheckMarkAfterMoving";
const char* const GROUP_CHECK_OF_DESTINATION = "FadeOutCompletedMarkerOfDestination";

// Units per second.
const float LAND_SPEED = 120.0f;
const float WORLD_SPEED = 250.0f;
const int WOBBLE_MS = 150;
const int SETTLE_MS = 300;
const int CHECK_IN_AFTER_MS = 300;
// Before the arrival, the destination's check mark starts to fade.
const int CHECK_OUT_BEFORE_MS = 600;
const float WOBBLE_ANGLE = 0.10471976f;
const float WOBBLE_SCALE_X = 1.02f;
const float WOBBLE_SCALE_Y = 0.96f;

bool IsNode(int node) { return node >= 0 && node < AvatarSprite::PATH_NODES; }
} // namespace

std::shared_ptr<ModifierGroup> AvatarSprite::Group(const std::string& name) { return Animate::Animation(name); }

// Null on the world map and under a parent that is no iMapHost. MapNode then returns null too,
// which turns the check-mark methods into no-ops there.
iMapHost* AvatarSprite::LandMap() const { return m_OnWorldMap ? nullptr : dynamic_cast<iMapHost*>(m_ParentScene); }

// The limit here is the map's own sprite list, not PATH_NODES, so an index that passes IsNode may
// still have no sprite. Callers must test for null. The pointer is borrowed from the map.
MapNodeSprite* AvatarSprite::MapNode(int node) const
{
    iMapHost* map = LandMap();
    if (!map || node < 0 || node >= static_cast<int>(map->GetMapNodeSprites().size()))
        return nullptr;
    return map->GetMapNodeSprites()[node].get();
}

// Centred under the figure and half a shadow height below its bottom edge. A figure of 40 by 60 at
// (100, 200) with a shadow 10 high gives (120, 265).
Point_t<float> AvatarSprite::ShadowSpot(float x, float y) const
{
    const float shadowHeight = m_Shadow ? m_Shadow->GetHeight() : 0.0f;
    return Point_t<float>(x + GetWidth() / 2.0f, y + GetHeight() + shadowHeight / 2.0f);
}

// Length over speed, in whole milliseconds. A land path of 240 units takes 240 / 120 * 1000 = 2000
// ms; the same path on the world map takes 960 ms.
int AvatarSprite::WalkDuration(const PolygonF& path, bool worldMap)
{
    float length = 0.0f;
    const auto& points = path.GetPoints();
    for (int i = 0; i < path.GetLineCount(); ++i)
    {
        const VertexPoint& a = points[i];
        // The modulo keeps the index in range if the polygon is closed and its last line runs back
        // to point 0.
        const VertexPoint& b = points[(i + 1) % points.size()];
        length += Math::CalcDistance(a.x, a.y, b.x, b.y);
    }
    return static_cast<int>(length / (worldMap ? WORLD_SPEED : LAND_SPEED) * 1000.0f);
}

// The division drops the remainder: 2000 ms gives 13 steps. AnimateWalk spends 12 of them on
// wobble phases (1800 ms) and the last on the 300 ms settling, so the figure comes to rest shortly
// after it arrives.
int AvatarSprite::WalkSteps(int duration) { return duration / WOBBLE_MS; }

// False means the file could not be loaded. A file that loads but holds no path still returns
// true, with the message written and m_NoPathsSaid set.
bool AvatarSprite::ReadMapControlPoints(int map)
{
    const std::string name = ControlPoints::FileName(map);
    std::string bytes;
    int error = 0;
    if (!MapFile::Load(name, bytes, &error))
    {
        if (error == ENOENT)
            Platform::OutputDebugStringFormat("avatar: no control-point file %s; the figure has no paths there\n",
                                              name.c_str());
        else
            Platform::OutputDebugStringFormat(
                "avatar: the control-point file %s cannot be read: %s; the figure has no paths there\n", name.c_str(),
                std::strerror(error));
        // Keeps PlaceAtNode from adding its own message for a map already reported as having no
        // paths.
        m_NoPathsSaid = true;
        return false;
    }
    const std::vector<ControlPoints::Segment> segments = ControlPoints::Parse(bytes.data(), bytes.size(), name);
    if (segments.empty())
    {
        Platform::OutputDebugStringFormat("avatar: the control-point file %s %s; the figure has no paths there\n",
                                          name.c_str(), bytes.empty() ? "is empty" : "holds no path");
        m_NoPathsSaid = true;
    }
    // The figure's current size goes into the paths, so its picture must be set before this call.
    ControlPoints::AddPaths(segments, GetWidth(), GetHeight(), m_Paths);
    return true;
}

// The figure stands where a path leaving the node begins: the first path with a point decides. On
// false, location is left untouched, which the overload below uses to fall back to the present
// position.
bool AvatarSprite::GetNodeAvatarLocation(int node, Point_t<float>& location) const
{
    if (!IsNode(node))
        return false;
    for (const std::shared_ptr<PolygonF>& path : m_Paths[node])
        if (path && path->GetCount() > 0)
        {
            location = path->GetPoints()[0];
            return true;
        }
    return false;
}

Point_t<float> AvatarSprite::GetNodeAvatarLocation(int node) const
{
    Point_t<float> location(GetX(), GetY());
    GetNodeAvatarLocation(node, location);
    return location;
}

// Puts the figure on a node without a walk: the node it leaves gets its check mark back, the new
// one loses it, and figure and shadow jump together. A node without a path still becomes the
// current node; the figure just keeps its position.
void AvatarSprite::PlaceAtNode(int node, bool boing)
{
    if (!IsNode(node))
    {
        Platform::OutputDebugStringFormat("avatar: node index %d is not 0 to %d; the figure stays\n", node,
                                          PATH_NODES - 1);
        return;
    }
    Point_t<float> spot;
    const bool hasSpot = GetNodeAvatarLocation(node, spot);
    Animate::Stop(GROUP_WALK);
    // The wobble may have been stopped in mid-lean, so the figure is set upright by hand.
    SetRotation(0.0f);
    // A negative current node means the figure has not stood anywhere yet, so there is nothing to
    // restore.
    if (m_CurrentNode >= 0)
    {
        ShowNodeClickToPlay(m_CurrentNode, false);
        if (MapNodeSprite* left = MapNode(m_CurrentNode))
            left->FadeInCompletedCheckMark();
    }
    m_CurrentNode = node;
    MapNodeSprite* sprite = MapNode(node);
    // On a land map a completed node gets no click-to-play marker when the figure is merely placed
    // there; with boing it does. OnDoneMoving shows the marker whatever the node's state.
    if (m_OnWorldMap || boing || !sprite || sprite->m_NodeState != NODE_COMPLETED)
        ShowNodeClickToPlay(node, true);
    FadeOutCompletedMarker(node);
    if (hasSpot)
    {
        SetLocation(spot.x, spot.y);
        if (m_Shadow)
        {
            const Point_t<float> shadow = ShadowSpot(spot.x, spot.y);
            m_Shadow->SetLocation(shadow.x, shadow.y);
        }
    }
    else if (!m_NoPathsSaid)
        Platform::OutputDebugStringFormat("avatar: no path starts at node index %d; the figure stays where it is\n",
                                          node);
    if (boing)
        AnimateBoing();
}

// Shifts every point by the same offset, so the shadow's path has the shape and length of the
// figure's. With equal duration and easing the shadow stays beneath the figure all the way. A null
// path gives an empty open polygon.
std::shared_ptr<PolygonF> AvatarSprite::ConvertPolygonForShadow(const std::shared_ptr<PolygonF>& path) const
{
    auto shadow = std::make_shared<PolygonF>();
    shadow->SetClosed(false);
    if (!path)
        return shadow;
    for (const VertexPoint& point : path->GetPoints())
    {
        VertexPoint moved = point;
        const Point_t<float> spot = ShadowSpot(point.x, point.y);
        moved.x = spot.x;
        moved.y = spot.y;
        shadow->Add(moved);
    }
    return shadow;
}

// Starts the walk and returns its length in milliseconds, or 0 when nothing was started. The
// arrival itself happens later, in OnDoneMoving; until then m_CurrentNode still names the node
// being left.
int AvatarSprite::Move(int a, int b)
{
    if (!IsNode(a) || !IsNode(b))
    {
        Platform::OutputDebugStringFormat("avatar: a walk from node index %d to %d, not 0 to %d; the figure stays\n", a,
                                          b, PATH_NODES - 1);
        return 0;
    }
    const std::shared_ptr<PolygonF>& path = GetPath(a, b);
    // This changes the stored path itself. It has to come before WalkDuration, so that no closing
    // line is counted.
    path->SetClosed(false);
    // Tested before any marker, sound or state is touched, so a missing path leaves the figure
    // standing as it was.
    if (path->GetCount() == 0)
        return 0;

    // Kept in a local because the delayed call below needs the departure node even after
    // m_CurrentNode has changed.
    const int left = m_CurrentNode;
    ShowNodeClickToPlay(left, false);
    if (std::shared_ptr<ModifierGroup> group = Group(GROUP_CHECK_AFTER_MOVING))
        group->Then(Animate::Delay(CHECK_IN_AFTER_MS))
            ->Then(Animate::Call(this, &AvatarSprite::FadeInCompletedMarker, left));

    const int duration = WalkDuration(*path, m_OnWorldMap);

    auto walk = std::make_shared<ModifierLocationPartialPolygonicPath>(path, duration, 1, DISTRIBUTION_EASE_IN_OUT, 0);
    walk->SetClient(this);
    // The arrival hangs on this modifier: the shadow's when there is a shadow, otherwise the
    // walk's own.
    std::shared_ptr<Modifier> last = walk;
    if (m_Shadow)
    {
        auto shadow = std::make_shared<ModifierLocationPartialPolygonicPath>(ConvertPolygonForShadow(path), duration, 1,
                                                                             DISTRIBUTION_EASE_IN_OUT, 0);
        shadow->SetClient(m_Shadow.get());
        last = shadow;
    }

    if (SoundNode* loop = GetSoundNode(MOVE_LOOP))
        loop->PlaySample(true);
    AnimateWalk(WalkSteps(duration));
    // A walk of 2000 ms starts the fade after 1400 ms. One shorter than 600 ms would give a
    // negative delay, so it starts the fade at once.
    if (std::shared_ptr<ModifierGroup> group = Group(GROUP_CHECK_OF_DESTINATION))
        group->Then(Animate::Delay(std::max(0, duration - CHECK_OUT_BEFORE_MS)))
            ->Then(Animate::Call(this, &AvatarSprite::FadeOutCompletedMarker, b));
    if (std::shared_ptr<ModifierGroup> group = Group(GROUP_MOVE))
    {
        group->Then(walk);
        // Also runs the shadow beside the walk instead of after it.
        if (last != walk)
            walk->Also(last);
        last->Then(Animate::Call(this, &AvatarSprite::OnDoneMoving, b));
    }
    m_TargetNode = b;
    m_IsMoving = true;
    return duration;
}

void AvatarSprite::OnDoneMoving(int node)
{
    if (SoundNode* loop = GetSoundNode(MOVE_LOOP))
        loop->StopSample(false);
    m_CurrentNode = node;
    m_TargetNode = -1;
    m_IsMoving = false;
    if (TestEventsOn())
        TestEvent("arrives " + std::to_string(node));
    ShowNodeClickToPlay(node, true);
    // The player's current node is tied to land maps; on the world map the node index stands for a
    // land and must not overwrite it.
    if (!m_OnWorldMap)
        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
            player->SetCurrentNode(node);
}

// Breaks a walk off without arriving: neither m_CurrentNode nor the markers are updated here, and
// the wobble group is left to PlaceAtNode or the next AnimateWalk.
void AvatarSprite::StopMoveModifiers()
{
    Animate::Stop(GROUP_MOVE);
    if (SoundNode* loop = GetSoundNode(MOVE_LOOP))
        loop->StopSample(true);
    m_IsMoving = false;
}

// Plays one phase of the wobble and then calls itself with one step less, until the settling turn
// hands over to AnimateIdle. The phase lives in m_WalkPhase because each call handles just one.
void AvatarSprite::AnimateWalk(int steps)
{
    Animate::Stop(GROUP_BOING);
    Animate::Stop(GROUP_IDLE);
    Animate::Stop(GROUP_WALK);
    std::shared_ptr<ModifierGroup> group = Group(GROUP_WALK);
    // -1 means the wobble is at rest. A walk that begins while an earlier one still wobbles goes
    // on from the phase reached.
    if (m_WalkPhase == -1)
        m_WalkPhase = 0;
    const float s = m_Scale;
    // Brings the figure upright and to its plain scale from whatever phase came last. Walks
    // shorter than 300 ms come straight here and do not wobble at all.
    if (steps <= 1)
    {
        m_WalkPhase = -1;
        if (!group)
            return;
        auto turn = group->Then(Animate::Rotation(this, 0.0f, SETTLE_MS, false, Distributor(DISTRIBUTION_EASE_OUT)));
        turn->Also(Animate::Scale(this, s, s, SETTLE_MS, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Call(this, &AvatarSprite::AnimateIdle));
        return;
    }
    // Phases 0 and 2 lean out and stretch, 1 and 3 come back upright.
    const bool out = m_WalkPhase % 2 == 0;
    // The angle runs through +WOBBLE_ANGLE, 0, -WOBBLE_ANGLE, 0 over the four phases, so the
    // figure leans to alternate sides.
    const float angle = !out ? 0.0f : m_WalkPhase == 0 ? WOBBLE_ANGLE : -WOBBLE_ANGLE;
    const float fromX = out ? s : WOBBLE_SCALE_X * s, fromY = out ? s : WOBBLE_SCALE_Y * s;
    const float toX = out ? WOBBLE_SCALE_X * s : s, toY = out ? WOBBLE_SCALE_Y * s : s;
    m_WalkPhase = (m_WalkPhase + 1) % 4;
    if (!group)
        return;
    // Easing out into the lean and in on the way back makes the swing slow at its widest and quick
    // through the upright, like a pendulum.
    auto turn = group->Then(Animate::Rotation(this, angle, WOBBLE_MS, false,
                                              Distributor(out ? DISTRIBUTION_EASE_OUT : DISTRIBUTION_EASE_IN)));
    turn->Also(Animate::Scale(this, fromX, fromY, toX, toY, WOBBLE_MS, DISTRIBUTION_EASE_IN_OUT))
        ->Then(Animate::Call(this, &AvatarSprite::AnimateWalk, steps - 1));
}

void AvatarSprite::ShowNodeClickToPlay(int node, bool show)
{
    if (m_OnWorldMap)
    {
        // The world map shows one marker, at the land's button.
        if (auto* world = dynamic_cast<iWorldMapHost*>(m_ParentScene))
            world->ShowClickToPlay(node, show);
        return;
    }
    if (MapNodeSprite* sprite = MapNode(node))
        sprite->ShowClickToPlay(show);
}

void AvatarSprite::FadeInCompletedMarker(int node)
{
    if (MapNodeSprite* sprite = MapNode(node))
        sprite->FadeInCompletedCheckMark();
}

void AvatarSprite::FadeOutCompletedMarker(int node)
{
    MapNodeSprite* sprite = MapNode(node);
    if (!sprite)
        return;
    // Drops a fade still waiting from an earlier Move, and any fade-out already running on this
    // node, so that two do not work on one check mark.
    Animate::Stop(GROUP_CHECK_OF_DESTINATION);
    Animate::Stop(sprite->FadeOutCheckMarkGroup());
    sprite->FadeOutCompletedCheckMark();
}
