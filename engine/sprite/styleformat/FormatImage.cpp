#include "sprite/styleformat/FormatImage.h"

#include "core/Keywords.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "resources/ResourceManager.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
namespace
{
// Name, section, placement and flow: the value split at its first three
// commas. The name needs a comma after it; each later field starts after a
// comma and is there when the text goes on past that comma.
void SplitFields(const std::string& value, std::string fields[4])
{
    std::string::size_type comma = value.find(',');
    if (comma == std::string::npos)
        return;
    fields[0] = value.substr(0, comma);
    for (int i = 1; i < 4; ++i)
    {
        const std::string::size_type start = comma + 1;
        if (start >= value.size())
            return;
        comma = i < 3 ? value.find(',', start) : std::string::npos;
        fields[i] = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos)
            return;
    }
}
} // namespace

FormatImage::FormatImage()
{
    AddCommand(STYLE_TAG_IMAGE);
}

void FormatImage::DoCommand(int, const std::string& value, LabelStyle& label)
{
    std::string fields[4];
    SplitFields(value, fields);
    const std::string& placement = fields[2];
    const std::string& flow = fields[3];

    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    std::shared_ptr<Image> image = resources ? resources->GetImage(fields[0], fields[1]) : nullptr;
    SmartPtr<Sprite> sprite(new Sprite(label.GetPenX(), label.GetPenY(), image));

    const float room = label.GetWidth() - sprite->GetWidth();
    if (placement == PROP_VAL_LEFT)
        sprite->SetX(0);
    else if (placement == PROP_VAL_CENTER)
        sprite->SetX(room * 0.5f);
    else if (placement == PROP_VAL_RIGHT)
        sprite->SetX(room);

    if (flow == PROP_VAL_FLOW_NONE)
    {
        // A band of its own: the text goes on below the image.
        if (label.GetPenX() != 0)
            label.NewLine();
        sprite->SetY(label.GetPenY());
        label.SetPenY(label.GetPenY() + sprite->GetHeight());
    }
    else if (flow == PROP_VAL_FLOW_SINGLE)
    {
        if (sprite->GetHeight() > label.GetLineHeight())
            label.SetLineHeight(sprite->GetHeight());
    }

    label.GetInlineImages().push_back(sprite);
    if (sprite->GetHeight() > label.GetHeight())
        label.SetHeight(sprite->GetHeight());
}
} // namespace TZ2
