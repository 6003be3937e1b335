#pragma once

#include <cstdint>

class CScreenBuffer;
class CDirtyRectSurface;
class CDirtyRectList;
class CSoftwareCursor;

// A window screen: a back buffer, a software cursor and the frame's
// presentation.
class IScreen {
public:
    // 1 shown; 0 failed; -1 everything has to be drawn again.
    virtual int32_t Present() = 0;
    virtual CScreenBuffer* GetBuffer() = 0;
    virtual CDirtyRectSurface* GetSurface() = 0;
    virtual CDirtyRectList* GetDirtyRectList() = 0;
    virtual CSoftwareCursor* GetCursor() = 0;
    virtual ~IScreen() = default;
};
