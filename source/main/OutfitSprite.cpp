/*
 * Reads an outfit piece's slot flags and image name from a property node, and fetches the image in
 * a separate step. SetProperties only stores the names; LoadImageFromName must follow it, since it
 * looks the picture up by the stored name and section.
 */
#include "main/OutfitSprite.h"

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "resources/ResourceManager.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// An absent key leaves the field as it was, so the constructor's zeros act as defaults.
void ReadInt(PropertyNode* node, const char* key, int& field)
{
    if (node->HasProperty(key))
        field = AbstractProperty::AsInt(node->GetProp(key));
}

void ReadText(PropertyNode* node, const char* key, std::string& field)
{
    if (node->HasProperty(key))
        field = AbstractProperty::AsString(node->GetProp(key));
}
} // namespace

std::shared_ptr<Factory> OutfitSprite::Factory() { return std::make_shared<NodeFactory<OutfitSprite>>(); }

OutfitSprite::OutfitSprite() : Sprite(0.0f, 0.0f, std::shared_ptr<Image>()), m_Head(0), m_Face(0), m_Body(0) {}

OutfitSprite::~OutfitSprite() = default;

void OutfitSprite::SetProperties(PropertyNode* node)
{
    Sprite::SetProperties(node);
    if (!node)
        return;
    ReadInt(node, "head", m_Head);
    ReadInt(node, "face", m_Face);
    ReadInt(node, "body", m_Body);
    ReadText(node, "imagename", m_ImageName);
    ReadText(node, "section", m_Section);
}

void OutfitSprite::Setup(const LuaVar&) {}

void OutfitSprite::LoadImageFromName()
{
    if (m_ImageName.empty())
        return;
    ResourceManager* resources = Resources();
    // Without a resource manager this sets an empty image, which replaces any image shown before.
    SetImage(resources ? resources->GetImage(m_ImageName, m_Section) : std::shared_ptr<Image>());
}
