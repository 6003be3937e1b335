// CRuleMask::LoadFromFile lives with the surfaces it loads through, so that
// the pixel library does not depend on the surface library.
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CRuleMask.h"

bool CRuleMask::LoadFromFile(const std::string& path, int width, int height)
{
    Clear();
    CSurface picture;
    if (!picture.Load(path, 24, false))
        return false;
    return CreateFromSurface(&picture, width, height);
}
