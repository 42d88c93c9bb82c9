/*
 * Sizes are chosen by a run-time cast: a target that is also an ImageData answers with its image
 * size.
 */
#include "graphics/iRenderTarget.h"

#include "graphics/ImageData.h"

namespace TZ2
{
int iRenderTarget::GetImageWidth() const
{
    const ImageData* data = dynamic_cast<const ImageData*>(this);
    return data ? data->GetImageWidth() : m_Width;
}

int iRenderTarget::GetImageHeight() const
{
    const ImageData* data = dynamic_cast<const ImageData*>(this);
    return data ? data->GetImageHeight() : m_Height;
}
} // namespace TZ2
